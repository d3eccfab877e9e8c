#include "modules/library/library_module/shelf_rule.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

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

qint64 firstNumber(data::数据库连接& connection, const QString& sql, const QVariantList& params,
                   qint64 none) {
    data::记录集 records;
    records.bind(connection);
    if (!records.open(sql, data::OpenKind::Sql, params) || !records.hasRecord() ||
        records.isNull(0)) {
        return none;
    }
    return records.integer(0);
}

QVariantList markGroupOf(const BookRecord& record) {
    return {record.value(QStringLiteral("书名")), record.value(QStringLiteral("姓名")),
            record.value(kQuantity)};
}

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

namespace {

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

}  // namespace hv::library
