#pragma once

// What the finance record modules (income, expenses, deposits) share: the
// totals line under the list, exact sums of amount fields, the check of the
// amount before a save, and the main window that carries the totals line.

#include <QSize>
#include <QString>

#include "modules/frame/input_layout.h"
#include "modules/frame/main_window.h"
#include "modules/frame/record_design.h"
#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"

class QLabel;

namespace hv::finance {

// The sum of an amount field over a table, and how many of its values were
// left out of it because they are no number.
struct FieldSum {
    QString sum;  // "" when the table has no rows
    qint64 notNumbers = 0;
};

// The sum of an amount field over the whole table, exact to the last digit
// of the amounts ("0.30" for 0.10 and 0.20), whatever their size, added by
// the database in one select. A stored value that is no number adds nothing
// and is counted. The record set is closed after.
FieldSum 通用_取字段合计(data::数据库连接& connection, data::记录集& records, const QString& table,
                         const QString& field);

// The words of a totals line: "收入笔数为：" + rows + " 笔     收入总金额为：" +
// total + " 元", and then, when some amounts are no number, how many were
// left out ("（其中2笔金额不是数字，未计入）").
struct TotalsWords {
    QString count;   // "收入笔数为："
    QString amount;  // " 笔     收入总金额为："
};
QString totalsLine(const TotalsWords& words, int rows, const FieldSum& sum);

// The refusals of a save before anything is written (stop icon).
// (a whole number: messages::notAnInteger).
QString notANumberRefusal(const QString& name);  // "“收入金额”必须是数字！"

// The values a finance module adds to the frame's.
struct FinanceValues {
    TotalsWords totals = {};
    QString amountField = {};  // summed over the table for the totals line
    frame::Input amount = {};  // must be a number; its refusals name its field
};

// A finance record module: the frame's module with the totals line after
// every list fill and the amount check before every save.
class FinanceModule : public frame::RecordModule {
  public:
    FinanceModule(frame::ModuleValues values, FinanceValues finance)
        : RecordModule(std::move(values)), finance_(std::move(finance)) {}

    // The list, then the totals line (收支_刷新列表和合计).
    frame::ListRows fillMainList(frame::主窗口& window) const override;
    frame::HookResult checkBeforeSave(frame::增改窗口& window,
                                      data::记录集& records) const override;
    // The totals line of the main window's list and table.
    void refreshTotals(frame::主窗口& window) const;

  private:
    FinanceValues finance_;
};

// Income and expenses: one layout; beside the design (whose table is the
// module's name), these values differ.
struct IncomeExpenseValues {
    frame::RecordDesign design = {};
    QSize windowSize = {};       // of the edit window
    QString groupTitle = {};     // the edit window's group box, "收入信息"
    QString dateField = {};      // 收入日期
    QString amountField = {};    // 收入金额
    QString categoryField = {};  // 收入来源, chosen from 字典_<categoryField>
    QString purposeField = {};   // 支出用途 (may stay empty), or none
    TotalsWords totals = {};
};
FinanceModule incomeExpenseModule(const IncomeExpenseValues& values);
// The definition of an income or expense library: its module, made once
// from its values, in a FinanceMainWindow.
kit::ModuleDefinition financeDefinition(const IncomeExpenseValues& values);

// The main window of a finance module: the frame's, with a shorter list and
// the totals label 透明标签1 under it, both following the window's height.
class FinanceMainWindow : public frame::主窗口 {
  public:
    explicit FinanceMainWindow(const FinanceModule& module);

    void 收支_尺寸被改变();

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace hv::finance
