#pragma once

// The rule of the shelf count and its SQL, on a connection alone: no window
// takes part.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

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
    AboveStock,  // a lending or return claims more copies than its title owns
    Failed,      // the database refused a read or a write
};

// The rule of the shelf count, kept here and nowhere else. For every title,
// however many stock rows hold it, the rows' 库存数量 add up to the copies
// owned (the sum of their 数量) less those lent and not yet returned (its
// lendings' 数量 less its returns'), each row between 0 and its own 数量, the
// rows added last giving up their copies first; a title a record left that
// its other rows cannot hold answers NotStocked. A lending or return given a
// new 数量 or title claims no more copies than the title owns (AboveStock).
// In each group of lendings of one title, name and 数量, as many carry "√"
// (a return matched them) as the group has returns, at most all of them
// (keepMarks). Every write to the three tables applies it, in the write's
// transaction once the record is written, to the titles and groups of
// `before` (the record as it was; empty for an addition) and `after` (as
// written; empty for a delete); `touched` is the lending the write stands
// for (the lending written, or the one a return was made from), or -1.
// Anything but Ok leaves the rest unwritten: the caller rolls the write back.
ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after, qint64 touched = -1);

// Whether the stock rows of `title` other than one owning `leaving` copies
// cannot hold the title's copies out; nothing when it could not be read.
std::optional<bool> othersCannotHold(data::数据库连接& connection, const QString& title,
                                     qint64 leaving);

// A stock row renamed from `from` to `to` takes the title's lendings and
// returns with it when no other stock row holds `from` (which copies are
// out is then known); with `wholeTitle` the other stock rows of `from` are
// renamed too, and the lendings and returns with them. Marks stay where
// they are, a group that gained returns marking its first lendings. False
// when the database refused a read or a write.
bool carryTitleRename(data::数据库连接& connection, const QString& from, const QString& to,
                      bool wholeTitle);

// More copies returned than lent.
inline const QString kReturnAboveOwned =
    QStringLiteral("还入数量加库存数量不可能大于库存总数量！请检查输入的还入数量是否正确！");
// A lending or return of more copies than its title owns.
inline const QString kAboveStock =
    QStringLiteral("数量不能大于此书的库存总数量！请检查输入的数量是否正确！");

// A module's refusal of each result of the rule (stop icon).
struct ShelfRefusals {
    QString belowZero = {};
    QString notStocked = {};
    QString aboveOwned = {};
};

// What the lendings' corrections share with the rule.

inline const QString kQuantity = QStringLiteral("数量");

// The first value of a query's first row as a whole number: `none` when it
// has no row or the value is null (a sum of no rows), nothing when the query
// failed.
std::optional<qint64> firstNumber(data::数据库连接& connection, const QString& sql,
                                  const QVariantList& params, qint64 none = 0);

// The group of lendings a record belongs to: its title, name and 数量.
QVariantList markGroupOf(const BookRecord& record);

// The marks of one group of lendings follow its count of returns and stay
// where they are otherwise: only as many marks as the count requires are
// set or taken, from the lending `touched` first (when it is in the group),
// then set on the first unmarked lendings by rowid or taken from the last
// marked ones. False when the database refused a read or a write.
bool keepMarks(data::数据库连接& connection, const QVariantList& group, qint64 touched = -1);
// keepMarks for every group of lendings matching `where`.
bool keepMarksWhere(data::数据库连接& connection, const QString& where, const QVariantList& params);

}  // namespace hv::library
