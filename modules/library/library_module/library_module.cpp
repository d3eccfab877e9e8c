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
        frame::bindingsOf(libraryInputs(图书字段() + values.人员));
    frame::ModuleValues module = frame::designValues(values.design);
    module.增改.size = values.增改大小;
    module.增改.controls = values.增改控件;
    module.增改.pickers = {图书_填充分类()};
    module.增改.fields = fields;
    module.增改.required = 必填(values.人员);
    module.查找.size = values.查找大小;
    module.查找.controls = values.查找控件;
    module.查找.pickers = {图书_填充分类()};
    module.查找.columns = module.主列表;
    module.查找.criteria = fields;
    if (!values.报表日期字段.isEmpty()) {
        module.打印 = {.mode = frame::PrintMode::Period,
                       .templateName = values.design.reportTemplate,
                       .dateField = values.报表日期字段};
    }
    return module;
}

namespace {

// The record an edit window's save writes: its fields, 数量 as stored.
BookRecord writtenRecord(const frame::增改窗口& window) {
    BookRecord record;
    for (const kit::FieldBinding& binding : window.模块().增改.fields) {
        record.insert(binding.field, window.text(binding.control));
    }
    record.insert(k数量, QString::number(册数(record.value(k数量))));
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

// The rule after a save (`保存之后`) and after a delete (`删除之后`): its
// refusal, the failure text when a write failed (its reason logged), else
// ok.
frame::HookResult keepAfterSave(frame::增改窗口& window, const ShelfRefusals& refusals) {
    data::数据库连接& connection = window.主().数据库连接1();
    return refusal(
        keepShelfCounts(connection, window.原记录(), writtenRecord(window)), connection, refusals,
        window.模式() == frame::EditMode::Add ? messages::kAddFailed : messages::kModifyFailed);
}

frame::HookResult keepAfterDelete(frame::主窗口& window, const BookRecord& deleted,
                                  const ShelfRefusals& refusals) {
    data::数据库连接& connection = window.数据库连接1();
    return refusal(keepShelfCounts(connection, deleted, {}), connection, refusals,
                   messages::kDeleteFailed);
}

}  // namespace

借还模块::借还模块(const LibraryValues& values)
    : 记录模块(libraryModuleValues(values)), library_(values) {}

void 借还模块::主窗口_创建完毕(frame::主窗口& window) const {
    window.超级列表框1().setGeometry(5, 61, 785, 500);
}

void 借还模块::增改窗口_创建完毕(frame::增改窗口& window) const {
    frame::修改后聚焦编号(window);
    // The stock's window has no lookup.
    if (auto* lookup =
            window.控件().find<QAbstractButton>(QStringLiteral("超级按钮_查找书库信息"))) {
        QObject::connect(lookup, &QAbstractButton::clicked, &window,
                         [this, &window] { 增改窗口_打开选书窗口(window); });
    }
}

void 借还模块::增改窗口_打开选书窗口(frame::增改窗口& window) const {
    {
        选书窗口 lookup(window, library_.选书);
        forms::runModal(lookup);
    }
    if (auto* quantity = window.控件().find<QWidget>(QStringLiteral("编辑框_数量"))) {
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
    return lending.value(QStringLiteral("是否已还")) == k已还;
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
    const qint64 lent = lentOrReturned(connection, k借出表, before);
    const qint64 left =
        lent - 数量值(before.value(k数量)) + (stays ? 数量值(after.value(k数量)) : 0);
    const qint64 returned = lentOrReturned(connection, k还入表, before);
    if (!(left < lent && left < returned)) {
        return false;
    }
    // The borrower's only lending of the title: their returns of it go with
    // it, when it still holds them.
    const bool only = lendingsOf(connection, before) == 1 && !stays;
    return !(only && (after.isEmpty() || returned <= 数量值(after.value(k数量))));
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

frame::HookResult 借还模块::保存前检查(frame::增改窗口& window, data::记录集& /*records*/) const {
    if (册数(window.text(QStringLiteral("编辑框_数量"))) < 0) {
        return frame::HookResult::refused(k数量无效);
    }
    const bool held =
        library_.guardsReturns && window.模式() == frame::EditMode::Modify &&
        returnsStandAgainst(window.主().数据库连接1(), window.原记录(), writtenRecord(window));
    return held ? frame::HookResult::refused(kLendingHasReturns) : frame::HookResult::ok();
}

void 借还模块::写入字段(const frame::增改窗口& window, data::记录集& records) const {
    记录模块::写入字段(window, records);
    records.setText(k数量, writtenRecord(window).value(k数量));
}

frame::HookResult 借还模块::保存之后(frame::增改窗口& window, data::记录集& /*records*/,
                                     frame::EditMode mode) const {
    data::数据库连接& connection = window.主().数据库连接1();
    if (library_.guardsReturns && mode == frame::EditMode::Modify &&
        !carryReturns(connection, window.原记录(), writtenRecord(window))) {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(messages::kModifyFailed);
    }
    return keepAfterSave(window, library_.拒绝);
}

frame::HookResult 借还模块::删除之前(frame::主窗口& window, data::记录集& records) const {
    if (!library_.guardsReturns) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.数据库连接1();
    const BookRecord lending = frame::记录文本(records);
    if (returnsStandAgainst(connection, lending, {})) {
        return frame::HookResult::refused(kLendingHasReturns);
    }
    if (!carryReturns(connection, lending, {})) {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(messages::kDeleteFailed);
    }
    return frame::HookResult::ok();
}

frame::HookResult 借还模块::删除之后(frame::主窗口& window, const BookRecord& deleted) const {
    return keepAfterDelete(window, deleted, library_.拒绝);
}

}  // namespace hv::library
