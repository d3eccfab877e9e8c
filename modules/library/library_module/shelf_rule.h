#pragma once

// The rule of the shelf count and its SQL, on a connection alone: no window
// takes part.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

#include "runtime/data/connection.h"

namespace hv::library {

// The most copies a lending, a return or a stock row may hold.
constexpr qint64 kMostCopies = 99999;
// A quantity typed as a whole number from 1 to kMostCopies, or -1.
qint64 copiesOf(const QString& text);
// A stored count as a number: a whole number, else its whole part (0 for a
// text that names no number).
qint64 quantityOf(const QString& text);

inline const QString kBadQuantity = QStringLiteral("数量必须是大于0的整数！");
inline const QString kTooManyCopies =
    QStringLiteral("“数量”不能大于99999！请检查输入的数量是否正确！");
// The refusal of a quantity typed, or empty when it is one.
QString quantityRefusal(const QString& text);

// The program's own table of which lending each return gave back copies of:
// lending_number (图书借出管理.编号), return_number (图书还入管理.编号), copies.
inline const QString kReturnSources = QStringLiteral("return_sources");

// A record of the stock, the lendings or the returns: fields by name, as
// text.
using BookRecord = QHash<QString, QString>;

// What the rule of the shelf count found in a title a write touched.
enum class ShelfResult {
    Ok,
    BelowZero,          // more copies out than the title's stock rows own
    NotStocked,         // copies out of a title that has no stock row
    AboveOwned,         // more copies returned than lent
    ReturnedAboveLent,  // a borrower gave back more of a title than he has out
    AboveStock,         // a lending or return claims more copies than its title owns
    Failed,             // the database refused a read or a write
};

// The rule of the shelf count, kept here and nowhere else. For every title,
// however many stock rows hold it, the rows' 库存数量 add up to the copies
// owned (the sum of their 数量) less those lent and not yet returned (its
// lendings' 数量 less its returns'), each row between 0 and its own 数量, the
// rows added last giving up their copies first; a title a record left that
// its other rows cannot hold answers NotStocked. A lending or return given a
// new title, or more copies than before, claims no more copies than the
// title owns (AboveStock). Each borrower's returns of a title are given back
// from his lendings of it (settleAccount), and a lending carries "√" when
// all of it came back. Every write to the three tables applies it, in the
// write's transaction once the record is written, to the titles and
// borrowers of `before` (the record as it was; empty for an addition) and
// `after` (as written, with its "rowid" when it is a return made from a
// lending; empty for a delete); `madeFrom` is the rowid of the lending a
// return was made from, or -1. Anything but Ok leaves the rest unwritten:
// the caller rolls the write back.
ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after, qint64 madeFrom = -1);

// Whether the stock rows of `title` other than one owning `leaving` copies
// cannot hold the title's copies out; nothing when it could not be read.
std::optional<bool> othersCannotHold(data::数据库连接& connection, const QString& title,
                                     qint64 leaving);

// A stock row renamed from `from` to `to` takes the title's lendings and
// returns with it when no other stock row holds `from` (which copies are
// out is then known); with `wholeTitle` the other stock rows of `from` are
// renamed too, and the lendings and returns with them. Marks stay where
// they are. False when the database refused a read or a write.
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
    // A borrower giving back more than he has out; empty: aboveOwned.
    // Formatted with the borrower, the title and his copies out.
    QString returnedAboveLent = {};
};

// What the lendings' corrections share with the rule.

inline const QString kTitle = QStringLiteral("书名");
inline const QString kName = QStringLiteral("姓名");
inline const QString kQuantity = QStringLiteral("数量");

// The first value of a query's first row as a whole number: `none` when it
// has no row or the value is null (a sum of no rows), nothing when the query
// failed.
std::optional<qint64> firstNumber(data::数据库连接& connection, const QString& sql,
                                  const QVariantList& params, qint64 none = 0);

// A borrower's lendings and returns of one title, and which copies of
// which lending each return gave back: the links kept in kReturnSources
// first, then the return made from a lending (`madeFrom`) from it, then
// every other copy as the oldest rule had it (a lending of the same 数量
// nothing came back from, one already marked first), then a lending with
// as many copies out, then the lendings in stored order. `unmatched` is the
// copies returned beyond those lent.
struct Account {
    struct Lending {
        qint64 rowid = 0;
        qint64 number = 0;
        bool numbered = false;  // its 编号 is its own: links can name it
        qint64 copies = 0;
        qint64 returned = 0;
        QString mark = {};
    };
    struct Return {
        qint64 rowid = 0;
        qint64 number = 0;
        bool numbered = false;
        qint64 copies = 0;
        qint64 given = 0;  // copies matched to lendings
    };
    struct Link {
        int lending = 0;  // indexes into lendings and returns
        int returned = 0;
        qint64 copies = 0;
    };
    QList<Lending> lendings;
    QList<Return> returns;
    QList<Link> links;
    QList<qint64> storedLinks;  // the rowids of the kept links read
    qint64 unmatched = 0;

    // The copies of lendings[lending] the returns gave back wholly from it
    // (`own`) and those returns that gave back from others too (`shared`).
    QList<int> returnsOf(int lending, bool own) const;
    int lendingAt(qint64 rowid) const;
};

// The account of `name` for `title`; `written` is the rowid of a return
// made from the lending `madeFrom` (or -1). Nothing when a read failed.
std::optional<Account> readAccount(data::数据库连接& connection, const QString& title,
                                   const QString& name, qint64 written = -1, qint64 madeFrom = -1);

// Keeps a borrower's account of a title: its links as readAccount matched
// them, and "√" on exactly the lendings all of whose copies came back.
// ReturnedAboveLent when he gave back more than he borrowed.
ShelfResult settleAccount(data::数据库连接& connection, const QString& title, const QString& name,
                          qint64 written = -1, qint64 madeFrom = -1);
// settleAccount for every borrower's title of the lendings and returns
// matching `where`. False when the database refused a read or a write.
bool settleAccountsWhere(data::数据库连接& connection, const QString& where,
                         const QVariantList& params);

// The copies of a lending not yet returned, by its 编号 and 数量.
qint64 copiesStillOut(data::数据库连接& connection, const QString& number, const QString& quantity);

}  // namespace hv::library
