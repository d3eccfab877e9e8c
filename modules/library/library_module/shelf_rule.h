#pragma once

// The rule of the shelf count and its SQL, on a connection alone: no window
// takes part.

#include <QHash>
#include <QString>
#include <QVariantList>

#include "runtime/data/connection.h"

namespace hv::library {

// A quantity typed as a whole number greater than 0, or -1.
qint64 copiesOf(const QString& text);
// A stored count as a number: a whole number, else its whole part (0 for a
// text that names no number).
qint64 quantityOf(const QString& text);

inline const QString kBadQuantity = QStringLiteral("数量必须是大于0的整数！");

// A record of the stock, the lendings or the returns: fields by name, as
// text.
using BookRecord = QHash<QString, QString>;

// What the rule of the shelf count found in a title a write touched.
enum class ShelfResult {
    Ok,
    BelowZero,   // more copies out than the title's stock rows own
    NotStocked,  // copies out of a title that has no stock row
    AboveOwned,  // more copies returned than lent
    Failed,      // the database refused a write
};

// The rule of the shelf count, kept here and nowhere else. For every title,
// however many stock rows hold it, the rows' 库存数量 add up to the copies
// owned (the sum of their 数量) less those lent and not yet returned (its
// lendings' 数量 less its returns'), each row between 0 and its own 数量, the
// rows added last giving up their copies first; a title a record left that
// its other rows cannot hold answers NotStocked. In each group of lendings of
// one title, name and 数量, the first
// ones, as many as the group has returns, carry "√" (a return matched them)
// and the others none. Every write to the three tables applies it, in the
// write's transaction once the record is written, to the titles and groups
// of `before` (the record as it was; empty for an addition) and `after` (as
// written; empty for a delete). Anything but Ok leaves the rest unwritten:
// the caller rolls the write back.
ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after);

// A stock row renamed from `from` to `to` takes the title's lendings and
// returns with it when no other stock row holds `from` (which copies are
// out is then known); their marks are worked out again under `to`. False
// when the database refused a write.
bool carryTitleRename(data::数据库连接& connection, const QString& from, const QString& to);

// More copies returned than lent.
inline const QString kReturnAboveOwned =
    QStringLiteral("还入数量加库存数量不可能大于库存总数量！请检查输入的还入数量是否正确！");

// A module's refusal of each result of the rule (stop icon).
struct ShelfRefusals {
    QString belowZero = {};
    QString notStocked = {};
    QString aboveOwned = {};
};

// What the lendings' corrections share with the rule.

inline const QString kQuantity = QStringLiteral("数量");

// The first value of a query's first row as a whole number, or `none`.
qint64 firstNumber(data::数据库连接& connection, const QString& sql, const QVariantList& params,
                   qint64 none = 0);

// The group of lendings a record belongs to: its title, name and 数量.
QVariantList markGroupOf(const BookRecord& record);

// The lendings matching `where`: in each group of one title, name and 数量,
// the first ones, as many as the group's returns, marked.
bool keepMarksWhere(data::数据库连接& connection, const QString& where, const QVariantList& params);

}  // namespace hv::library
