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

// The copies of `title` that `name` has out, leaving out a return of
// `leaving` copies he is giving back now; nothing when they cannot be read.
std::optional<qint64> copiesOutOf(data::数据库连接& connection, const QString& title,
                                  const QString& name, qint64 leaving) {
    const std::optional<Account> account = readAccount(connection, title, name);
    if (!account) {
        return std::nullopt;
    }
    qint64 out = leaving;
    for (const Account::Lending& lending : account->lendings) {
        out += lending.copies;
    }
    for (const Account::Return& returned : account->returns) {
        out -= returned.copies;
    }
    return std::max<qint64>(out, 0);
}

// The rule's result on `connection` as a hook's answer; `written` is the
// record saved (empty for a delete).
frame::HookResult refusal(ShelfResult result, data::数据库连接& connection,
                          const ShelfRefusals& refusals, const QString& failed,
                          const BookRecord& written = {}) {
    switch (result) {
        case ShelfResult::Ok:
            return frame::HookResult::ok();
        case ShelfResult::BelowZero:
            return frame::HookResult::refused(refusals.belowZero);
        case ShelfResult::NotStocked:
            return frame::HookResult::refused(refusals.notStocked);
        case ShelfResult::AboveOwned:
            return frame::HookResult::refused(refusals.aboveOwned);
        case ShelfResult::ReturnedAboveLent: {
            if (refusals.returnedAboveLent.isEmpty() || written.isEmpty()) {
                return frame::HookResult::refused(refusals.aboveOwned);
            }
            const QString title = written.value(kTitle);
            const QString name = written.value(kName);
            if (const std::optional<qint64> out =
                    copiesOutOf(connection, title, name, quantityOf(written.value(kQuantity)))) {
                return frame::HookResult::refused(
                    refusals.returnedAboveLent.arg(name, title).arg(*out));
            }
            break;
        }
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
// ok. `written` is the record saved, with its rowid when it is a return made
// from the lending `madeFrom`.
frame::HookResult keepAfterSave(frame::增改窗口& window, const ShelfRefusals& refusals,
                                const BookRecord& written, qint64 madeFrom) {
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    return refusal(keepShelfCounts(connection, window.storedRecord(), written, madeFrom),
                   connection, refusals, failedSave(window), written);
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

bool sameBorrower(const BookRecord& one, const BookRecord& other) {
    return one.value(kTitle) == other.value(kTitle) && one.value(kName) == other.value(kName);
}

// What a write of the lending `before` (at `rowid`) carries to the returns
// given back from it, in the write's transaction, before it is written:
// changed into `after` or deleted (`after` empty). The borrower's only
// lending of a title takes all his returns of it along; a lending all of
// whose copies came back takes its own returns along, and its one return
// takes its new 数量 too. Refused (kLendingHasReturns) where returns would
// stand against another lending or give back more than it holds; failed
// (the database refused) otherwise.
frame::HookResult carryReturns(data::数据库连接& connection, qint64 rowid, const BookRecord& before,
                               const BookRecord& after, const QString& failed) {
    const std::optional<Account> account =
        readAccount(connection, before.value(kTitle), before.value(kName));
    const auto fail = [&] {
        frame::logFailure(QStringLiteral("还入记录"), connection);
        return frame::HookResult::refused(failed);
    };
    if (!account) {
        return fail();
    }
    const int l = account->lendingAt(rowid);
    if (l < 0) {
        return frame::HookResult::ok();
    }
    const Account::Lending& lending = account->lendings[l];
    const QList<int> own = account->returnsOf(l, true);
    const bool shared = !account->returnsOf(l, false).isEmpty();
    const bool allBack = lending.copies > 0 && lending.returned >= lending.copies;
    const bool moves = after.isEmpty() || !sameBorrower(before, after);
    const qint64 copies = after.isEmpty() ? lending.copies : quantityOf(after.value(kQuantity));
    // Its one return gave all of it back: that return follows its 数量.
    const bool oneReturn =
        allBack && !shared && own.size() == 1 && account->returns[own[0]].copies == lending.copies;
    QList<int> carried;
    if (moves && account->lendings.size() == 1) {
        for (int r = 0; r < account->returns.size(); ++r) {
            carried << r;
        }
    } else if (moves && (shared || (!own.isEmpty() && !allBack))) {
        return frame::HookResult::refused(kLendingHasReturns);
    } else if (moves) {
        carried = own;
    }
    if (lending.returned > copies && !oneReturn) {
        return frame::HookResult::refused(kLendingHasReturns);
    }
    for (const int r : carried) {
        const qint64 returned = account->returns[r].rowid;
        const bool done =
            after.isEmpty()
                ? connection.execute(QStringLiteral("delete from 图书还入管理 where rowid = ?"),
                                     {returned})
                : connection.execute(
                      QStringLiteral("update 图书还入管理 set 书名 = ?, 姓名 = ? where rowid = ?"),
                      {after.value(kTitle), after.value(kName), returned});
        if (!done) {
            return fail();
        }
    }
    if (oneReturn && !after.isEmpty() &&
        !connection.execute(QStringLiteral("update 图书还入管理 set 数量 = ? where rowid = ?"),
                            {after.value(kQuantity), account->returns[own[0]].rowid})) {
        return fail();
    }
    return frame::HookResult::ok();
}

// The lending a return's lookup picked, when the return being saved is of
// the same borrower and title; empty otherwise.
BookRecord chosenLending(frame::增改窗口& window) {
    const auto chosen = window.moduleState().value(kChosenLending).value<QHash<QString, QString>>();
    return !chosen.isEmpty() && sameBorrower(chosen, writtenRecord(window)) ? chosen : BookRecord();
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
        QStringList{lending.text(1), lending.text(2), lending.text(3)} !=
            QStringList{chosen.value(kTitle), chosen.value(kName), chosen.value(kQuantity)}) {
        return frame::HookResult::refused(messages::kRecordChanged);
    }
    return lending.text(4) == kReturnedMark ? frame::HookResult::refused(kAlreadyReturned)
                                            : frame::HookResult::ok();
}

// A lending's or return's title as the stock stores it: a title typed with
// blanks around it is the stock's title without them. Refused when no stock
// row holds the title, where the write names it anew: a return of a lending
// picked keeps the lending's title as it was stored.
frame::HookResult checkTitle(frame::增改窗口& window) {
    const QString control = QStringLiteral("编辑框_书名");
    const QString typed = window.text(control);
    const auto picked = window.moduleState().value(kChosenLending).value<QHash<QString, QString>>();
    const bool asPicked = !picked.isEmpty() && picked.value(kTitle) == typed;
    const bool anew = window.mode() == frame::EditMode::Add
                          ? !asPicked
                          : window.storedRecord().value(kTitle) != typed && !asPicked;
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    data::记录集 stock;
    stock.bind(connection);
    if (!stock.open(QStringLiteral("select 书名 from 图书库存管理 where 书名 = ? union all "
                                   "select * from (select 书名 from 图书库存管理 where "
                                   "trim(书名, ' \t　') = ? order by rowid limit 1)"),
                    data::OpenKind::Sql, {typed, typed.trimmed()})) {
        frame::logFailure(QStringLiteral("书名"), stock);
        return frame::HookResult::refused(failedSave(window));
    }
    if (!stock.hasRecord()) {
        return anew ? frame::HookResult::refused(kNotInStock.arg(typed.trimmed()))
                    : frame::HookResult::ok();
    }
    if (stock.text(0) != typed && anew) {
        window.setText(control, stock.text(0));
    }
    return frame::HookResult::ok();
}

}  // namespace

frame::HookResult LibraryModule::checkBeforeSave(frame::增改窗口& window,
                                                 data::记录集& /*records*/) const {
    if (const QString refused = quantityRefusal(window.text(QStringLiteral("编辑框_数量")));
        !refused.isEmpty()) {
        return frame::HookResult::refused(refused);
    }
    if (library_.personFields.isEmpty()) {
        return frame::HookResult::ok();  // the stock itself
    }
    if (const frame::HookResult title = checkTitle(window); !title.isOk()) {
        return title;
    }
    if (library_.lookup.refuseReturned) {
        return checkChosenLending(window);
    }
    if (!library_.guardsReturns || window.mode() != frame::EditMode::Modify) {
        return frame::HookResult::ok();
    }
    data::数据库连接& connection = window.mainWindow().数据库连接1();
    const BookRecord& before = window.storedRecord();
    const std::optional<qint64> rowid = firstNumber(
        connection,
        QStringLiteral("select min(rowid) from 图书借出管理 where 编号 = ? and 书名 = ? and 姓名 = "
                       "? and 数量 = ?"),
        {before.value(QStringLiteral("编号")), before.value(kTitle), before.value(kName),
         before.value(kQuantity)},
        -1);
    if (!rowid) {
        frame::logFailure(QStringLiteral("借出记录"), connection);
        return frame::HookResult::refused(messages::kModifyFailed);
    }
    return carryReturns(connection, *rowid, before, writtenRecord(window), messages::kModifyFailed);
}

void LibraryModule::writeFields(const frame::增改窗口& window, data::记录集& records) const {
    RecordModule::writeFields(window, records);
    records.setText(kQuantity, writtenRecord(window).value(kQuantity));
}

frame::HookResult LibraryModule::afterSave(frame::增改窗口& window, data::记录集& records,
                                           frame::EditMode /*mode*/) const {
    BookRecord written = writtenRecord(window);
    const BookRecord chosen = library_.lookup.refuseReturned ? chosenLending(window) : BookRecord();
    const qint64 madeFrom =
        chosen.isEmpty() ? -1 : chosen.value(QStringLiteral("rowid")).toLongLong();
    if (madeFrom >= 0) {
        written.insert(QStringLiteral("rowid"), QString::number(records.key()));
    }
    return keepAfterSave(window, library_.refusals, written, madeFrom);
}

frame::HookResult LibraryModule::beforeDelete(frame::主窗口& window, data::记录集& records) const {
    if (!library_.guardsReturns) {
        return frame::HookResult::ok();
    }
    return carryReturns(window.数据库连接1(), records.key(), frame::recordTexts(records), {},
                        messages::kDeleteFailed);
}

frame::HookResult LibraryModule::afterDelete(frame::主窗口& window,
                                             const BookRecord& deleted) const {
    return keepAfterDelete(window, deleted, library_.refusals);
}

}  // namespace hv::library
