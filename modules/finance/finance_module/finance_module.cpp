/*
 * Builds the income and expense modules and gives every finance module its totals line and its
 * amount check. incomeExpenseModule turns IncomeExpenseValues into the frame's ModuleValues plus
 * FinanceValues, laying the edit window out row by row. financeDefinition builds that module once
 * and opens FinanceMainWindow instances on it. After each list fill, refreshTotals gets the exact
 * sum and the count of non-numeric amounts from 通用_取字段合计. It writes them through totalsLine into
 * the label 透明标签1, which FinanceMainWindow creates and moves on every resize.
 */
#include "modules/finance/finance_module/finance_module.h"

#include <QLabel>
#include <QResizeEvent>

#include "modules/frame/edit_window.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/decimal.h"

namespace hv::finance {
namespace {

const QString kTotalsLabel = QStringLiteral("透明标签1");

}  // namespace

// One aggregate select, with the table and field spliced into the SQL as given; if the open fails,
// the result keeps an empty sum and notNumbers 0.
FieldSum 通用_取字段合计(data::数据库连接& connection, data::记录集& records, const QString& table,
                         const QString& field) {
    records.bind(connection);
    FieldSum total;
    if (records.open(
            QStringLiteral("select exact_sum(%1), not_numbers(%1) from %2").arg(field, table),
            data::OpenKind::Sql)) {
        total.sum = records.text(0);
        total.notNumbers = records.integer(1);
    }
    // Closed whether or not the open succeeded, so the window's shared record set is free for the
    // next query.
    records.close();
    return total;
}

QString totalsLine(const TotalsWords& words, int rows, const FieldSum& sum) {
    // An empty sum shows as "0"; with 3 rows and sum "12.50" the expense line reads "支出笔数为：3 笔
    // 支出总金额为：12.50 元".
    QString line = words.count + QString::number(rows) + words.amount +
                   (sum.sum.isEmpty() ? QStringLiteral("0") : sum.sum) + QStringLiteral(" 元");
    if (sum.notNumbers > 0) {
        line += QStringLiteral("（其中%1笔金额不是数字，未计入）").arg(sum.notNumbers);
    }
    return line;
}

QString notANumberRefusal(const QString& name) {
    return QStringLiteral("“%1”必须是数字！").arg(name);
}

frame::ListRows FinanceModule::fillMainList(frame::主窗口& window) const {
    // The list is filled first, so the row count read in refreshTotals is that of the rows just
    // loaded.
    frame::ListRows rows = RecordModule::fillMainList(window);
    refreshTotals(window);
    return rows;
}

void FinanceModule::refreshTotals(frame::主窗口& window) const {
    // Looked up by the object name that FinanceMainWindow's constructor sets.
    auto* label = window.findChild<QLabel*>(kTotalsLabel);
    if (label == nullptr) {
        return;  // the window is still being made; it writes the line itself
    }
    // The count is the list's rows, while the sum is taken over the whole table.
    label->setText(totalsLine(
        finance_.totals, window.超级列表框1().rowCount(),
        通用_取字段合计(window.数据库连接1(), window.记录集1(), tableName, finance_.amountField)));
}

frame::HookResult FinanceModule::checkBeforeSave(frame::增改窗口& window,
                                                 data::记录集& /*records*/) const {
    // Reads the control laid out for finance_.amount, so the check and the refusal name the same
    // input.
    if (!Decimal::parse(window.text(frame::controlName(finance_.amount)))) {
        return frame::HookResult::refused(notANumberRefusal(finance_.amount.field));
    }
    return frame::HookResult::ok();
}

FinanceModule incomeExpenseModule(const IncomeExpenseValues& v) {
    using forms::ControlKind;
    const QString group = QStringLiteral("分组框1");
    const QString label = QStringLiteral("%1：");
    // 3 × 150 + 20 − 60 = 410 pixels.
    const QSize wide(3 * (60 + 90) + 20 - 60, 20);  // as wide as a row of three
    constexpr int kTop = 20;
    constexpr int kPitch = 26;

    const frame::Input amount = frame::textInput(v.amountField, label.arg(v.amountField));
    const frame::Input category = frame::choiceInput(v.categoryField, label.arg(v.categoryField),
                                                     {frame::dictionaryOf(v.categoryField)});
    QList<QList<frame::Input>> rows = {
        {frame::textInput(QStringLiteral("编号"), QStringLiteral("编    号：")),
         {.field = v.dateField,
          .label = label.arg(v.dateField),
          .kind = ControlKind::Date,
          .control = QStringLiteral("日期框1")},
         amount}};
    if (!v.purposeField.isEmpty()) {
        rows.append({{.field = v.purposeField, .label = label.arg(v.purposeField), .size = wide}});
    }
    rows.append({category,
                 frame::choiceInput(QStringLiteral("经手人"), QStringLiteral("  经手人："),
                                    {frame::dictionaryOf(QStringLiteral("出纳"))}),
                 frame::choiceInput(QStringLiteral("审核"), QStringLiteral("审    核："),
                                    {frame::dictionaryOf(QStringLiteral("审核"))})});
    rows.append({{.field = QStringLiteral("备注"),
                  .label = QStringLiteral("备    注："),
                  .kind = ControlKind::Memo,
                  .size = {wide.width(), frame::kMemoHeight}}});
    const QList<frame::Input> inputs = frame::inputsOf(rows);
    // The remark is the last row: with the purpose row there are four rows, so 20 + 26 × 3 = 98.
    const int remarkTop = kTop + kPitch * (static_cast<int>(rows.size()) - 1);
    const int noteY = remarkTop + frame::kMemoHeight + 10;  // the note under the remark box

    frame::ModuleValues module = frame::designValues(v.design);
    // Find is removed from the toolbar and the menu, matching hasFindWindow = false below.
    module.工具条 = frame::without(frame::standardToolbar(), frame::Command::Find);
    module.菜单 = frame::without(frame::standardMenu(), frame::Command::Find);
    module.editWindow.size = v.windowSize;
    module.editWindow.controls =
        QList<forms::ControlSpec>{
            {ControlKind::Group, group, v.groupTitle,
             QRect(8, 8, v.windowSize.width() - 16, v.windowSize.height() - 50)}} +
        frame::inputRows(group, kTop, kPitch, rows) +
        QList<forms::ControlSpec>{
            {ControlKind::Label,
             {},
             QStringLiteral("注：“编号”是维一的，不用手动输入，会自动增加。如果删除了一条记录，这条"
                            "记录的编号就会自动删除。"),
             QRect(10, noteY, v.windowSize.width() - 36, 18),
             group},
            {ControlKind::Button, "超级按钮1", {}, QRect(150, v.windowSize.height() - 32, 80, 20)},
            {ControlKind::Button, "超级按钮2", "返回",
             QRect(280, v.windowSize.height() - 32, 80, 20)},
        };
    module.editWindow.pickers = frame::pickersOf(inputs);
    module.editWindow.fields = frame::bindingsOf(inputs);
    // The date and the purpose are not in this list.
    module.editWindow.required = {"编辑框_编号",   frame::controlName(amount),   "组合框_审核",
                                  "组合框_经手人", frame::controlName(category), "编辑框_备注"};
    module.editWindow.emptyInputOnModify = messages::kEmptyInputBracketed;
    module.hasFindWindow = false;
    module.printing = {.mode = frame::PrintMode::Period,
                       .templateName = v.design.reportTemplate,
                       .dateField = v.dateField};
    // The same amount input is passed on, so checkBeforeSave reads its control and names its
    // field.
    return {std::move(module),
            {.totals = v.totals, .amountField = v.amountField, .amount = amount}};
}

kit::ModuleDefinition financeDefinition(const IncomeExpenseValues& values) {
    // Built on the first call only; a later call with other values still gets this first module.
    static const FinanceModule module = incomeExpenseModule(values);
    // Each launch opens a new main window on the one static module.
    return {values.design.number, module.模块名称, [] { return new FinanceMainWindow(module); }};
}

FinanceMainWindow::FinanceMainWindow(const FinanceModule& module) : 主窗口(module) {
    // The label is parented to the window and freed with it; its name must equal kTotalsLabel, or
    // refreshTotals finds nothing.
    auto* totals = new QLabel(this);
    totals->setObjectName(kTotalsLabel);
    totals->setGeometry(16, 528, 752, 16);
    超级列表框1().resize(785, 459);
    // Writes the first totals line now that the label exists.
    module.refreshTotals(*this);
}

void FinanceMainWindow::收支_尺寸被改变() {
    // The list keeps 120 pixels below it, and the label sits 53 pixels above the bottom.
    超级列表框1().resize(超级列表框1().width(), height() - 120);
    if (auto* totals = findChild<QLabel*>(kTotalsLabel)) {
        totals->move(totals->x(), height() - 53);
    }
}

void FinanceMainWindow::resizeEvent(QResizeEvent* event) {
    // The base handles the event first, so height() already gives the new size.
    主窗口::resizeEvent(event);
    收支_尺寸被改变();
}

}  // namespace hv::finance
