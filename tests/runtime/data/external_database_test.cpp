/*
 * Checks 外部数据库, which opens the program folder's database by path and password and gives query
 * results as integer handles. Static functions such as first, next, eof and text work on a handle
 * alone, so a result stays readable after the object closes, and closeQuery releases it. The
 * object also runs statements with bound values inside transactions it commits or rolls back.
 */
#include <gtest/gtest.h>

#include "runtime/data/external_database.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::data::外部数据库;

class ExternalDatabaseTest : public hv::test::ProgramFolderTest {};

TEST_F(ExternalDatabaseTest, OpensOnlyWithThePassword) {
    外部数据库 db;
    // Paths are written with backslashes; a wrong password and a missing file both fail.
    EXPECT_FALSE(db.open(folder() + QStringLiteral("\\data\\data.dll"), QStringLiteral("1234")));
    EXPECT_FALSE(db.open(folder() + QStringLiteral("\\data\\missing.dll"), password()));
    // The failed open on a missing file must not create it; the check uses forward slashes for the
    // same path.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/data/missing.dll")));
    EXPECT_FALSE(db.isOpen());
    // With nothing open, query() gives 0, the handle that stands for no result.
    EXPECT_EQ(db.query(QStringLiteral("select * from 用户管理")), 0);
    EXPECT_TRUE(db.open(folder() + QStringLiteral("\\data\\data.dll"), password()));
}

TEST_F(ExternalDatabaseTest, QueryHandlesWalkTheirRows) {
    外部数据库 db;
    ASSERT_TRUE(db.open(folder() + QStringLiteral("\\data\\data.dll"), password()));
    EXPECT_EQ(db.query(QStringLiteral("select * from 没有")), 0);
    // A query on a missing table also gives 0.
    const int handle = db.query(QStringLiteral("select * from 字典_性别"));
    ASSERT_NE(handle, 0);
    db.close();  // the result outlives the object that made it
    QStringList values;
    // The first() call on the handle lands on the first row, so bof() is then false.
    EXPECT_TRUE(外部数据库::first(handle));
    EXPECT_FALSE(外部数据库::bof(handle));
    for (; !外部数据库::eof(handle); 外部数据库::next(handle)) {
        values << 外部数据库::text(handle, QStringLiteral("性别"));
    }
    EXPECT_EQ(values, QStringList({"男", "女"}));
    外部数据库::closeQuery(handle);
    // After closeQuery the handle acts as an empty result: eof and bof are both true, and text is
    // empty.
    EXPECT_TRUE(外部数据库::eof(handle));
    EXPECT_TRUE(外部数据库::bof(handle));
    EXPECT_EQ(外部数据库::text(handle, QStringLiteral("性别")), QString());
    // Handle 0 has no rows to step to.
    EXPECT_FALSE(外部数据库::next(0));
}

TEST_F(ExternalDatabaseTest, TransactionsCommitOrRollBack) {
    外部数据库 db;
    ASSERT_TRUE(db.open(folder() + QStringLiteral("\\data\\data.dll"), password()));
    // The handle is closed after each count, so repeated counts leave no result open.
    const auto count = [&] {
        const int h = db.query(QStringLiteral("select count(*) from 字典_年份"));
        const QString n = 外部数据库::text(h, 0);
        外部数据库::closeQuery(h);
        return n.toInt();
    };
    const int before = count();
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(
        db.execute(QStringLiteral("insert into 字典_年份 values (?)"), {QStringLiteral("2031年")}));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(count(), before);
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(
        db.execute(QStringLiteral("insert into 字典_年份 values (?)"), {QStringLiteral("2031年")}));
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(count(), before + 1);
    // A statement on a missing table fails without an open transaction.
    EXPECT_FALSE(db.execute(QStringLiteral("insert into 没有 values (1)")));
    EXPECT_FALSE(db.commit());  // no transaction open
}

}  // namespace
