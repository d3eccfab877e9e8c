#pragma once

// What the book-library modules share: the book inputs and their layouts,
// the stock list and search, the category picker, the shelf count and its
// moves, the lookup window, and the record module of lendings and returns.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/module_interface.h"
#include "modules/frame/record_module.h"

namespace hv::forms {
class ReportList;
}

namespace hv::library {

// ---- Fields, controls and layouts ----------------------------------------

inline const QString k库存表 = QStringLiteral("图书库存管理");
inline const QString k借出表 = QStringLiteral("图书借出管理");
inline const QString k还入表 = QStringLiteral("图书还入管理");
inline const QString k已还 = QStringLiteral("√");

// The nine book inputs, in the order of the layout (three a row) and of the
// searches.
const QStringList& 图书字段();
// The control of a field: 组合框_图书分类, else 编辑框_<field>.
QString 控件名(const QString& field);
QList<frame::FieldBinding> 绑定(const QStringList& fields);
QStringList 控件(const QStringList& fields);
// The required inputs: the nine book inputs with 图书分类 before 入库日期,
// then `others`.
QStringList 必填(const QStringList& others = {});

// `图书_填充分类`: the category picker of every library window.
frame::Picker 图书_填充分类();

// The group "图书信息" with the nine book inputs, three a row, at `group`.
QList<forms::ControlSpec> 图书信息(const QRect& group);
// A group of one row of three inputs: 姓名, the date field (labelled
// `dateLabel`) and 联系电话.
QList<forms::ControlSpec> 人员信息(const QString& name, const QString& caption, const QRect& group,
                                   const QString& dateField, const QString& dateLabel);
// The person group of a lending or return edit window: its inputs, the hint
// and the buttons 超级按钮_查找书库信息 (`lookup`), 超级按钮1 and 超级按钮2 "返回".
QList<forms::ControlSpec> 借还人员信息(const QString& caption, const QRect& group,
                                       const QString& dateField, const QString& dateLabel,
                                       const QString& hint, const QString& lookup);
// The result list 超级列表框1, inside `group` when it is given.
QList<forms::ControlSpec> 结果列表(const QRect& list, const QString& group = {});

// The lookup's list in its group "双击导入库存中的图书" at `group`.
QList<forms::ControlSpec> 选书列表(const QRect& group);

// The stock list's columns (dates: 出版日期, 入库日期) and the lending list's
// (dates: 出版日期, 入库日期, 借书日期).
QList<frame::ListColumn> 库存列();
QList<frame::ListColumn> 借出列();

// ---- The shelf count ------------------------------------------------------

// A quantity typed as a whole number greater than 0, or -1.
qint64 册数(const QString& text);
// A stored count as a number: a whole number, else its whole part (0 for a
// text that names no number).
qint64 数量值(const QString& text);

inline const QString k数量无效 = QStringLiteral("数量必须是大于0的整数！");

// A title's copies put back on the shelf (> 0) or taken off it (< 0).
struct 库存变动 {
    QString 书名;
    qint64 数量 = 0;
};

// What a set of moves would do to the shelf counts.
enum class 库存结果 {
    Ok,
    BelowZero,   // a shelf count would fall below 0
    AboveOwned,  // a shelf count would rise above the copies owned
};

// Checks the moves against the titles' first stock rows (a title without one
// has 0 owned and 0 on the shelf); `upper` also refuses counts above the
// copies owned.
库存结果 库存_检查(data::数据库连接& connection, const QList<库存变动>& moves, bool upper);
// Writes the moved counts into every stock row of each title.
bool 库存_执行(data::数据库连接& connection, const QList<库存变动>& moves);

// ---- The lookup window ----------------------------------------------------

struct LookupValues {
    QString title = {};
    QSize size = {};
    QList<forms::ControlSpec> controls = {};  // criteria and the list 超级列表框1
    QString table = {};
    QList<frame::ListColumn> columns = {};
    QList<frame::FieldBinding> criteria = {};
    // The fields a double click copies into the edit window's controls of
    // the same names, read from the list's column of that caption.
    QStringList copies = {};
    // A row holding "√" is refused ("此书已经归还了！不能重复归还！").
    bool refuseReturned = false;
};

// The lookup window ("选书窗口"), modal over an edit window and working on
// its main window's connection and record set: the whole table, searched by
// its criteria; a double click copies the row into the edit window and
// closes it.
class 选书窗口 : public QDialog {
  public:
    选书窗口(frame::增改窗口& editor, const LookupValues& values);

    forms::ReportList& 超级列表框1() { return *list_; }
    void 选书窗口_条件改变();
    void 选书窗口_选择(int row);

  private:
    frame::增改窗口& editor_;
    const LookupValues& values_;
    forms::Controls controls_;
    forms::ReportList* list_;
};

// ---- Lendings and returns -------------------------------------------------

// How a lending or return record moves the stock, and what it says when the
// shelf cannot take it.
struct 借还值 {
    LookupValues 选书 = {};
    int 方向 = -1;          // -1 a lending takes copies off, +1 a return puts them back
    QString 不足文本 = {};  // a shelf count would fall below 0
    QString 超出文本 = {};  // a shelf count would rise above the copies owned
    bool 标记借出 = false;  // a return marks the lending it closes
};

// The record module of lendings and returns. A record moves its title's
// shelf count by its 数量 (unless it is marked returned); an addition
// applies that move, a modify only the difference to the move the stored
// record made, a delete undoes it, each in the transaction of the record.
// A return also marks the first matching lending not yet returned, and its
// delete or modify unmarks one again.
class 借还模块 : public frame::记录模块 {
  public:
    借还模块(frame::模块值 values, 借还值 library);

    void 增改窗口_创建完毕(frame::增改窗口& window) const override;
    QString 保存前检查(frame::增改窗口& window, data::记录集& records) const override;
    void 写入字段(const frame::增改窗口& window, data::记录集& records) const override;
    bool 保存之后(frame::增改窗口& window, data::记录集& records,
                  frame::EditMode mode) const override;
    QString 删除之前(frame::主窗口& window, data::记录集& records) const override;
    void 主窗口_创建完毕(frame::主窗口& window) const override;

    void 增改窗口_打开选书窗口(frame::增改窗口& window) const;

  private:
    using Record = QHash<QString, QString>;
    QList<库存变动> 变动(const Record& record, int sign) const;
    QList<库存变动> 保存变动(const frame::增改窗口& window) const;
    Record 窗口记录(const frame::增改窗口& window) const;
    QString 结果文本(库存结果 result) const;

    借还值 library_;
};

}  // namespace hv::library
