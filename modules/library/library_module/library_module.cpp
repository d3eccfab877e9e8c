#include "modules/library/library_module/library_module.h"

#include <QAbstractButton>

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/input_layout.h"
#include "modules/frame/main_window.h"
#include "modules/kit/messages.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::library {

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

// What a save says when the database refused a read or a write.
const QString& failedSave(const frame::增改窗口& window) {
    return window.mode() == frame::EditMode::Add ? messages::kAddFailed : messages::kModifyFailed;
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
        case ShelfResult::AboveStock:
            return frame::HookResult::refused(kAboveStock);
        case ShelfResult::Failed:
            break;
    }
    frame::logFailure(QStringLiteral("库存数量"), connection);
    return frame::HookResult::refused(failed);
}

// The rule after a save (`afterSave`) and after a delete (`afterDelete`): its
// refusal, the failure text when a write failed (its reason logged), else
// ok.
frame::HookResult keepAfterSave(frame::增改窗口& window, const ShelfRefusals& refusals,
                                qint64 touched) {
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    return refusal(
        keepShelfCounts(connection, window.storedRecord(), writtenRecord(window), touched),
        connection, refusals, failedSave(window));
}

frame::HookResult keepAfterDelete(frame::主窗口& window, const BookRecord& deleted,
                                  const ShelfRefusals& refusals) {
    data::数据库连接& connection = window.数据库连接1();
    return refusal(keepShelfCounts(connection, deleted, {}), connection, refusals,
                   messages::kDeleteFailed);
}

}  // namespace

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
        if (!lookup.chosen().isEmpty() && library_.lookup.refuseReturned) {
            window.moduleState().insert(kChosenLending, QVariant::fromValue(lookup.chosen()));
        }
    }
    if (auto* quantity = window.controls().find<QWidget>(QStringLiteral("编辑框_数量"))) {
        quantity->setFocus();
    }
}

namespace {

// A borrower's copies of a title in the lendings or the returns.
std::optional<qint64> lentOrReturned(data::数据库连接& connection, const QString& table,
                                     const BookRecord& record) {
    return firstNumber(
        connection,
        QStringLiteral("select sum(cast(数量 as integer)) from ") + table +
            QStringLiteral(" where 书名 = ? and 姓名 = ?"),
        {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名"))});
}

// How many lendings a borrower has of a title.
std::optional<qint64> lendingsOf(data::数据库连接& connection, const BookRecord& record) {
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
// returned than lent. Nothing when the lendings could not be read.
std::optional<bool> returnsStandAgainst(data::数据库连接& connection, const BookRecord& before,
                                        const BookRecord& after) {
    if (marked(before)) {
        return false;  // its return goes with it
    }
    const std::optional<qint64> lent = lentOrReturned(connection, kLendingTable, before);
    const std::optional<qint64> returned = lentOrReturned(connection, kReturnTable, before);
    const std::optional<qint64> lendings = lendingsOf(connection, before);
    if (!lent || !returned || !lendings) {
        return std::nullopt;
    }
    const bool stays = sameBorrower(before, after);
    const qint64 left = *lent - quantityOf(before.value(kQuantity)) +
                        (stays ? quantityOf(after.value(kQuantity)) : 0);
    if (!(left < *lent && left < *returned)) {
        return false;
    }
    // The borrower's only lending of the title: their returns of it go with
    // it, when it still holds them.
    const bool only = *lendings == 1 && !stays;
    return !(only && (after.isEmpty() || *returned <= quantityOf(after.value(kQuantity))));
}

// The rowid of the return that matched a marked lending of the group
// `group`: the group's return of the lending's rank, else its last, or -1.
// `lending` is the lending's rowid.
std::optional<qint64> matchedReturn(data::数据库连接& connection, const QVariantList& group,
                                    qint64 lending) {
    const std::optional<qint64> rank = firstNumber(
        connection,
        QStringLiteral("select count(*) from 图书借出管理 where 书名 = ? and 姓名 = ? and 数量 = ? "
                       "and rowid < ?"),
        group + QVariantList{lending});
    if (!rank) {
        return std::nullopt;
    }
    const std::optional<qint64> matched = firstNumber(
        connection,
        QStringLiteral("select rowid from 图书还入管理 where 书名 = ? and 姓名 = ? and 数量 = ? "
                       "order by rowid limit 1 offset ?"),
        group + QVariantList{*rank}, -1);
    if (matched != -1) {
        return matched;
    }
    return firstNumber(connection,
                       QStringLiteral("select max(rowid) from 图书还入管理 where 书名 = ? and "
                                      "姓名 = ? and 数量 = ?"),
                       group, -1);
}

// The rowid of a lending as stored: its number and group; -1 when there is
// none.
std::optional<qint64> lendingRowid(data::数据库连接& connection, const BookRecord& lending) {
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
// or deletes them with it. Called before a delete, after a modify. False
// when the database refused a read or a write.
bool carryReturns(data::数据库连接& connection, const BookRecord& before, const BookRecord& after) {
    const QVariantList group = markGroupOf(before);
    if (!after.isEmpty() && group == markGroupOf(after)) {
        return true;
    }
    if (marked(before)) {
        const std::optional<qint64> lending =
            lendingRowid(connection, after.isEmpty() ? before : after);
        const std::optional<qint64> matched =
            lending ? matchedReturn(connection, group, *lending) : std::nullopt;
        if (!matched) {
            return false;
        }
        if (*matched < 0) {
            return true;
        }
        return after.isEmpty()
                   ? connection.execute(QStringLiteral("delete from 图书还入管理 where rowid = ?"),
                                        {*matched})
                   : connection.execute(
                         QStringLiteral("update 图书还入管理 set 书名 = ?, 姓名 = ?, "
                                        "数量 = ? where rowid = ?"),
                         markGroupOf(after) + QVariantList{*matched});
    }
    if (sameBorrower(before, after)) {
        return true;
    }
    const std::optional<qint64> lendings = lendingsOf(connection, before);
    if (!lendings) {
        return false;
    }
    if (*lendings != (after.isEmpty() ? 1 : 0)) {
        return true;
    }
    const QVariantList borrower = group.mid(0, 2);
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

// The lending a return's lookup picked, when the return being saved is of
// its group (title, name and 数量); empty otherwise.
BookRecord chosenLending(frame::增改窗口& window) {
    const auto chosen = window.moduleState().value(kChosenLending).value<QHash<QString, QString>>();
    return !chosen.isEmpty() && markGroupOf(chosen) == markGroupOf(writtenRecord(window))
               ? chosen
               : BookRecord();
}

// A return made from a picked lending returns that lending as the lookup
// showed it: refused when it was returned, deleted or changed meanwhile.
frame::HookResult checkChosenLending(frame::增改窗口& window) {
    const BookRecord chosen = chosenLending(window);
    if (chosen.isEmpty()) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    data::记录集 lending;
    lending.bind(connection);
    if (!lending.open(QStringLiteral("select 编号, 书名, 姓名, 数量, coalesce(是否已还, '') from "
                                     "图书借出管理 where rowid = ?"),
                      data::OpenKind::Sql, {chosen.value(QStringLiteral("rowid"))})) {
        frame::logFailure(QStringLiteral("借出记录"), lending);
        return frame::HookResult::refused(failedSave(window));
    }
    if (!lending.hasRecord() || lending.text(0) != chosen.value(QStringLiteral("编号")) ||
        QVariantList{lending.text(1), lending.text(2), lending.text(3)} != markGroupOf(chosen)) {
        return frame::HookResult::refused(messages::kRecordChanged);
    }
    return lending.text(4) == kReturnedMark ? frame::HookResult::refused(kAlreadyReturned)
                                            : frame::HookResult::ok();
}

// The lending a save stands for: the lending written, or the one a return
// was made from; -1 when there is none.
std::optional<qint64> touchedLending(frame::增改窗口& window, const LibraryValues& library) {
    if (library.guardsReturns) {
        return lendingRowid(window.mainWindow().数据库连接1(), writtenRecord(window));
    }
    const BookRecord chosen = library.lookup.refuseReturned ? chosenLending(window) : BookRecord();
    return chosen.isEmpty() ? -1 : chosen.value(QStringLiteral("rowid")).toLongLong();
}

}  // namespace

frame::HookResult LibraryModule::checkBeforeSave(frame::增改窗口& window,
                                                 data::记录集& /*records*/) const {
    if (copiesOf(window.text(QStringLiteral("编辑框_数量"))) < 0) {
        return frame::HookResult::refused(kBadQuantity);
    }
    if (library_.lookup.refuseReturned) {
        return checkChosenLending(window);
    }
    if (!library_.guardsReturns || window.mode() != frame::EditMode::Modify) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    const std::optional<bool> held =
        returnsStandAgainst(connection, window.storedRecord(), writtenRecord(window));
    if (!held) {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(messages::kModifyFailed);
    }
    return *held ? frame::HookResult::refused(kLendingHasReturns) : frame::HookResult::ok();
}

void LibraryModule::writeFields(const frame::增改窗口& window, data::记录集& records) const {
    RecordModule::writeFields(window, records);
    records.setText(kQuantity, writtenRecord(window).value(kQuantity));
}

frame::HookResult LibraryModule::afterSave(frame::增改窗口& window, data::记录集& /*records*/,
                                           frame::EditMode mode) const {
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    const std::optional<qint64> touched = touchedLending(window, library_);
    if (!touched || (library_.guardsReturns && mode == frame::EditMode::Modify &&
                     !carryReturns(connection, window.storedRecord(), writtenRecord(window)))) {
        frame::logFailure(QStringLiteral("借出和还入记录"), connection);
        return frame::HookResult::refused(failedSave(window));
    }
    return keepAfterSave(window, library_.refusals, *touched);
}

frame::HookResult LibraryModule::beforeDelete(frame::主窗口& window, data::记录集& records) const {
    if (!library_.guardsReturns) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.数据库连接1();
    const BookRecord lending = frame::recordTexts(records);
    const std::optional<bool> held = returnsStandAgainst(connection, lending, {});
    if (held.value_or(false)) {
        return frame::HookResult::refused(kLendingHasReturns);
    }
    if (!held || !carryReturns(connection, lending, {})) {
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
