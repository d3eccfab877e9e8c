#include "modules/library/library_module/shelf_rule.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "modules/library/library_module/library_layout.h"
#include "runtime/data/record_set.h"

namespace hv::library {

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

QVariantList markGroupOf(const BookRecord& record) {
    return {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名")),
            record.value(kQuantity)};
}

bool keepMarks(data::数据库连接& connection, const QVariantList& group, qint64 touched) {
    QList<qint64> marked;
    QList<qint64> unmarked;
    QList<qint64> stray;  // neither marked nor empty: set empty unless marked now
    data::记录集 lendings;
    lendings.bind(connection);
    if (!lendings.open(QStringLiteral("select rowid, coalesce(是否已还, '') from 图书借出管理 "
                                      "where 书名 = ? and 姓名 = ? and 数量 = ? order by rowid"),
                       data::OpenKind::Sql, group)) {
        return false;
    }
    for (; !lendings.eof(); lendings.next()) {
        const QString mark = lendings.text(1);
        (mark == kReturnedMark ? marked : unmarked) << lendings.integer(0);
        if (!mark.isEmpty() && mark != kReturnedMark) {
            stray << lendings.integer(0);
        }
    }
    if (lendings.rowsRead() == data::记录集::RowsRead::Failed) {
        return false;
    }
    lendings.close();
    const std::optional<qint64> returns = firstNumber(
        connection,
        QStringLiteral(
            "select count(*) from 图书还入管理 where 书名 = ? and 姓名 = ? and 数量 = ?"),
        group);
    if (!returns) {
        return false;
    }
    const qint64 wanted = std::min<qint64>(marked.size() + unmarked.size(), *returns);
    const auto touchedFirst = [touched](QList<qint64>& rows) {
        if (rows.removeOne(touched)) {
            rows.prepend(touched);
        }
    };
    QList<std::pair<qint64, QVariant>> writes;
    if (marked.size() > wanted) {
        std::reverse(marked.begin(), marked.end());
        touchedFirst(marked);
        for (qint64 taken = 0; taken < marked.size() - wanted; ++taken) {
            writes.append({marked[taken], QVariant()});
        }
    } else {
        touchedFirst(unmarked);
        for (qint64 given = 0; given < wanted - marked.size(); ++given) {
            writes.append({unmarked[given], kReturnedMark});
            stray.removeOne(unmarked[given]);
        }
    }
    for (const qint64 rowid : stray) {
        writes.append({rowid, QVariant()});
    }
    for (const auto& [rowid, mark] : writes) {
        if (!connection.execute(
                QStringLiteral("update 图书借出管理 set 是否已还 = ? where rowid = ?"),
                {mark, rowid})) {
            return false;
        }
    }
    return true;
}

bool keepMarksWhere(data::数据库连接& connection, const QString& where,
                    const QVariantList& params) {
    QList<QVariantList> groups;
    data::记录集 lendings;
    lendings.bind(connection);
    if (!lendings.open(
            QStringLiteral("select distinct 书名, 姓名, 数量 from 图书借出管理 where ") + where,
            data::OpenKind::Sql, params)) {
        return false;
    }
    for (; !lendings.eof(); lendings.next()) {
        groups.append({lendings.text(0), lendings.text(1), lendings.text(2)});
    }
    if (lendings.rowsRead() == data::记录集::RowsRead::Failed) {
        return false;
    }
    lendings.close();
    return std::all_of(groups.cbegin(), groups.cend(), [&connection](const QVariantList& group) {
        return keepMarks(connection, group);
    });
}

namespace {

// The copies of `title` lent and not yet returned: its lendings' 数量 less
// its returns'.
std::optional<qint64> copiesOut(data::数据库连接& connection, const QString& title) {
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
    if (!stock.open(QStringLiteral("select rowid, max(coalesce(cast(数量 as integer), 0), 0), "
                                   "库存数量 from 图书库存管理 where 书名 = ? order by rowid"),
                    data::OpenKind::Sql, {title})) {
        return ShelfResult::Failed;
    }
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

// A lending or return written with a new title or 数量 claims no more
// copies than its title owns (`owned`), returned or not.
ShelfResult keepClaim(const BookRecord& before, const BookRecord& after, qint64 owned) {
    const QString title = after.value(QStringLiteral("书名"));
    const bool claimsAnew =
        !before.isEmpty() && (before.value(QStringLiteral("书名")) != title ||
                              before.value(kQuantity) != after.value(kQuantity));
    const bool claimsMore = quantityOf(after.value(kQuantity)) > owned;
    return after.contains(QStringLiteral("姓名")) && claimsAnew && claimsMore
               ? ShelfResult::AboveStock
               : ShelfResult::Ok;
}

}  // namespace

ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after, qint64 touched) {
    QStringList titles;
    for (const BookRecord* record : {&before, &after}) {
        const QString title = record->value(QStringLiteral("书名"));
        if (!record->isEmpty() && !titles.contains(title)) {
            titles << title;
        }
    }
    const QString kept = after.value(QStringLiteral("书名"));
    qint64 keptOwned = 0;  // the copies owned of the title written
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
    // Only lendings and returns have a name; a group the write left as it
    // was is marked once.
    const bool sameGroup = markGroupOf(before) == markGroupOf(after);
    for (const BookRecord* record : {&before, &after}) {
        if (record == &after && sameGroup) {
            continue;
        }
        if (record->contains(QStringLiteral("姓名")) &&
            !keepMarks(connection, markGroupOf(*record), touched)) {
            return ShelfResult::Failed;
        }
    }
    return ShelfResult::Ok;
}

std::optional<bool> othersCannotHold(data::数据库连接& connection, const QString& title,
                                     qint64 leaving) {
    const std::optional<Owned> owned = copiesOwned(connection, title);
    const std::optional<qint64> out = copiesOut(connection, title);
    if (!owned || !out) {
        return std::nullopt;
    }
    return owned->rows > 1 && *out > owned->copies - std::max<qint64>(leaving, 0);
}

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
           keepMarksWhere(connection, QStringLiteral("书名 = ?"), {to});
}

}  // namespace hv::library
