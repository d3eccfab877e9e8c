// The rule of the shelf count on a bare connection: no window, the three
// tables of a fresh database, a few rows.

#include <gtest/gtest.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "modules/library/library_module/shelf_rule.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::library::BookRecord;
using hv::library::ShelfResult;

// A stock row: title, copies owned, on the shelf as stored.
struct Stock {
    // Every count is kept as text and bound as it stands, so a case can store a value no sum can
    // hold, as the failing-sum case does with two returns of the largest 64-bit integer.
    QString title;
    QString owned;
    QString shelf;
};

// A lending or a return: title, name, copies, and a lending's mark as stored.
struct Lent {
    QString title;
    QString name;
    QString count;
    // Left empty, the mark is stored as NULL rather than as an empty string (see fill), and reads
    // back as an empty string only through the coalesce in the mark queries.
    QString mark = {};
};

// One db connection serves every case of a test: fill opens it on a freshly made program folder,
// and each loop pass closes it before the next fill.
class ShelfRuleTest : public hv::test::ProgramFolderTest {
  public:
    // Reads the first column of every row as text; a failed open is reported with its SQL but does
    // not stop the test.
    QStringList column(const QString& sql) {
        hv::data::记录集 records;
        records.bind(db);
        EXPECT_TRUE(records.open(sql, hv::data::OpenKind::Sql)) << sql.toStdString();
        QStringList texts;
        for (; !records.eof(); records.next()) {
            texts << records.text(0);
        }
        return texts;
    }

    // A fresh database holding these rows.
    void fill(const QList<Stock>& stock, const QList<Lent>& lendings, const QList<Lent>& returns);

    hv::data::数据库连接 db;
};

// makeProgramFolder comes first, so each call starts from the fresh database with its three
// tables; rows then go in list by list and in order, which is the rowid order the expectations
// read back.
void ShelfRuleTest::fill(const QList<Stock>& stock, const QList<Lent>& lendings,
                         const QList<Lent>& returns) {
    makeProgramFolder();
    // An ASSERT here returns from fill alone, so the calling case carries on, though the failure
    // is still recorded as fatal.
    ASSERT_TRUE(db.open(databasePath(), password()));
    for (const Stock& row : stock) {
        ASSERT_TRUE(db.execute("insert into 图书库存管理 (书名, 数量, 库存数量) values (?, ?, ?)",
                               {row.title, row.owned, row.shelf}));
    }
    for (const Lent& row : lendings) {
        ASSERT_TRUE(
            db.execute("insert into 图书借出管理 (书名, 姓名, 数量, 是否已还) values (?, ?, ?, ?)",
                       {row.title, row.name, row.count,
                        row.mark.isEmpty() ? QVariant() : QVariant(row.mark)}));
    }
    for (const Lent& row : returns) {
        ASSERT_TRUE(db.execute("insert into 图书还入管理 (书名, 姓名, 数量) values (?, ?, ?)",
                               {row.title, row.name, row.count}));
    }
}

TEST_F(ShelfRuleTest, KeepsTheShelfCountsAndMarksOfTheTitlesAWriteTouched) {
    const BookRecord stockA = {{"书名", "甲"}};
    const BookRecord lendingA = {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "1"}};
    // Each case describes one write by its before and after records: an empty before stands for a
    // row just added, and an empty after for a row deleted. shelf and marks give the state
    // expected afterwards, including when the rule refuses the write.
    const struct {
        const char* name;
        QList<Stock> stock;
        QList<Lent> lendings;
        QList<Lent> returns;
        BookRecord before;
        BookRecord after;
        ShelfResult result;
        QStringList shelf;       // 库存数量 of the stock rows by rowid
        QStringList marks;       // 是否已还 of the lendings by rowid
        qint64 madeFrom = -1;    // the lending the return `after` was made from
        QString elsewhere = {};  // run once the rows are in
    } cases[] = {
        {"the rows added last carry the copies out; marks stay where they are",
         {{"甲", "3", "9"}, {"甲", "2", "9"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1", "√"}, {"甲", "李四", "2"}},
         {{"甲", "张三", "1"}},
         {},
         lendingA,
         ShelfResult::Ok,
         {"2", "0"},
         {"", "√", ""}},
        {"a new return marks the lending it was made from",
         {{"甲", "3", "0"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1", "√"}, {"甲", "张三", "1"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1"}},
         {},
         {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "1"}, {"rowid", "2"}},
         ShelfResult::Ok,
         {"2"},
         {"", "√", "√"},
         3},
        {"a return typed by hand marks the first lending left",
         {{"甲", "3", "0"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1", "√"}, {"甲", "张三", "1"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1"}},
         {},
         lendingA,
         ShelfResult::Ok,
         {"2"},
         {"√", "√", ""}},
        {"a deleted return takes the last mark, and clears a stray one",
         {{"甲", "3", "0"}},
         {{"甲", "张三", "1", "√"}, {"甲", "张三", "1", "是"}, {"甲", "张三", "1", "√"}},
         {{"甲", "张三", "1"}},
         lendingA,
         {},
         ShelfResult::Ok,
         {"1"},
         {"√", "", ""}},
        {"a renamed row counts its old title and its new one",
         {{"甲", "2", "0"}, {"乙", "2", "9"}},
         {{"乙", "王五", "1"}},
         {},
         stockA,
         {{"书名", "乙"}},
         ShelfResult::Ok,
         {"2", "1"},
         {""}},
        {"more copies out than owned",
         {{"甲", "1", "1"}},
         {{"甲", "张三", "2"}},
         {},
         {},
         stockA,
         ShelfResult::BelowZero,
         {"1"},
         {""}},
        {"a deleted row leaves too few copies for those out",
         {{"甲", "1", "1"}},
         {{"甲", "张三", "2"}},
         {},
         stockA,
         {},
         ShelfResult::NotStocked,
         {"1"},
         {""}},
        {"copies out of a title with no stock row",
         {},
         {{"甲", "张三", "1"}},
         {},
         {},
         lendingA,
         ShelfResult::NotStocked,
         {},
         {""}},
        {"more returned than lent",
         {{"甲", "2", "2"}},
         {{"甲", "张三", "1"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1"}},
         {},
         {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "1"}},
         ShelfResult::AboveOwned,
         {"2"},
         {""}},
        {"copies given back one by one bring a lending back whole",
         {{"甲", "3", "1"}},
         {{"甲", "张三", "2"}, {"甲", "李四", "1"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1"}},
         {},
         lendingA,
         ShelfResult::Ok,
         {"2"},
         {"√", ""}},
        {"a borrower gives back more than he has out, the title does not",
         {{"甲", "3", "0"}},
         {{"甲", "张三", "2"}, {"甲", "李四", "1"}},
         {{"甲", "张三", "3"}},
         {},
         lendingA,
         ShelfResult::ReturnedAboveLent,
         {"3"},
         {"√", ""}},
        {"a returned lending given more copies than its title owns",
         {{"甲", "2", "2"}},
         {{"甲", "张三", "9", "√"}},
         {{"甲", "张三", "9"}},
         {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "2"}},
         {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "9"}},
         ShelfResult::AboveStock,
         {"2"},
         {"√"}},
        {"a sum of returns that fails",
         {{"甲", "5", "5"}},
         {{"甲", "张三", "1"}},
         {{"甲", "李四", "9223372036854775807"}, {"甲", "李四", "9223372036854775807"}},
         {},
         lendingA,
         ShelfResult::Failed,
         {"5"},
         {""}},
        {"a table that cannot be read",
         {{"甲", "5", "5"}},
         {{"甲", "张三", "1"}},
         {},
         {},
         lendingA,
         ShelfResult::Failed,
         {"5"},
         {},
         -1,
         "drop table 图书借出管理"},
    };
    // Worked through the first case: 甲 owns 3 + 2 = 5 copies, and 1 + 1 + 2 are lent, the marked
    // lending included. With 1 returned, 3 are out. The last stock row takes 2 of them and shows
    // 0, and the first takes the remaining 1 and shows 3 − 1 = 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.stock, c.lendings, c.returns);
        // Run after the rows are in, so it can take away a table the rows were written to.
        if (!c.elsewhere.isEmpty()) {
            ASSERT_TRUE(db.execute(c.elsewhere));
        }

        // In every case that does not return Ok, except ReturnedAboveLent, the expected shelf
        // equals what fill stored, so a refused write leaves the counts as they were. With
        // ReturnedAboveLent the count is still rewritten: 3 lent less 3 returned puts all 3 back
        // on the shelf, and 张三's lending is marked.
        EXPECT_EQ(hv::library::keepShelfCounts(db, c.before, c.after, c.madeFrom), c.result);
        EXPECT_EQ(column("select 库存数量 from 图书库存管理 order by rowid"), c.shelf);
        // When elsewhere has dropped the lendings table there are no marks to read, so that case
        // checks the shelf only.
        if (c.elsewhere.isEmpty()) {
            EXPECT_EQ(column("select coalesce(是否已还, '') from 图书借出管理 order by rowid"),
                      c.marks);
        }
        db.close();
    }
}

// A stock row renamed: the title's lendings and returns follow it when no
// other row holds the old title, or when the title is renamed as a whole;
// their marks stay where they are.
TEST_F(ShelfRuleTest, ARenamedTitleTakesItsLendingsAndReturnsWithIt) {
    // Each case asks carryTitleRename to move the other tables along after the stock rename.
    // carried is what the call must return, and rows is what the 书名 columns must read afterwards.
    const struct {
        const char* name;
        QList<Stock> stock;  // as after the first row's rename from 甲 to 乙
        bool wholeTitle;
        bool carried;
        QStringList rows;  // 书名 of the stock, the lendings and the returns
        QString elsewhere = {};
    } cases[] = {
        {"the title's only row", {{"乙", "2", "1"}}, false, true, {"乙", "乙", "乙", "乙"}},
        {"another row holds the title",
         {{"乙", "2", "1"}, {"甲", "1", "1"}},
         false,
         true,
         {"乙", "甲", "甲", "甲", "甲"}},
        {"renamed as a whole",
         {{"乙", "2", "1"}, {"甲", "1", "1"}},
         true,
         true,
         {"乙", "乙", "乙", "乙", "乙"}},
        {"the stock cannot be read",
         {{"乙", "2", "1"}},
         false,
         false,
         {"甲", "甲", "甲"},
         "alter table 图书库存管理 rename to 别的表"},
    };
    // In the second case another stock row still holds 甲, so the lendings and the return keep 甲
    // although the call reports true; only a whole-title rename moves them then.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two lendings, one marked and one not, and one return of 甲 go in for every case.
        fill(c.stock, {{"甲", "张三", "1", "√"}, {"甲", "张三", "1"}}, {{"甲", "张三", "1"}});
        if (!c.elsewhere.isEmpty()) {
            ASSERT_TRUE(db.execute(c.elsewhere));
        }
        EXPECT_EQ(hv::library::carryTitleRename(db, "甲", "乙", c.wholeTitle), c.carried);
        // With the stock table renamed away its select would fail, so only the lendings and
        // returns are read; they still hold 甲, since nothing was carried.
        const QString stock =
            c.elsewhere.isEmpty() ? "select 书名 from 图书库存管理 union all " : QString();
        EXPECT_EQ(
            column(stock + "select 书名 from 图书借出管理 union all select 书名 from 图书还入管理"),
            c.rows);
        // The marks stay as stored in all four cases, the whole-title rename and the failed one
        // included.
        EXPECT_EQ(column("select coalesce(是否已还, '') from 图书借出管理 order by rowid"),
                  QStringList({"√", ""}));
        db.close();
    }
}

}  // namespace
