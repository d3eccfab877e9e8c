/*
 * Keeps the library's derived counts in step with its records: each stock row's 库存数量, the links in
 * kReturnSources that say which lending each return gave copies back from, and each lending's 是否已还
 * mark. keepShelfCounts is the entry for one record written or deleted, given as before and after.
 * It recounts the shelves of each title involved, checks the copies claimed, carries a changed 编号
 * to the links, and last settles the account of each borrower involved. An account is read by
 * readAccount, matched return by return through give, and written back by settleAccount through
 * writeLinks and the marks. Every step runs statements on the connection it is given and reports a
 * failure or a refusal through ShelfResult or an empty optional; none of them undoes writes
 * already made when a later step fails.
 */
#include "modules/library/library_module/shelf_rule.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "modules/library/library_module/library_layout.h"
#include "runtime/data/record_set.h"

namespace hv::library {

// Accepts only a whole number from 1 to kMostCopies after trimming, else -1: " 3 " gives 3, while
// "0", "-2", "2.5" and any count above kMostCopies give -1.
qint64 copiesOf(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    return whole && value > 0 && value <= kMostCopies ? value : -1;
}

// An empty result means the text is accepted. A whole number above kMostCopies gets
// kTooManyCopies; anything else copiesOf refuses (blank, not a whole number, zero or below) gets
// kBadQuantity.
QString quantityRefusal(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    if (whole && value > kMostCopies) {
        return kTooManyCopies;
    }
    return copiesOf(text) < 0 ? kBadQuantity : QString();
}

// Reads a stored 数量 leniently. A whole number is taken as it is, negatives included. Other text
// gives its decimal value truncated toward zero ("2.7" gives 2, "-1.5" gives -1), and 0 when it is
// not a number or is too large, infinite or NaN to fit a qint64.
qint64 quantityOf(const QString& text) {
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    if (whole) {
        return value;
    }
    const double number = text.trimmed().toDouble();
    // Kept below the qint64 limit of about 9.22e18, so the cast cannot overflow.
    constexpr double kLargest = 9.2e18;
    return std::isfinite(number) && std::abs(number) < kLargest ? static_cast<qint64>(number) : 0;
}

// The first column of the first row of a query. It gives `none` when there is no row or that value
// is NULL, as a sum over no rows is. It gives nullopt when the query fails to open or its reading
// fails.
std::optional<qint64> firstNumber(data::数据库连接& connection, const QString& sql,
                                  const QVariantList& params, qint64 none) {
    data::记录集 records;
    records.bind(connection);
    if (!records.open(sql, data::OpenKind::Sql, params)) {
        return std::nullopt;
    }
    if (!records.hasRecord() || records.isNull(0)) {
        return none;
    }
    const qint64 value = records.integer(0);
    if (records.rowsRead() == data::记录集::RowsRead::Failed) {
        return std::nullopt;
    }
    return value;
}

// The distinct returns linked to `lending`, in the order of their first link. With `own` set,
// these are the returns linked to no other lending; without it, those that also gave back from
// another lending.
QList<int> Account::returnsOf(int lending, bool own) const {
    QList<int> found;
    for (const Link& link : links) {
        if (link.lending != lending || found.contains(link.returned)) {
            continue;
        }
        const bool elsewhere = std::any_of(links.cbegin(), links.cend(), [&](const Link& other) {
            return other.returned == link.returned && other.lending != lending;
        });
        if (elsewhere != own) {
            found << link.returned;
        }
    }
    return found;
}

int Account::lendingAt(qint64 rowid) const {
    for (int i = 0; i < lendings.size(); ++i) {
        if (lendings[i].rowid == rowid) {
            return i;
        }
    }
    return -1;
}

namespace {

// Gives back up to `copies` of return `r` from lending `l`; the copies
// given.
qint64 give(Account& account, int r, int l, qint64 copies) {
    Account::Return& returned = account.returns[r];
    Account::Lending& lending = account.lendings[l];
    // The copies moved are bounded by what is asked, by what the return still has unmatched and by
    // what the lending still has out. Asking for 10 from a return of 5 with 2 matched, against a
    // lending of 4 with 3 back, moves 1.
    const qint64 taken =
        std::min({copies, returned.copies - returned.given, lending.copies - lending.returned});
    if (taken <= 0) {
        return 0;
    }
    returned.given += taken;
    lending.returned += taken;
    // Each pair of return and lending keeps a single link, so later gives add to it. Links are
    // appended in the order pairs are first matched, which is the order writeLinks compares
    // against the stored links.
    for (Account::Link& link : account.links) {
        if (link.returned == r && link.lending == l) {
            link.copies += taken;
            return taken;
        }
    }
    account.links.append({l, r, taken});
    return taken;
}

// The lendings, in the order the copies of return `r` not yet matched are
// given back from: those it gave back from already, a lending of its 数量
// nothing came back from (a marked one first), one with as many copies out,
// then all in stored order.
QList<int> lendingsFor(const Account& account, int r) {
    QList<int> order;
    // Lendings this return already gave back from come first, so its copies keep to them before
    // any other lending is tried.
    for (const Account::Link& link : account.links) {
        if (link.returned == r) {
            order << link.lending;
        }
    }
    const Account::Return& returned = account.returns[r];
    // The return's copies not yet matched. For a return of 3 with 1 matched, wanted is 2, so a
    // lending with exactly 2 out is tried before the rest.
    const qint64 wanted = returned.copies - returned.given;
    const auto add = [&](const auto& fits) {
        for (int l = 0; l < account.lendings.size(); ++l) {
            if (!order.contains(l) && fits(account.lendings[l])) {
                order << l;
            }
        }
    };
    // A lending counts as untouched when nothing came back from it yet and it lent exactly the
    // copies this return brings back, as a lending of 2 does for a return of 2.
    const auto untouched = [&](const Account::Lending& lending) {
        return lending.returned == 0 && lending.copies == returned.copies;
    };
    add([&](const Account::Lending& lending) {
        return untouched(lending) && lending.mark == kReturnedMark;
    });
    add(untouched);
    add([&](const Account::Lending& lending) {
        return lending.copies - lending.returned == wanted;
    });
    // The catch-all adds every remaining lending in stored order, so each lending appears once and
    // a return can be spread over all of them.
    add([](const Account::Lending&) { return true; });
    return order;
}

}  // namespace

// Reads one borrower's lendings and returns of a title in rowid order, then the stored links of
// those lendings. It matches the returns to lendings in three passes: first the stored links, then
// the return `written` from the lending whose rowid is `madeFrom`, then every return through
// lendingsFor. It gives nullopt when any query fails.
std::optional<Account> readAccount(data::数据库连接& connection, const QString& title,
                                   const QString& name, qint64 written, qint64 madeFrom) {
    Account account;
    data::记录集 rows;
    rows.bind(connection);
    const QVariantList borrower = {title, name};
    if (!rows.open(QStringLiteral("select rowid, 编号, 数量, coalesce(是否已还, ''), (select "
                                  "count(*) from 图书借出管理 o where o.编号 = l.编号) from "
                                  "图书借出管理 l where 书名 = ? and 姓名 = ? order by rowid"),
                   data::OpenKind::Sql, borrower)) {
        return std::nullopt;
    }
    for (; !rows.eof(); rows.next()) {
        // numbered is true only when no other lending in the table shares the 编号, since only such
        // a number can stand for one lending in a link; copies below 0 count as 0.
        account.lendings.append({.rowid = rows.integer(0),
                                 .number = rows.integer(1),
                                 .numbered = rows.integer(4) == 1,
                                 .copies = std::max<qint64>(quantityOf(rows.text(2)), 0),
                                 .mark = rows.text(3)});
    }
    if (rows.rowsRead() == data::记录集::RowsRead::Failed ||
        !rows.open(QStringLiteral("select rowid, 编号, 数量, (select count(*) from 图书还入管理 o "
                                  "where o.编号 = r.编号) from 图书还入管理 r where 书名 = ? and "
                                  "姓名 = ? order by rowid"),
                   data::OpenKind::Sql, borrower)) {
        return std::nullopt;
    }
    for (; !rows.eof(); rows.next()) {
        account.returns.append({.rowid = rows.integer(0),
                                .number = rows.integer(1),
                                .numbered = rows.integer(3) == 1,
                                .copies = std::max<qint64>(quantityOf(rows.text(2)), 0)});
    }
    if (rows.rowsRead() == data::记录集::RowsRead::Failed ||
        !rows.open(QStringLiteral("select rowid, lending_number, return_number, copies from ") +
                       kReturnSources +
                       QStringLiteral(" where lending_number in (select 编号 from 图书借出管理 "
                                      "where 书名 = ? and 姓名 = ?) order by rowid"),
                   data::OpenKind::Sql, borrower)) {
        return std::nullopt;
    }
    const auto numbered = [](const auto& rows, qint64 number) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].numbered && rows[i].number == number) {
                return i;
            }
        }
        return -1;
    };
    // Every stored link's rowid is kept even when its numbers match no lending or return of this
    // account, so writeLinks deletes such a link whenever it rewrites. The stored copies still
    // pass through give and so are cut to what the return and the lending have left.
    for (; !rows.eof(); rows.next()) {
        account.storedLinks << rows.integer(0);
        const int l = numbered(account.lendings, rows.integer(1));
        const int r = numbered(account.returns, rows.integer(2));
        if (l >= 0 && r >= 0) {
            give(account, r, l, rows.integer(3));
        }
    }
    if (rows.rowsRead() == data::记录集::RowsRead::Failed) {
        return std::nullopt;
    }
    rows.close();
    const int from = account.lendingAt(madeFrom);
    for (int r = 0; r < account.returns.size(); ++r) {
        // The return just written gives back from the lending its lookup picked before any other
        // matching, as far as that lending has copies out. The check on `from` skips this when
        // `madeFrom` is not a lending of this account.
        if (account.returns[r].rowid == written && from >= 0) {
            give(account, r, from, account.returns[r].copies);
        }
    }
    for (int r = 0; r < account.returns.size(); ++r) {
        for (const int l : lendingsFor(account, r)) {
            give(account, r, l, account.returns[r].copies);
        }
        // Copies a return can give back from no lending add to unmatched. For example, returns of
        // 3 and then 2 against one lending of 4: the first takes 3, the second takes 1, and
        // unmatched ends at 1.
        account.unmatched += account.returns[r].copies - account.returns[r].given;
    }
    return account;
}

namespace {

// Writes an account's links where its lendings and returns have 编号 of
// their own, in place of those read, when they differ.
bool writeLinks(data::数据库连接& connection, const Account& account) {
    // Only links whose lending and return both have a 编号 of their own are written; the others are
    // dropped, since their numbers cannot name one row.
    QList<QVariantList> wanted;
    for (const Account::Link& link : account.links) {
        const Account::Lending& lending = account.lendings[link.lending];
        const Account::Return& returned = account.returns[link.returned];
        if (lending.numbered && returned.numbered) {
            wanted.append({lending.number, returned.number, link.copies});
        }
    }
    QList<QVariantList> stored;
    for (const qint64 rowid : account.storedLinks) {
        data::记录集 link;
        link.bind(connection);
        if (!link.open(QStringLiteral("select lending_number, return_number, copies from ") +
                           kReturnSources + QStringLiteral(" where rowid = ?"),
                       data::OpenKind::Sql, {rowid}) ||
            !link.hasRecord()) {
            return false;
        }
        stored.append({link.integer(0), link.integer(1), link.integer(2)});
    }
    // When the stored links equal the wanted ones in content and order, nothing is written.
    if (stored == wanted) {
        return true;
    }
    // Otherwise every stored link of the account is deleted and the wanted ones are inserted. The
    // first failed statement stops this and returns false, leaving in place what was already done.
    for (const qint64 rowid : account.storedLinks) {
        if (!connection.execute(QStringLiteral("delete from ") + kReturnSources +
                                    QStringLiteral(" where rowid = ?"),
                                {rowid})) {
            return false;
        }
    }
    return std::all_of(wanted.cbegin(), wanted.cend(), [&connection](const QVariantList& link) {
        return connection.execute(QStringLiteral("insert into ") + kReturnSources +
                                      QStringLiteral(" (lending_number, return_number, copies) "
                                                     "values (?, ?, ?)"),
                                  link);
    });
}

}  // namespace

// Rewrites one borrower's links for a title, then corrects each lending's mark from the copies
// matched to it.
ShelfResult settleAccount(data::数据库连接& connection, const QString& title, const QString& name,
                          qint64 written, qint64 madeFrom) {
    const std::optional<Account> account = readAccount(connection, title, name, written, madeFrom);
    if (!account || !writeLinks(connection, *account)) {
        return ShelfResult::Failed;
    }
    for (const Account::Lending& lending : account->lendings) {
        // A lending is back when it lent at least one copy and at least as many came back, so a
        // lending of 0 copies is never back. The update runs only when the stored mark is wrong: a
        // lending that is back but lacks √, or one that is not back but carries √ or any other
        // text, which is cleared to NULL.
        const bool back = lending.copies > 0 && lending.returned >= lending.copies;
        const bool marked = lending.mark == kReturnedMark;
        if ((back != marked || (!back && !lending.mark.isEmpty())) &&
            !connection.execute(
                QStringLiteral("update 图书借出管理 set 是否已还 = ? where rowid = ?"),
                {back ? QVariant(kReturnedMark) : QVariant(), lending.rowid})) {
            return ShelfResult::Failed;
        }
    }
    // The links and marks are already written when ReturnedAboveLent is returned.
    return account->unmatched > 0 ? ShelfResult::ReturnedAboveLent : ShelfResult::Ok;
}

// Settles each distinct pair of title and borrower that either table holds in rows matching
// `where`. The clause appears in both halves of the union, so its parameters are passed twice. A
// ReturnedAboveLent result does not stop the loop; a failure does and gives false.
bool settleAccountsWhere(data::数据库连接& connection, const QString& where,
                         const QVariantList& params) {
    QList<QStringList> borrowers;
    data::记录集 rows;
    rows.bind(connection);
    if (!rows.open(QStringLiteral("select 书名, 姓名 from 图书借出管理 where ") + where +
                       QStringLiteral(" union select 书名, 姓名 from 图书还入管理 where ") + where,
                   data::OpenKind::Sql, params + params)) {
        return false;
    }
    for (; !rows.eof(); rows.next()) {
        borrowers.append({rows.text(0), rows.text(1)});
    }
    if (rows.rowsRead() == data::记录集::RowsRead::Failed) {
        return false;
    }
    rows.close();
    return std::all_of(borrowers.cbegin(), borrowers.cend(), [&](const QStringList& borrower) {
        return settleAccount(connection, borrower[0], borrower[1]) != ShelfResult::Failed;
    });
}

// The copies of one lending not yet returned: its 数量 less the copies its links gave back, never
// below 0. 数量 "5" with 3 linked back shows 2, and with 7 shows 0. Links count only when no other
// lending shares the 编号; otherwise the sum covers no rows. A failed query counts as nothing given
// back.
qint64 copiesStillOut(data::数据库连接& connection, const QString& number,
                      const QString& quantity) {
    const std::optional<qint64> back = firstNumber(
        connection,
        QStringLiteral("select sum(copies) from ") + kReturnSources +
            QStringLiteral(" where lending_number = ? and (select count(*) from 图书借出管理 "
                           "where 编号 = ?) = 1"),
        {number, number});
    return std::max<qint64>(quantityOf(quantity) - back.value_or(0), 0);
}

namespace {

// The copies of `title` lent and not yet returned: its lendings' 数量 less
// its returns'.
std::optional<qint64> copiesOut(data::数据库连接& connection, const QString& title) {
    // Here the database casts 数量 to integer, unlike quantityOf. The difference is negative when
    // more were returned than lent, which keepTitle refuses as AboveOwned; a failure of either sum
    // gives nullopt.
    const std::optional<qint64> lent = firstNumber(
        connection,
        QStringLiteral("select sum(cast(数量 as integer)) from 图书借出管理 where 书名 = ?"),
        {title});
    const std::optional<qint64> returned = firstNumber(
        connection,
        QStringLiteral("select sum(cast(数量 as integer)) from 图书还入管理 where 书名 = ?"),
        {title});
    if (!lent || !returned) {
        return std::nullopt;
    }
    return *lent - *returned;
}

// The copies of `title` its stock rows own, and how many rows hold it.
struct Owned {
    qint64 copies = 0;
    qint64 rows = 0;
};
std::optional<Owned> copiesOwned(data::数据库连接& connection, const QString& title) {
    data::记录集 stock;
    stock.bind(connection);
    // Each row's 数量 counts as at least 0. total() sums no rows to 0 rather than NULL, so a title
    // with no stock row gives 0 copies and 0 rows.
    if (!stock.open(QStringLiteral("select total(max(coalesce(cast(数量 as integer), 0), 0)), "
                                   "count(*) from 图书库存管理 where 书名 = ?"),
                    data::OpenKind::Sql, {title}) ||
        !stock.hasRecord()) {
        return std::nullopt;
    }
    return Owned{stock.integer(0), stock.integer(1)};
}

// One title: its copies out are lent less returned, its copies owned the sum
// of its stock rows' 数量, and each stock row holds on the shelf its own 数量
// less the copies out it carries. The copies out are carried by the rows
// added last first, so the title's first rows keep their copies on the
// shelf longest; no row holds fewer than 0 or more than its own 数量.
// `owned` is given the title's copies owned.
ShelfResult keepTitle(data::数据库连接& connection, const QString& title, qint64& owned) {
    struct StockRow {
        qint64 rowid;
        qint64 owned;
        QString shelf;
    };
    QList<StockRow> rows;
    data::记录集 stock;
    stock.bind(connection);
    // Uses the same cast and floor as copiesOwned, so both agree on a row's copies.
    if (!stock.open(QStringLiteral("select rowid, max(coalesce(cast(数量 as integer), 0), 0), "
                                   "库存数量 from 图书库存管理 where 书名 = ? order by rowid"),
                    data::OpenKind::Sql, {title})) {
        return ShelfResult::Failed;
    }
    // owned is set before copies out are checked, so the caller gets it for every result once the
    // stock rows were read.
    owned = 0;
    for (; !stock.eof(); stock.next()) {
        rows.append({stock.integer(0), stock.integer(1), stock.text(2)});
        owned += rows.last().owned;
    }
    if (stock.rowsRead() == data::记录集::RowsRead::Failed) {
        return ShelfResult::Failed;
    }
    stock.close();
    const std::optional<qint64> out = copiesOut(connection, title);
    if (!out) {
        return ShelfResult::Failed;
    }
    // Returns above lendings, copies out with no stock row, and more out than owned are each
    // refused before any 库存数量 is written.
    if (*out < 0) {
        return ShelfResult::AboveOwned;
    }
    if (rows.isEmpty()) {
        return *out > 0 ? ShelfResult::NotStocked : ShelfResult::Ok;
    }
    if (*out > owned) {
        return ShelfResult::BelowZero;
    }
    qint64 carried = *out;
    // For example, rows owning 3, 2 and 4 with 5 out: the last row carries 4 and holds 0, the
    // middle carries 1 and holds 1, and the first holds 3. Each count is written as text, and only
    // when it differs from the stored 库存数量.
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

// A lending or return written with a new title, or with more copies than
// before, claims no more copies than its title owns (`owned`), returned or
// not; a correction downwards stands, however the stock changed since.
ShelfResult keepClaim(const BookRecord& before, const BookRecord& after, qint64 owned) {
    // A lending edited from 2 to 3 copies of a title owning 2 is refused with AboveStock; edited
    // from 3 to 1, it stands even if the title now owns 0. A record with an empty before, or one
    // without kName such as a stock row, is never refused here.
    const bool sameTitle = before.value(kTitle) == after.value(kTitle);
    const qint64 claimed = quantityOf(after.value(kQuantity));
    const bool claimsMore =
        claimed > owned && (!sameTitle || claimed > quantityOf(before.value(kQuantity)));
    return after.contains(kName) && !before.isEmpty() && claimsMore ? ShelfResult::AboveStock
                                                                    : ShelfResult::Ok;
}

// The table and link column of a lending's or a return's record; empty for
// a stock row (and for records that name no table).
std::pair<QString, QString> linkedBy(const BookRecord& record) {
    // The table is told by the date field the record carries, so a record with neither gets an
    // empty pair and its links are left alone.
    if (record.contains(QStringLiteral("借书日期"))) {
        return {kLendingTable, QStringLiteral("lending_number")};
    }
    if (record.contains(QStringLiteral("还书日期"))) {
        return {kReturnTable, QStringLiteral("return_number")};
    }
    return {};
}

// The links of a lending or return whose 编号 no record holds any more
// follow its new 编号, or go with it when it was deleted.
bool keepLinkNumbers(data::数据库连接& connection, const BookRecord& before,
                     const BookRecord& after) {
    // The table comes from `before`, so a record with an empty before changes no link here.
    const auto [table, column] = linkedBy(before);
    const QString number = QStringLiteral("编号");
    const QString from = before.value(number).trimmed();
    const QString to = after.value(number).trimmed();
    if (table.isEmpty() || from == to) {
        return true;
    }
    const std::optional<qint64> held = firstNumber(
        connection,
        QStringLiteral("select count(*) from ") + table + QStringLiteral(" where 编号 = ?"),
        {from});
    if (!held) {
        return false;
    }
    // While another row still holds the old 编号, its links stay as they are, since the number still
    // names a row.
    if (*held > 0) {
        return true;
    }
    // A deleted record (an empty after) takes its links with it; an edit moves them to the new 编号.
    return after.isEmpty()
               ? connection.execute(QStringLiteral("delete from ") + kReturnSources +
                                        QStringLiteral(" where ") + column + QStringLiteral(" = ?"),
                                    {from})
               : connection.execute(
                     QStringLiteral("update ") + kReturnSources + QStringLiteral(" set ") + column +
                         QStringLiteral(" = ? where ") + column + QStringLiteral(" = ?"),
                     {to, from});
}

}  // namespace

ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after, qint64 madeFrom) {
    // The titles of before and after, each listed once; an empty side, as for a new record or a
    // delete, adds none.
    QStringList titles;
    for (const BookRecord* record : {&before, &after}) {
        const QString title = record->value(kTitle);
        if (!record->isEmpty() && !titles.contains(title)) {
            titles << title;
        }
    }
    const QString kept = after.value(kTitle);
    qint64 keptOwned = 0;  // the copies owned of the title written
    // Each title is recounted before the claim check, so keptOwned holds the written title's
    // copies owned as they stand after this write.
    for (const QString& title : titles) {
        qint64 owned = 0;
        const ShelfResult result = keepTitle(connection, title, owned);
        if (result == ShelfResult::BelowZero && (after.isEmpty() || title != kept)) {
            // The rows the record left cannot hold the title's copies out.
            return ShelfResult::NotStocked;
        }
        if (result != ShelfResult::Ok) {
            return result;
        }
        if (title == kept) {
            keptOwned = owned;
        }
    }
    if (const ShelfResult claim = keepClaim(before, after, keptOwned); claim != ShelfResult::Ok) {
        return claim;
    }
    // Link numbers move before any account is settled, since readAccount finds links by the
    // lendings' current 编号.
    if (!keepLinkNumbers(connection, before, after)) {
        return ShelfResult::Failed;
    }
    // Only lendings and returns have a borrower.
    QList<QStringList> borrowers;
    for (const BookRecord* record : {&before, &after}) {
        const QStringList borrower = {record->value(kTitle), record->value(kName)};
        if (record->contains(kName) && !borrowers.contains(borrower)) {
            borrowers << borrower;
        }
    }
    // The written record's rowid, taken from `after`; it is -1 when after carries no rowid, as
    // after a delete.
    const qint64 written = after.value(QStringLiteral("rowid"), QStringLiteral("-1")).toLongLong();
    // The first result that is not Ok, ReturnedAboveLent included, stops the loop and is returned.
    for (const QStringList& borrower : borrowers) {
        const ShelfResult result =
            settleAccount(connection, borrower[0], borrower[1], written, madeFrom);
        if (result != ShelfResult::Ok) {
            return result;
        }
    }
    return ShelfResult::Ok;
}

// Whether the title's other stock rows could not hold its copies out once a row owning `leaving`
// copies goes. For example, 10 owned over two rows with 7 out and 4 leaving gives 7 > 6, so true.
// With a single stock row it is always false. A negative `leaving` counts as 0, and nullopt means
// a count failed.
std::optional<bool> othersCannotHold(data::数据库连接& connection, const QString& title,
                                     qint64 leaving) {
    const std::optional<Owned> owned = copiesOwned(connection, title);
    const std::optional<qint64> out = copiesOut(connection, title);
    if (!owned || !out) {
        return std::nullopt;
    }
    return owned->rows > 1 && *out > owned->copies - std::max<qint64>(leaving, 0);
}

// When stock rows still hold `from` and `wholeTitle` is false, nothing is renamed. Otherwise the
// title moves in all three tables, then every borrower of the new title is settled; the first
// failure stops this and gives false.
bool carryTitleRename(data::数据库连接& connection, const QString& from, const QString& to,
                      bool wholeTitle) {
    if (from == to) {
        return true;
    }
    const std::optional<Owned> others = copiesOwned(connection, from);
    if (!others) {
        return false;
    }
    if (others->rows > 0 && !wholeTitle) {
        return true;
    }
    return connection.execute(QStringLiteral("update 图书库存管理 set 书名 = ? where 书名 = ?"),
                              {to, from}) &&
           connection.execute(QStringLiteral("update 图书借出管理 set 书名 = ? where 书名 = ?"),
                              {to, from}) &&
           connection.execute(QStringLiteral("update 图书还入管理 set 书名 = ? where 书名 = ?"),
                              {to, from}) &&
           settleAccountsWhere(connection, QStringLiteral("书名 = ?"), {to});
}

}  // namespace hv::library
