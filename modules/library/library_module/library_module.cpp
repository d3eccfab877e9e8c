#include "modules/library/library_module/library_module.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/input_layout.h"
#include "modules/frame/main_window.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::library {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Three labelled inputs a row inside a group: labels at 8, 160 and 312, the
// 80x20 boxes 64 to their right, rows 25 apart from 18 down.
QList<ControlSpec> threeColumnGroup(const QString& name, const QString& caption, const QRect& group,
                                    const QList<frame::Input>& inputs) {
    return frame::gridControls({{.name = name,
                                 .title = caption,
                                 .place = group,
                                 .columns = {72, 224, 376},
                                 .labelColumns = {8, 160, 312},
                                 .top = 18,
                                 .pitch = 25,
                                 .box = {80, 20},
                                 .labelDrop = 3,
                                 .inputs = inputs}},
                               frame::InputWindow::Edit);
}

}  // namespace

const QStringList& bookFields() {
    static const QStringList fields = {"编号",   "书名", "作者",     "出版日期", "价格",
                                       "出版社", "数量", "入库日期", "图书分类"};
    return fields;
}

frame::Input bookInput(const QString& field) {
    if (field == QStringLiteral("图书分类")) {
        return frame::choiceInput(field, frame::fieldLabel(field));
    }
    if (field == QStringLiteral("出版社")) {
        return frame::textInput(field, QStringLiteral("  出版社："));
    }
    return frame::textInput(field, frame::fieldLabel(field));
}

QList<frame::Input> libraryInputs(const QStringList& fields) {
    return frame::inputsFor(fields, bookInput);
}

QStringList required(const QStringList& others) {
    QStringList fields = bookFields();
    fields.swapItemsAt(7, 8);
    return frame::controlsOf(libraryInputs(fields + others));
}

kit::Picker 图书_填充分类() {
    return kit::dictionaryPicker(QStringLiteral("组合框_图书分类"),
                                 QStringLiteral("字典_图书分类"));
}

QList<ControlSpec> bookInputs(const QRect& group) {
    return threeColumnGroup(QStringLiteral("分组框1"), QStringLiteral("图书信息"), group,
                            libraryInputs(bookFields()));
}

QList<ControlSpec> personInputs(const QString& name, const QString& caption, const QRect& group,
                                const QString& dateField, const QString& dateLabel) {
    return threeColumnGroup(
        name, caption, group,
        {bookInput(QStringLiteral("姓名")), frame::textInput(dateField, dateLabel),
         bookInput(QStringLiteral("联系电话"))});
}

QList<ControlSpec> lendingPersonInputs(const QString& caption, const QRect& group,
                                       const QString& dateField, const QString& dateLabel,
                                       const QString& hint, const QString& lookup) {
    const QString name = QStringLiteral("分组框2");
    return personInputs(name, caption, group, dateField, dateLabel) +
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

QList<ControlSpec> resultList(const QRect& list, const QString& group) {
    return {{ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), list, group}};
}

QList<ControlSpec> lookupList(const QRect& group) {
    const QString name = QStringLiteral("分组框3");
    return QList<ControlSpec>{
               {ControlKind::Group, name, QStringLiteral("双击导入库存中的图书"), group}} +
           resultList(QRect(7, 18, 445, group.height() - 25), name);
}

QList<kit::ListColumn> stockColumns() {
    return kit::listColumns(kStockWidths, kStockDateColumns);
}

QList<kit::ListColumn> lendingColumns() {
    return kit::listColumns(kLendingWidths, kLendingDateColumns);
}

frame::ModuleValues libraryModuleValues(const LibraryValues& values) {
    const QList<kit::FieldBinding> fields =
        frame::bindingsOf(libraryInputs(bookFields() + values.personFields));
    frame::ModuleValues module = frame::designValues(values.design);
    module.editWindow.size = values.editSize;
    module.editWindow.controls = values.editControls;
    module.editWindow.pickers = {图书_填充分类()};
    module.editWindow.fields = fields;
    module.editWindow.required = required(values.personFields);
    module.findWindow.size = values.findSize;
    module.findWindow.controls = values.findControls;
    module.findWindow.pickers = {图书_填充分类()};
    module.findWindow.columns = module.mainList;
    module.findWindow.criteria = fields;
    if (!values.reportDateField.isEmpty()) {
        module.printing = {.mode = frame::PrintMode::Period,
                           .templateName = values.design.reportTemplate,
                           .dateField = values.reportDateField};
    }
    return module;
}

// ---- The shelf count ------------------------------------------------------

qint64 copiesOf(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    return whole && value > 0 ? value : -1;
}

qint64 quantityOf(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    if (whole) {
        return value;
    }
    const double number = text.trimmed().toDouble();
    return std::isfinite(number) ? static_cast<qint64>(number) : 0;
}

namespace {

const QString kQuantity = QStringLiteral("数量");

// The first value of a query's first row as a whole number, or `none`.
qint64 firstNumber(data::数据库连接& connection, const QString& sql, const QVariantList& params,
                   qint64 none = 0) {
    data::记录集 records;
    records.bind(connection);
    if (!records.open(sql, data::OpenKind::Sql, params) || !records.hasRecord() ||
        records.isNull(0)) {
        return none;
    }
    return records.integer(0);
}

// One title: its copies out are lent less returned, its copies owned the sum
// of its stock rows' 数量, and each stock row holds on the shelf its own 数量
// less the copies out it carries. The copies out are carried by the rows
// added last first, so the title's first rows keep their copies on the
// shelf longest; no row holds fewer than 0 or more than its own 数量.
ShelfResult keepTitle(data::数据库连接& connection, const QString& title) {
    struct StockRow {
        qint64 rowid;
        qint64 owned;
        QString shelf;
    };
    QList<StockRow> rows;
    data::记录集 stock;
    stock.bind(connection);
    if (!stock.open(QStringLiteral("select rowid, max(coalesce(cast(数量 as integer), 0), 0), "
                                   "库存数量 from 图书库存管理 where 书名 = ? order by rowid"),
                    data::OpenKind::Sql, {title})) {
        return ShelfResult::Failed;
    }
    qint64 owned = 0;
    for (; !stock.eof(); stock.next()) {
        rows.append({stock.integer(0), stock.integer(1), stock.text(2)});
        owned += rows.last().owned;
    }
    stock.close();
    const qint64 out =
        firstNumber(connection,
                    QStringLiteral("select sum(cast(数量 as integer)) from 图书借出管理 "
                                   "where 书名 = ?"),
                    {title}) -
        firstNumber(connection,
                    QStringLiteral("select sum(cast(数量 as integer)) from 图书还入管理 "
                                   "where 书名 = ?"),
                    {title});
    if (out < 0) {
        return ShelfResult::AboveOwned;
    }
    if (rows.isEmpty()) {
        return out > 0 ? ShelfResult::NotStocked : ShelfResult::Ok;
    }
    if (out > owned) {
        return ShelfResult::BelowZero;
    }
    qint64 carried = out;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const qint64 taken = std::min(carried, row->owned);
        carried -= taken;
        const QString onShelf = QString::number(row->owned - taken);
        if (row->shelf != onShelf &&
            !connection.execute(
                QStringLiteral("update 图书库存管理 set 库存数量 = ? where rowid = ?"),
                {onShelf, row->rowid})) {
            return ShelfResult::Failed;
        }
    }
    return ShelfResult::Ok;
}

// The group of lendings a record belongs to: its title, name and 数量.
QVariantList markGroupOf(const BookRecord& record) {
    return {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名")),
            record.value(kQuantity)};
}

// The lendings matching `where`: in each group of one title, name and 数量,
// the first ones, as many as the group's returns, marked.
bool keepMarksWhere(data::数据库连接& connection, const QString& where,
                    const QVariantList& params) {
    return connection.execute(
        QStringLiteral(
            "update 图书借出管理 set 是否已还 = case when (select count(*) from 图书借出管理 e "
            "where e.书名 = 图书借出管理.书名 and e.姓名 = 图书借出管理.姓名 and e.数量 = "
            "图书借出管理.数量 and e.rowid <= 图书借出管理.rowid) <= (select count(*) from "
            "图书还入管理 r where r.书名 = 图书借出管理.书名 and r.姓名 = 图书借出管理.姓名 and "
            "r.数量 = 图书借出管理.数量) then '√' end where ") +
            where,
        params);
}

// One group of lendings.
bool keepMarks(data::数据库连接& connection, const BookRecord& record) {
    return keepMarksWhere(connection, QStringLiteral("书名 = ? and 姓名 = ? and 数量 = ?"),
                          markGroupOf(record));
}

}  // namespace

ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after) {
    QStringList titles;
    for (const BookRecord* record : {&before, &after}) {
        const QString title = record->value(QStringLiteral("书名"));
        if (!record->isEmpty() && !titles.contains(title)) {
            titles << title;
        }
    }
    const QString kept = after.value(QStringLiteral("书名"));
    for (const QString& title : titles) {
        const ShelfResult result = keepTitle(connection, title);
        if (result == ShelfResult::BelowZero && (after.isEmpty() || title != kept)) {
            // The rows the record left cannot hold the title's copies out.
            return ShelfResult::NotStocked;
        }
        if (result != ShelfResult::Ok) {
            return result;
        }
    }
    // Only lendings and returns have a name; a group the write left as it
    // was is marked once.
    const bool sameGroup = markGroupOf(before) == markGroupOf(after);
    for (const BookRecord* record : {&before, &after}) {
        if (record == &after && sameGroup) {
            continue;
        }
        if (record->contains(QStringLiteral("姓名")) && !keepMarks(connection, *record)) {
            return ShelfResult::Failed;
        }
    }
    return ShelfResult::Ok;
}

bool carryTitleRename(data::数据库连接& connection, const QString& from, const QString& to) {
    if (from == to ||
        firstNumber(connection, QStringLiteral("select count(*) from 图书库存管理 where 书名 = ?"),
                    {from}) > 0) {
        return true;
    }
    return connection.execute(QStringLiteral("update 图书借出管理 set 书名 = ? where 书名 = ?"),
                              {to, from}) &&
           connection.execute(QStringLiteral("update 图书还入管理 set 书名 = ? where 书名 = ?"),
                              {to, from}) &&
           keepMarksWhere(connection, QStringLiteral("书名 = ?"), {to});
}

namespace {

// The record an edit window's save writes: its fields, 数量 as stored.
BookRecord writtenRecord(const frame::增改窗口& window) {
    BookRecord record;
    for (const kit::FieldBinding& binding : window.module().editWindow.fields) {
        record.insert(binding.field, window.text(binding.control));
    }
    record.insert(kQuantity, QString::number(copiesOf(record.value(kQuantity))));
    return record;
}

// The rule's result on `connection` as a hook's answer.
frame::HookResult refusal(ShelfResult result, const data::数据库连接& connection,
                          const ShelfRefusals& refusals, const QString& failed) {
    switch (result) {
        case ShelfResult::Ok:
            return frame::HookResult::ok();
        case ShelfResult::BelowZero:
            return frame::HookResult::refused(refusals.belowZero);
        case ShelfResult::NotStocked:
            return frame::HookResult::refused(refusals.notStocked);
        case ShelfResult::AboveOwned:
            return frame::HookResult::refused(refusals.aboveOwned);
        case ShelfResult::Failed:
            break;
    }
    frame::logFailure(QStringLiteral("库存数量"), connection);
    return frame::HookResult::refused(failed);
}

// The rule after a save (`afterSave`) and after a delete (`afterDelete`): its
// refusal, the failure text when a write failed (its reason logged), else
// ok.
frame::HookResult keepAfterSave(frame::增改窗口& window, const ShelfRefusals& refusals) {
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    return refusal(
        keepShelfCounts(connection, window.storedRecord(), writtenRecord(window)), connection,
        refusals,
        window.mode() == frame::EditMode::Add ? messages::kAddFailed : messages::kModifyFailed);
}

frame::HookResult keepAfterDelete(frame::主窗口& window, const BookRecord& deleted,
                                  const ShelfRefusals& refusals) {
    data::数据库连接& connection = window.数据库连接1();
    return refusal(keepShelfCounts(connection, deleted, {}), connection, refusals,
                   messages::kDeleteFailed);
}

}  // namespace

// ---- The lookup window ----------------------------------------------------

选书窗口::选书窗口(frame::增改窗口& editor, const LookupValues& values)
    : QDialog(&editor), editor_(editor), values_(values), list_(nullptr) {
    setObjectName(QStringLiteral("选书窗口"));
    setWindowTitle(values.title);
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls);
    list_ = controls_.get<forms::ReportList>(QStringLiteral("超级列表框1"));
    connect(list_, &forms::ReportList::doubleClicked, this,
            [this](const QModelIndex& index) { chooseBook(index.row()); });

    // Created: the whole table, the categories, the trim; then every
    // criterion searches again on each change.
    frame::主窗口& owner = editor.mainWindow();
    kit::通用_填充列表(owner.数据库连接1(), owner.记录集1(), values.table, data::OpenKind::Table,
                       *list_, values.columns);
    kit::fillPickers(controls_, owner.记录集1(), {图书_填充分类()});
    forms::通用_整理内存();
    kit::onCriteriaChanged(controls_, values.criteria, this, [this] { criteriaChanged(); });
}

void 选书窗口::criteriaChanged() {
    const kit::BoundQuery query = kit::likeQuery(values_.table, values_.criteria, controls_);
    if (kit::refusedForNul(query)) {
        return;
    }
    frame::主窗口& owner = editor_.mainWindow();
    kit::通用_填充列表(owner.数据库连接1(), owner.记录集1(), query.sql, data::OpenKind::Sql, *list_,
                       values_.columns, query.values);
}

void 选书窗口::chooseBook(int row) {
    if (row < 0 || row >= list_->rowCount()) {
        return;
    }
    const QStringList captions = list_->columnCaptions();
    if (values_.refuseReturned) {
        for (int column = 1; column < captions.size(); ++column) {
            if (list_->cell(row, column) == kReturnedMark) {
                forms::messageBox(QStringLiteral("此书已经归还了！不能重复归还！"),
                                  forms::MessageIcon::Stop);
                return;
            }
        }
    }
    for (const QString& field : values_.copies) {
        editor_.setText(frame::controlName(bookInput(field)),
                        list_->cell(row, static_cast<int>(captions.indexOf(field))));
    }
    accept();
}

// ---- Lendings and returns -------------------------------------------------

LibraryModule::LibraryModule(const LibraryValues& values)
    : RecordModule(libraryModuleValues(values)), library_(values) {}

void LibraryModule::主窗口_创建完毕(frame::主窗口& window) const {
    window.超级列表框1().setGeometry(5, 61, 785, 500);
}

void LibraryModule::增改窗口_创建完毕(frame::增改窗口& window) const {
    frame::focusNumberAfterModify(window);
    // The stock's window has no lookup.
    if (auto* lookup =
            window.controls().find<QAbstractButton>(QStringLiteral("超级按钮_查找书库信息"))) {
        QObject::connect(lookup, &QAbstractButton::clicked, &window,
                         [this, &window] { 增改窗口_打开选书窗口(window); });
    }
}

void LibraryModule::增改窗口_打开选书窗口(frame::增改窗口& window) const {
    {
        选书窗口 lookup(window, library_.lookup);
        forms::runModal(lookup);
    }
    if (auto* quantity = window.controls().find<QWidget>(QStringLiteral("编辑框_数量"))) {
        quantity->setFocus();
    }
}

namespace {

// A borrower's copies of a title in the lendings or the returns.
qint64 lentOrReturned(data::数据库连接& connection, const QString& table,
                      const BookRecord& record) {
    return firstNumber(
        connection,
        QStringLiteral("select sum(cast(数量 as integer)) from ") + table +
            QStringLiteral(" where 书名 = ? and 姓名 = ?"),
        {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名"))});
}

// How many lendings a borrower has of a title.
qint64 lendingsOf(data::数据库连接& connection, const BookRecord& record) {
    return firstNumber(
        connection, QStringLiteral("select count(*) from 图书借出管理 where 书名 = ? and 姓名 = ?"),
        {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名"))});
}

bool marked(const BookRecord& lending) {
    return lending.value(QStringLiteral("是否已还")) == kReturnedMark;
}

bool sameBorrower(const BookRecord& before, const BookRecord& after) {
    return !after.isEmpty() &&
           before.value(QStringLiteral("书名")) == after.value(QStringLiteral("书名")) &&
           before.value(QStringLiteral("姓名")) == after.value(QStringLiteral("姓名"));
}

// Whether returns stand against the lending `before` that a write would
// delete (`after` empty) or change into `after`, beyond what the write
// carries with it (`carryReturns`): its borrower would keep more of its title
// returned than lent.
bool returnsStandAgainst(data::数据库连接& connection, const BookRecord& before,
                         const BookRecord& after) {
    if (marked(before)) {
        return false;  // its return goes with it
    }
    const bool stays = sameBorrower(before, after);
    const qint64 lent = lentOrReturned(connection, kLendingTable, before);
    const qint64 left = lent - quantityOf(before.value(kQuantity)) +
                        (stays ? quantityOf(after.value(kQuantity)) : 0);
    const qint64 returned = lentOrReturned(connection, kReturnTable, before);
    if (!(left < lent && left < returned)) {
        return false;
    }
    // The borrower's only lending of the title: their returns of it go with
    // it, when it still holds them.
    const bool only = lendingsOf(connection, before) == 1 && !stays;
    return !(only && (after.isEmpty() || returned <= quantityOf(after.value(kQuantity))));
}

// The rowid of the return that matched a marked lending of the group
// `group`: the group's return of the lending's rank, or -1. `lending` is the
// lending's rowid.
qint64 matchedReturn(data::数据库连接& connection, const QVariantList& group, qint64 lending) {
    const qint64 rank = firstNumber(
        connection,
        QStringLiteral("select count(*) from 图书借出管理 where 书名 = ? and 姓名 = ? and 数量 = ? "
                       "and rowid < ?"),
        group + QVariantList{lending});
    const qint64 matched = firstNumber(
        connection,
        QStringLiteral("select rowid from 图书还入管理 where 书名 = ? and 姓名 = ? and 数量 = ? "
                       "order by rowid limit 1 offset ?"),
        group + QVariantList{rank}, -1);
    return matched >= 0 ? matched
                        : firstNumber(connection,
                                      QStringLiteral("select max(rowid) from 图书还入管理 where "
                                                     "书名 = ? and 姓名 = ? and 数量 = ?"),
                                      group, -1);
}

// The rowid of a lending as stored: its number and group.
qint64 lendingRowid(data::数据库连接& connection, const BookRecord& lending) {
    return firstNumber(connection,
                       QStringLiteral("select min(rowid) from 图书借出管理 where 编号 = ? and 书名 "
                                      "= ? and 姓名 = ? and 数量 = ?"),
                       QVariantList{lending.value(QStringLiteral("编号"))} + markGroupOf(lending),
                       -1);
}

// What a write of the lending `before` carries to its returns, in the
// write's transaction: a marked lending's matched return follows its title,
// name and 数量 (or goes with it when it is deleted, `after` empty), so the
// count and the marks stay as they were; the borrower's only lending of a
// title takes their returns of it (partial ones) to its new title or name,
// or deletes them with it. Called before a delete, after a modify.
bool carryReturns(data::数据库连接& connection, const BookRecord& before, const BookRecord& after) {
    const QVariantList group = markGroupOf(before);
    if (!after.isEmpty() && group == markGroupOf(after)) {
        return true;
    }
    if (marked(before)) {
        const qint64 lending = lendingRowid(connection, after.isEmpty() ? before : after);
        const qint64 matched = matchedReturn(connection, group, lending);
        if (matched < 0) {
            return true;
        }
        return after.isEmpty()
                   ? connection.execute(QStringLiteral("delete from 图书还入管理 where rowid = ?"),
                                        {matched})
                   : connection.execute(
                         QStringLiteral("update 图书还入管理 set 书名 = ?, 姓名 = ?, "
                                        "数量 = ? where rowid = ?"),
                         markGroupOf(after) + QVariantList{matched});
    }
    const QVariantList borrower = group.mid(0, 2);
    if (sameBorrower(before, after) ||
        lendingsOf(connection, before) != (after.isEmpty() ? 1 : 0)) {
        return true;
    }
    if (after.isEmpty()) {
        return connection.execute(
            QStringLiteral("delete from 图书还入管理 where 书名 = ? and 姓名 = ?"), borrower);
    }
    const QVariantList moved = markGroupOf(after).mid(0, 2);
    return connection.execute(QStringLiteral("update 图书还入管理 set 书名 = ?, 姓名 = ? where "
                                             "书名 = ? and 姓名 = ?"),
                              moved + borrower) &&
           keepMarksWhere(connection, QStringLiteral("书名 = ? and 姓名 = ?"), moved);
}

}  // namespace

frame::HookResult LibraryModule::checkBeforeSave(frame::增改窗口& window,
                                                 data::记录集& /*records*/) const {
    if (copiesOf(window.text(QStringLiteral("编辑框_数量"))) < 0) {
        return frame::HookResult::refused(kBadQuantity);
    }
    const bool held = library_.guardsReturns && window.mode() == frame::EditMode::Modify &&
                      returnsStandAgainst(window.mainWindow().数据库连接1(), window.storedRecord(),
                                          writtenRecord(window));
    return held ? frame::HookResult::refused(kLendingHasReturns) : frame::HookResult::ok();
}

void LibraryModule::writeFields(const frame::增改窗口& window, data::记录集& records) const {
    RecordModule::writeFields(window, records);
    records.setText(kQuantity, writtenRecord(window).value(kQuantity));
}

frame::HookResult LibraryModule::afterSave(frame::增改窗口& window, data::记录集& /*records*/,
                                           frame::EditMode mode) const {
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    if (library_.guardsReturns && mode == frame::EditMode::Modify &&
        !carryReturns(connection, window.storedRecord(), writtenRecord(window))) {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(messages::kModifyFailed);
    }
    return keepAfterSave(window, library_.refusals);
}

frame::HookResult LibraryModule::beforeDelete(frame::主窗口& window, data::记录集& records) const {
    if (!library_.guardsReturns) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.数据库连接1();
    const BookRecord lending = frame::recordTexts(records);
    if (returnsStandAgainst(connection, lending, {})) {
        return frame::HookResult::refused(kLendingHasReturns);
    }
    if (!carryReturns(connection, lending, {})) {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(messages::kDeleteFailed);
    }
    return frame::HookResult::ok();
}

frame::HookResult LibraryModule::afterDelete(frame::主窗口& window,
                                             const BookRecord& deleted) const {
    return keepAfterDelete(window, deleted, library_.refusals);
}

}  // namespace hv::library
