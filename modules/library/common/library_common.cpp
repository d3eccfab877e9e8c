/*
 * Shared pieces of the library modules: control layouts, list columns, shelf-count arithmetic, the
 * lookup dialog 选书窗口 and the record module 借还模块. On save, 保存前检查 refuses a bad 数量 through 册数, then
 * checks the moves from 保存变动 with 库存_检查. 写入字段 stores the normalized count, and 保存之后 applies the
 * same moves with 库存_执行 before updating lending marks. On delete, 删除之前 checks and applies the
 * undoing move and reopens a lending. Moves are summed per title, and each title's counts are read
 * from its first stock row.
 */
#include "modules/library/common/library_common.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <cmath>

#include "modules/frame/common.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::library {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Same order and count as 图书字段, since 三列输入 takes labels by the field's position.
const QStringList& 图书标签() {
    static const QStringList labels = {"编    号：", "书    名：", "作    者：",
                                       "出版日期：", "价    格：", "  出版社：",
                                       "数    量：", "入库日期：", "图书分类："};
    return labels;
}

// Three labelled inputs a row inside a group: labels at 8, 160 and 312, the
// 80x20 boxes 64 to their right, rows 25 apart from 18 down.
QList<ControlSpec> 三列输入(const QString& group, const QStringList& fields,
                            const QStringList& labels) {
    QList<ControlSpec> controls;
    for (int i = 0; i < fields.size(); ++i) {
        // Example: i = 4 gives x 160, y 43; i = 8 gives x 312, y 68.
        const int x = 8 + i % 3 * 152;
        const int y = 18 + i / 3 * 25;
        // Only fields whose control name starts with 组合框 become combos, which 控件名 gives to 图书分类
        // alone.
        const ControlKind kind = 控件名(fields[i]).startsWith(QStringLiteral("组合框"))
                                     ? ControlKind::Combo
                                     : ControlKind::Edit;
        // Each label sits 3 pixels below its box's top and fills the 64 pixels to the box's left
        // edge.
        controls.append({ControlKind::Label, QString(), labels[i], QRect(x, y + 3, 64, 16), group});
        controls.append({kind, 控件名(fields[i]), QString(), QRect(x + 64, y, 80, 20), group});
    }
    return controls;
}

}  // namespace

const QStringList& 图书字段() {
    static const QStringList fields = {"编号",   "书名", "作者",     "出版日期", "价格",
                                       "出版社", "数量", "入库日期", "图书分类"};
    return fields;
}

QString 控件名(const QString& field) {
    // Example: "图书分类" gives "组合框_图书分类" and "书名" gives "编辑框_书名".
    return (field == QStringLiteral("图书分类") ? QStringLiteral("组合框_")
                                                : QStringLiteral("编辑框_")) +
           field;
}

QList<frame::FieldBinding> 绑定(const QStringList& fields) {
    QList<frame::FieldBinding> bindings;
    for (const QString& field : fields) {
        bindings.append({field, 控件名(field)});
    }
    return bindings;
}

QStringList 控件(const QStringList& fields) {
    QStringList controls;
    for (const QString& field : fields) {
        controls << 控件名(field);
    }
    return controls;
}

QStringList 必填(const QStringList& others) {
    QStringList fields = 图书字段();
    // Swaps 入库日期 and 图书分类, so the category combo comes before the date edit; `others` follow the
    // nine book controls.
    fields.swapItemsAt(7, 8);
    return 控件(fields + others);
}

frame::Picker 图书_填充分类() {
    return frame::字典选择(QStringLiteral("组合框_图书分类"), QStringLiteral("字典_图书分类"));
}

QList<ControlSpec> 图书信息(const QRect& group) {
    const QString name = QStringLiteral("分组框1");
    return QList<ControlSpec>{{ControlKind::Group, name, QStringLiteral("图书信息"), group}} +
           三列输入(name, 图书字段(), 图书标签());
}

QList<ControlSpec> 人员信息(const QString& name, const QString& caption, const QRect& group,
                            const QString& dateField, const QString& dateLabel) {
    return QList<ControlSpec>{{ControlKind::Group, name, caption, group}} +
           三列输入(name, {QStringLiteral("姓名"), dateField, QStringLiteral("联系电话")},
                    {QStringLiteral("姓    名："), dateLabel, QStringLiteral("联系电话：")});
}

QList<ControlSpec> 借还人员信息(const QString& caption, const QRect& group,
                                const QString& dateField, const QString& dateLabel,
                                const QString& hint, const QString& lookup) {
    const QString name = QStringLiteral("分组框2");
    return 人员信息(name, caption, group, dateField, dateLabel) +
           QList<ControlSpec>{
               {ControlKind::Label, QStringLiteral("标签_提示"), hint, QRect(8, 44, 300, 16), name},
               {ControlKind::Button, QStringLiteral("超级按钮_查找书库信息"), lookup,
                QRect(200, 64, 80, 20), name},
               {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
                QRect(288, 64, 80, 20), name},
               {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
                QRect(376, 64, 80, 20), name},
           };
}

QList<ControlSpec> 结果列表(const QRect& list, const QString& group) {
    return {{ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), list, group}};
}

QList<ControlSpec> 选书列表(const QRect& group) {
    const QString name = QStringLiteral("分组框3");
    return QList<ControlSpec>{
               {ControlKind::Group, name, QStringLiteral("双击导入库存中的图书"), group}} +
           结果列表(QRect(7, 18, 445, group.height() - 25), name);
}

QList<frame::ListColumn> 库存列() {
    return frame::列表列({50, 100, 80, 100, 80, 100, 60, 60, 100, 80}, {3, 8});
}

QList<frame::ListColumn> 借出列() {
    return frame::列表列({40, 60, 80, 60, 100, 50, 80, 50, 100, 60, 60, 100, 80}, {4, 8, 11});
}

// ---- The shelf count ------------------------------------------------------

qint64 册数(const QString& text) {
    // Only a whole number above zero counts; "0", "2.5", "-3" and "" all give -1.
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    return whole && value > 0 ? value : -1;
}

qint64 数量值(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    // Whole numbers pass as they are, negatives included.
    if (whole) {
        return value;
    }
    const double number = text.trimmed().toDouble();
    // Otherwise the value is truncated toward zero ("2.9" gives 2); text that is no number, and
    // infinities, give 0.
    return std::isfinite(number) ? static_cast<qint64>(number) : 0;
}

namespace {

struct Shelf {
    qint64 owned = 0;
    qint64 onShelf = 0;
};

// The sum of the moves of each title.
QMap<QString, qint64> 合计(const QList<库存变动>& moves) {
    QMap<QString, qint64> sums;
    for (const 库存变动& move : moves) {
        // Titles are summed, so a modify that undoes 2 and adds 5 of one title checks only +3.
        sums[move.书名] += move.数量;
    }
    return sums;
}

// A title's counts from its first stock row.
Shelf 读取库存(data::数据库连接& connection, const QString& title) {
    data::记录集 records;
    records.bind(connection);
    Shelf shelf;
    if (records.open(QStringLiteral("select 数量, 库存数量 from 图书库存管理 where 书名 = ?"),
                     data::OpenKind::Sql, {title}) &&
        records.hasRecord()) {
        // Only the first row is read; a title with no stock row counts as 0 owned, 0 on the shelf.
        shelf = {数量值(records.text(0)), 数量值(records.text(1))};
    }
    return shelf;
}

}  // namespace

库存结果 库存_检查(data::数据库连接& connection, const QList<库存变动>& moves, bool upper) {
    const QMap<QString, qint64> sums = 合计(moves);
    for (auto move = sums.begin(); move != sums.end(); ++move) {
        // A net move of zero skips the read, so a save that changes neither title nor count
        // touches no stock.
        if (move.value() == 0) {
            continue;
        }
        const Shelf shelf = 读取库存(connection, move.key());
        // Example: 5 on the shelf and a move of -7 gives -2, so BelowZero.
        const qint64 after = shelf.onShelf + move.value();
        if (after < 0) {
            return 库存结果::BelowZero;
        }
        // The upper check applies only to moves that add copies. Example: 10 owned, 9 on the
        // shelf, +2 gives 11, so AboveOwned. The first failing title ends the check.
        if (upper && move.value() > 0 && after > shelf.owned) {
            return 库存结果::AboveOwned;
        }
    }
    return 库存结果::Ok;
}

bool 库存_执行(data::数据库连接& connection, const QList<库存变动>& moves) {
    const QMap<QString, qint64> sums = 合计(moves);
    for (auto move = sums.begin(); move != sums.end(); ++move) {
        if (move.value() == 0) {
            continue;
        }
        const Shelf shelf = 读取库存(connection, move.key());
        // The new count, worked out from the first row, is written to every row of that title.
        if (!connection.execute(
                QStringLiteral("update 图书库存管理 set 库存数量 = ? where 书名 = ?"),
                {QString::number(shelf.onShelf + move.value()), move.key()})) {
            return false;
        }
    }
    return true;
}

// ---- The lookup window ----------------------------------------------------

选书窗口::选书窗口(frame::增改窗口& editor, const LookupValues& values)
    : QDialog(&editor), editor_(editor), values_(values), list_(nullptr) {
    setObjectName(QStringLiteral("选书窗口"));
    setWindowTitle(values.title);
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls);
    // Double-clicking a row picks it through 选书窗口_选择.
    list_ = controls_.get<forms::ReportList>(QStringLiteral("超级列表框1"));
    connect(list_, &forms::ReportList::doubleClicked, this,
            [this](const QModelIndex& index) { 选书窗口_选择(index.row()); });

    // Created: the whole table, the categories, the trim; then every
    // criterion searches again on each change.
    frame::主窗口& owner = editor.主();
    // The dialog opens on the whole table before any criterion is typed.
    frame::通用_填充列表(owner.数据库连接1(), owner.记录集1(), values.table, data::OpenKind::Table,
                         *list_, values.columns);
    frame::填充选择列表(controls_, owner.记录集1(), {图书_填充分类()});
    forms::通用_整理内存();
    for (const frame::FieldBinding& criterion : values.criteria) {
        // find yields null for a control that is no QLineEdit, so the combo branch is tried next.
        if (auto* edit = controls_.find<QLineEdit>(criterion.control)) {
            connect(edit, &QLineEdit::textChanged, this, &选书窗口::选书窗口_条件改变);
        } else if (auto* combo = controls_.get<QComboBox>(criterion.control)) {
            connect(combo, &QComboBox::currentTextChanged, this, &选书窗口::选书窗口_条件改变);
        }
    }
}

void 选书窗口::选书窗口_条件改变() {
    // Each change rebuilds the query from every criterion and refills the same list with the bound
    // values.
    const frame::BoundQuery query = frame::模糊查询(values_.table, values_.criteria, controls_);
    frame::主窗口& owner = editor_.主();
    frame::通用_填充列表(owner.数据库连接1(), owner.记录集1(), query.sql, data::OpenKind::Sql,
                         *list_, values_.columns, query.values);
}

void 选书窗口::选书窗口_选择(int row) {
    // Rows outside the list, such as those from a double-click on empty space, are ignored.
    if (row < 0 || row >= list_->rowCount()) {
        return;
    }
    const QStringList captions = list_->columnCaptions();
    if (values_.refuseReturned) {
        // Column 0 is skipped; any other cell equal to k已还 marks the row as returned.
        for (int column = 1; column < captions.size(); ++column) {
            if (list_->cell(row, column) == k已还) {
                forms::messageBox(QStringLiteral("此书已经归还了！不能重复归还！"),
                                  forms::MessageIcon::Stop);
                return;
            }
        }
    }
    for (const QString& field : values_.copies) {
        // Fields are found by column caption, not position, so the order of `copies` does not
        // matter.
        editor_.setText(控件名(field), list_->cell(row, static_cast<int>(captions.indexOf(field))));
    }
    // accept ends the dialog, so runModal in 增改窗口_打开选书窗口 returns.
    accept();
}

// ---- Lendings and returns -------------------------------------------------

借还模块::借还模块(frame::模块值 values, 借还值 library)
    : 记录模块(std::move(values)), library_(std::move(library)) {}

void 借还模块::主窗口_创建完毕(frame::主窗口& window) const {
    window.超级列表框1().setGeometry(5, 61, 785, 500);
}

void 借还模块::增改窗口_创建完毕(frame::增改窗口& window) const {
    frame::修改后聚焦编号(window);
    if (auto* lookup =
            window.控件().get<QAbstractButton>(QStringLiteral("超级按钮_查找书库信息"))) {
        // The window is the context, so the connection ends with it.
        QObject::connect(lookup, &QAbstractButton::clicked, &window,
                         [this, &window] { 增改窗口_打开选书窗口(window); });
    }
}

void 借还模块::增改窗口_打开选书窗口(frame::增改窗口& window) const {
    {
        // The inner scope destroys the dialog before the focus moves to 编辑框_数量.
        选书窗口 lookup(window, library_.选书);
        forms::runModal(lookup);
    }
    if (auto* quantity = window.控件().find<QWidget>(QStringLiteral("编辑框_数量"))) {
        quantity->setFocus();
    }
}

借还模块::Record 借还模块::窗口记录(const frame::增改窗口& window) const {
    Record record;
    for (const frame::FieldBinding& binding : 增改.fields) {
        // Only the bound fields are read from the window.
        record.insert(binding.field, window.text(binding.control));
    }
    // The returned mark is the stored record's: these windows never write it.
    record.insert(QStringLiteral("是否已还"), window.原记录().value(QStringLiteral("是否已还")));
    return record;
}

// The move a record makes (`sign` 1) or undoes (-1): none once returned.
QList<库存变动> 借还模块::变动(const Record& record, int sign) const {
    // A record marked returned moves nothing, whether it is saved or undone.
    if (record.value(QStringLiteral("是否已还")) == k已还) {
        return {};
    }
    return {{record.value(QStringLiteral("书名")),
             sign * library_.方向 * 数量值(record.value(QStringLiteral("数量")))}};
}

QList<库存变动> 借还模块::保存变动(const frame::增改窗口& window) const {
    QList<库存变动> moves = 变动(窗口记录(window), 1);
    if (window.模式() == frame::EditMode::Modify) {
        // For a modify, the stored record is undone first. 合计 then nets a same-title change:
        // stored 2, new 5, 方向 1 gives +3.
        moves = 变动(window.原记录(), -1) + moves;
    }
    return moves;
}

QString 借还模块::结果文本(库存结果 result) const {
    switch (result) {
        case 库存结果::Ok:
            return {};
        case 库存结果::BelowZero:
            return library_.不足文本;
        case 库存结果::AboveOwned:
            return library_.超出文本;
    }
    return {};
}

QString 借还模块::保存前检查(frame::增改窗口& window, data::记录集& /*records*/) const {
    // A bad count is refused before any stock is read.
    if (册数(window.text(QStringLiteral("编辑框_数量"))) < 0) {
        return k数量无效;
    }
    // The upper check runs only for modules with 标记借出 set.
    return 结果文本(库存_检查(window.主().数据库连接1(), 保存变动(window), library_.标记借出));
}

void 借还模块::写入字段(const frame::增改窗口& window, data::记录集& records) const {
    记录模块::写入字段(window, records);
    // The count is written in normalized form, so " 07 " is stored as "7".
    records.setText(QStringLiteral("数量"),
                    QString::number(册数(window.text(QStringLiteral("编辑框_数量")))));
}

namespace {

// The lending a return closes: the first one of its title, name and
// quantity not yet returned; a delete opens the last one closed again.
bool 标记借出(data::数据库连接& connection, const QHash<QString, QString>& ret, bool mark) {
    // Marking closes the oldest open lending that matches; unmarking reopens the newest closed
    // one.
    const QString pick = mark ? QStringLiteral("min(rowid)") : QStringLiteral("max(rowid)");
    const QString state = mark ? QStringLiteral("(是否已还 is null or 是否已还 <> '√')")
                               : QStringLiteral("是否已还 = '√'");
    return connection.execute(
        QStringLiteral("update 图书借出管理 set 是否已还 = ? where rowid = (select ") + pick +
            QStringLiteral(" from 图书借出管理 where 书名 = ? and 姓名 = ? and 数量 = ? and ") +
            state + QLatin1Char(')'),
        {mark ? QVariant(k已还) : QVariant(), ret.value(QStringLiteral("书名")),
         ret.value(QStringLiteral("姓名")),
         QString::number(数量值(ret.value(QStringLiteral("数量"))))});
}

}  // namespace

bool 借还模块::保存之后(frame::增改窗口& window, data::记录集& /*records*/,
                        frame::EditMode mode) const {
    data::数据库连接& connection = window.主().数据库连接1();
    // Stock is written first; if that write fails, no mark is touched.
    if (!库存_执行(connection, 保存变动(window))) {
        return false;
    }
    if (!library_.标记借出) {
        return true;
    }
    // The stored record's lending is reopened before the new one is marked, so unchanged values
    // can close a lending again.
    return (mode != frame::EditMode::Modify || 标记借出(connection, window.原记录(), false)) &&
           标记借出(connection, 窗口记录(window), true);
}

QString 借还模块::删除之前(frame::主窗口& window, data::记录集& records) const {
    Record record;
    // The record is built from every field of the row being deleted.
    for (int j = 0; j < records.fieldCount(); ++j) {
        record.insert(records.fieldName(j), records.text(j));
    }
    const QList<库存变动> moves = 变动(record, -1);
    // Deleting checks only against going below zero, never against the copies owned.
    const QString refusal = 结果文本(库存_检查(window.数据库连接1(), moves, false));
    if (!refusal.isEmpty()) {
        return refusal;
    }
    // Stock is written before the lending is reopened; either failure gives the delete failure
    // text.
    if (!库存_执行(window.数据库连接1(), moves) ||
        (library_.标记借出 && !标记借出(window.数据库连接1(), record, false))) {
        return QStringLiteral("删除失败！");
    }
    return {};
}

}  // namespace hv::library
