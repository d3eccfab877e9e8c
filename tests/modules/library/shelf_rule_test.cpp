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

class ShelfRuleTest : public hv::test::ProgramFolderTest {
  public:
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

    hv::data::数据库连接 db;
};

// A stock row: title, copies owned, on the shelf as stored.
struct Stock {
    QString title;
    QString owned;
    QString shelf;
};

// A lending or a return: title, name, copies, and a lending's mark as stored.
struct Lent {
    QString title;
    QString name;
    QString count;
    QString mark = {};
};

TEST_F(ShelfRuleTest, KeepsTheShelfCountsAndMarksOfTheTitlesAWriteTouched) {
    const BookRecord stockA = {{"书名", "甲"}};
    const BookRecord lendingA = {{"书名", "甲"}, {"姓名", "张三"}, {"数量", "1"}};
    const struct {
        const char* name;
        QList<Stock> stock;
        QList<Lent> lendings;
        QList<Lent> returns;
        BookRecord before;
        BookRecord after;
        ShelfResult result;
        QStringList shelf;  // 库存数量 of the stock rows by rowid
        QStringList marks;  // 是否已还 of the lendings by rowid
    } cases[] = {
        {"the rows added last carry the copies out; a group's first lendings are marked",
         {{"甲", "3", "9"}, {"甲", "2", "9"}},
         {{"甲", "张三", "1"}, {"甲", "张三", "1", "√"}, {"甲", "李四", "2"}},
         {{"甲", "张三", "1"}},
         {},
         lendingA,
         ShelfResult::Ok,
         {"2", "0"},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeProgramFolder();
        ASSERT_TRUE(db.open(databasePath(), password()));
        for (const Stock& row : c.stock) {
            ASSERT_TRUE(
                db.execute("insert into 图书库存管理 (书名, 数量, 库存数量) values (?, ?, ?)",
                           {row.title, row.owned, row.shelf}));
        }
        for (const Lent& row : c.lendings) {
            ASSERT_TRUE(db.execute(
                "insert into 图书借出管理 (书名, 姓名, 数量, 是否已还) values (?, ?, ?, ?)",
                {row.title, row.name, row.count,
                 row.mark.isEmpty() ? QVariant() : QVariant(row.mark)}));
        }
        for (const Lent& row : c.returns) {
            ASSERT_TRUE(db.execute("insert into 图书还入管理 (书名, 姓名, 数量) values (?, ?, ?)",
                                   {row.title, row.name, row.count}));
        }

        EXPECT_EQ(hv::library::keepShelfCounts(db, c.before, c.after), c.result);
        EXPECT_EQ(column("select 库存数量 from 图书库存管理 order by rowid"), c.shelf);
        EXPECT_EQ(column("select coalesce(是否已还, '') from 图书借出管理 order by rowid"),
                  c.marks);
        db.close();
    }
}

}  // namespace
