/*
 * Exercises the data layer against the fixture's password-protected database file: transactions,
 * error texts, compact copies, table rebuild, rename and row append. Each test opens `live` on the
 * fixture file in `SetUp` and reads results back through `column`, which collects the first column
 * of a query. Copies go to `outside()` so they never sit in the program folder. Several tests
 * check that a failure leaves both the live file and any target untouched, and that `lastError`
 * carries a fixed message or the engine's own text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include "runtime/data/catalog.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/data/transaction.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::data::OpenKind;
using hv::data::Transaction;
using hv::data::数据库连接;
using hv::data::记录集;

const QString kDeposits = QStringLiteral("存款管理");
const QString kPoints = QStringLiteral("小组管理_聚会点");

// Every test relies on the fixture's `databasePath()`, `password()`, `folder()` and `outside()`,
// and on `live` being open before its body runs.
class CatalogTest : public hv::test::ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(live.open(databasePath(), password()));
    }

    QString copyPath() const { return outside() + QStringLiteral("/copy.dll"); }

    // The first column of every row of a query on `connection`, as text.
    static QStringList column(数据库连接& connection, const QString& sql) {
        // If the query does not open, the failure is recorded and an empty list comes back, so the
        // calling comparison also fails.
        记录集 rows;
        rows.bind(connection);
        EXPECT_TRUE(rows.open(sql, OpenKind::Sql)) << sql.toStdString();
        QStringList found;
        for (; !rows.eof(); rows.next()) {
            found << rows.text(0);
        }
        return found;
    }

    // The amount is bound as the text `1200.50`; the append test shows it reads back unchanged.
    void addDeposit(数据库连接& connection, const QString& bank, const QDate& day) {
        ASSERT_TRUE(connection.execute(
            QStringLiteral("insert into 存款管理 (存款银行, 存款日期, 存入金额) values (?, ?, ?)"),
            {bank, day, QStringLiteral("1200.50")}));
    }

    数据库连接 live;
};

// A transaction begun inside another only undoes its own writes when left, and the outer one
// commits only once; `丁` vanishes because `dropped` is destroyed uncommitted, leaving `甲` and `丙`.
TEST_F(CatalogTest, TransactionsCommitNestAndRollBackWhenLeft) {
    {
        Transaction outer(live);
        ASSERT_TRUE(outer.active());
        addDeposit(live, "甲", QDate(2020, 1, 1));
        {
            Transaction inner(live);
            addDeposit(live, "乙", QDate(2020, 1, 2));
        }  // left without commit: only the inner write goes
        Transaction kept(live);
        addDeposit(live, "丙", QDate(2020, 1, 3));
        EXPECT_TRUE(kept.commit());
        EXPECT_FALSE(kept.active());
        EXPECT_TRUE(outer.commit());
        EXPECT_FALSE(outer.commit());
    }
    {
        Transaction dropped(live);
        addDeposit(live, "丁", QDate(2020, 1, 4));
    }
    EXPECT_EQ(column(live, "select 存款银行 from 存款管理"), QStringList({"甲", "丙"}));

    数据库连接 closed;
    // A transaction on a connection that never opened stays inactive, cannot commit and leaves a
    // reason in `lastError`.
    Transaction none(closed);
    EXPECT_FALSE(none.active());
    EXPECT_FALSE(none.commit());
    EXPECT_FALSE(closed.lastError().isEmpty());
}

// An exclusive transaction takes the file's lock at once. While another
// connection (here the file under a second name) holds the file, it does not
// begin and says so after a bounded wait; otherwise it commits and rolls back
// as any transaction does, and one inside another joins it.
TEST_F(CatalogTest, ExclusiveTransactionsLockAtOnceOrSayTheFileIsBusy) {
    // A hard link gives the same file a second path, so `other` holds the very file `live` uses
    // while looking like a different database.
    const QString secondName = folder() + QStringLiteral("/data/second.dll");
    ASSERT_EQ(::link(QFile::encodeName(databasePath()).constData(),
                     QFile::encodeName(secondName).constData()),
              0);
    数据库连接 other;
    ASSERT_TRUE(other.open(secondName, password()));
    ASSERT_TRUE(other.execute("begin exclusive"));
    {
        Transaction refused(live, hv::data::TransactionLock::Exclusive);
        EXPECT_FALSE(refused.active());
        EXPECT_EQ(live.lastError(), QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
    }
    ASSERT_TRUE(other.execute("rollback"));
    other.close();

    {
        Transaction kept(live, hv::data::TransactionLock::Exclusive);
        ASSERT_TRUE(kept.active());
        addDeposit(live, "甲", QDate(2020, 1, 1));
        {
            // The inner exclusive transaction joins `kept`, yet leaving it uncommitted still
            // undoes `乙`; with `丙` dropped as well, only `甲` remains.
            Transaction inner(live, hv::data::TransactionLock::Exclusive);
            ASSERT_TRUE(inner.active());
            addDeposit(live, "乙", QDate(2020, 1, 2));
        }
        EXPECT_TRUE(kept.commit());
    }
    {
        Transaction dropped(live, hv::data::TransactionLock::Exclusive);
        addDeposit(live, "丙", QDate(2020, 1, 3));
    }
    EXPECT_EQ(column(live, "select 存款银行 from 存款管理"), QStringList{"甲"});
    // The file is free again.
    ASSERT_TRUE(other.open(secondName, password()));
    // Seeing the one row through the second name shows the commit reached the shared file.
    EXPECT_EQ(column(other, "select count(*) from 存款管理"), QStringList{"1"});
}

TEST_F(CatalogTest, FailuresSayWhyAndSuccessesClearIt) {
    数据库连接 connection;
    const struct {
        const char* file;
        const char* password;
        const char* error;
    } opens[] = {
        {"/no/such/file.dll", nullptr, "数据库文件不存在：/no/such/file.dll"},
        {nullptr, "wrong", "数据库的密码不对，文件打不开："},
    };
    for (const auto& o : opens) {
        // With no file given, the fixture database is opened with a wrong password, and the
        // expected message ends with that file's path.
        const QString file = o.file ? QString::fromUtf8(o.file) : databasePath();
        EXPECT_FALSE(
            connection.open(file, o.password ? QString::fromUtf8(o.password) : password()));
        EXPECT_EQ(connection.lastError(), QString::fromUtf8(o.error) + (o.file ? QString() : file));
    }
    const struct {
        const char* sql;
        const char* error;  // the engine's own text where empty
    } statements[] = {
        {"insert into 没有这个表 values (1)", ""},
        {"insert into 小组管理_聚会点 (编号) values ('一')", ""},
        {"select 1; select 2", "一次只能执行一条语句！"},
        {"select * from 小组管理_聚会点 where 成立日期 = #2009-2-30#",
         "语句中的日期不是有效日期！"},
    };
    for (const auto& c : statements) {
        EXPECT_FALSE(live.execute(QString::fromUtf8(c.sql))) << c.sql;
        if (*c.error != '\0') {
            EXPECT_EQ(live.lastError(), QString::fromUtf8(c.error));
        } else {
            EXPECT_FALSE(live.lastError().isEmpty()) << c.sql;
        }
    }
    // A successful statement empties `lastError` left by the failures before it.
    EXPECT_TRUE(live.execute("select 1"));
    EXPECT_EQ(live.lastError(), QString());

    记录集 records;
    records.bind(live);
    EXPECT_FALSE(records.open("没有这个表", OpenKind::Table));
    EXPECT_TRUE(records.lastError().contains("没有这个表")) << records.lastError().toStdString();
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    EXPECT_EQ(records.lastError(), QString());
    // A pending record whose field cannot hold the given text fails only at `update`, naming that
    // field.
    ASSERT_TRUE(records.add());
    records.setText("编号", "十二");
    EXPECT_FALSE(records.update());
    EXPECT_EQ(records.lastError(), QStringLiteral("字段“编号”不能存入这个值！"));
}

TEST_F(CatalogTest, CompactCopyIsAPrivateSnapshotWithTheSamePassword) {
    // The length is given explicitly so the embedded NUL and the high byte stay in the blob.
    const QByteArray photo("\x89PNG\0\x01\xff", 7);
    ASSERT_TRUE(live.execute(
        "insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (1, '甲', ?)", {photo}));
    addDeposit(live, "甲", QDate(2021, 2, 3));
    // An open record set with a write pending, and a transaction not yet
    // committed: neither shows in the copy, and neither stops it.
    记录集 writing;
    writing.bind(live);
    ASSERT_TRUE(writing.open(kDeposits, OpenKind::Table));
    ASSERT_TRUE(writing.add());
    writing.setText("存款银行", "未存");
    Transaction open(live);
    addDeposit(live, "未交", QDate(2021, 2, 4));

    // The copy runs while a record set has an unsaved row and a transaction is open; afterwards
    // both must still complete on `live`.
    QString error;
    ASSERT_TRUE(hv::data::数据库_压缩到文件(databasePath(), password(), copyPath(), &error))
        << error.toStdString();
    EXPECT_TRUE(open.commit());
    EXPECT_TRUE(writing.update());

    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(copyPath()).constData(), &made), 0);
    // The copy must be readable and writable by its owner alone.
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    数据库连接 copy;
    EXPECT_FALSE(copy.open(copyPath(), "wrong"));
    ASSERT_TRUE(copy.open(copyPath(), password()));
    // Only the committed deposit appears, with its date stored as ISO text and its counter as an
    // integer.
    EXPECT_EQ(
        column(copy, "select 存款银行 || '/' || 存款日期 || '/' || typeof(存款编号) from 存款管理"),
        QStringList{"甲/2021-02-03/integer"});
    记录集 believer;
    believer.bind(copy);
    ASSERT_TRUE(believer.open("人员管理_信徒人员管理", OpenKind::Table));
    EXPECT_EQ(believer.bytes("照片"), photo);
    QString problem;
    EXPECT_TRUE(hv::data::checkIntegrity(copy, &problem)) << problem.toStdString();
    // Both schemas are read in name order, so the copy must keep every table, index and trigger
    // definition word for word.
    EXPECT_EQ(column(copy, "select sql from sqlite_master order by name"),
              column(live, "select sql from sqlite_master order by name"));

    // An existing target is never written; a wrong password leaves nothing.
    copy.close();
    QFile existing(copyPath());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    const QByteArray before = existing.readAll();
    existing.close();
    // The copy refuses a target that already exists, and the file's bytes are compared before and
    // after to prove it was not touched.
    EXPECT_FALSE(hv::data::数据库_压缩到文件(databasePath(), password(), copyPath()));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), before);
    const QString other = outside() + QStringLiteral("/other.dll");
    EXPECT_FALSE(hv::data::数据库_压缩到文件(databasePath(), "wrong", other, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(other));
}

// A copy (a backup) killed at any moment leaves nothing beside the live
// file, or a whole copy: never a part of one, nor a journal; one stopped by
// its caller leaves nothing.
TEST_F(CatalogTest, ACopyKilledAtAnyMomentLeavesNothingOrAWholeCopy) {
    // The rows go in inside one explicit transaction; 4000 rows with 8 KiB photos make a file
    // large enough that a copy takes measurable time.
    ASSERT_TRUE(live.execute("BEGIN"));
    const QByteArray photo(8 * 1024, 'p');
    for (int n = 1; n <= 4000; ++n) {
        ASSERT_TRUE(
            live.execute("insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (?, ?, ?)",
                         {n, QStringLiteral("信徒%1").arg(n), photo}));
    }
    ASSERT_TRUE(live.execute("COMMIT"));
    const QString folder = outside() + QStringLiteral("/copies");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/2026-12-15_10-00-00.dll");
    QElapsedTimer once;
    once.start();
    ASSERT_TRUE(hv::data::数据库_压缩到文件(databasePath(), password(), target));
    // The timed copy, at least 1 ms, bounds the kill delays: if it took 200 ms, each later round
    // waits a random 0 to 300 ms, before, during or after the child's copy.
    const int took = static_cast<int>(std::max<qint64>(once.elapsed(), 1));
    ASSERT_TRUE(QFile::remove(target));

    int whole = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Each round copies in a forked child, which ends through `_exit` so it reports only the
        // copy's result; the parent kills it and reaps it with `waitpid` before looking at the
        // folder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(hv::data::数据库_压缩到文件(databasePath(), password(), target) ? 0 : 1);
        }
        // At once, part way, or after it ended.
        const int wait = round == 0 ? 0 : QRandomGenerator::global()->bounded(took * 3 / 2 + 1);
        ::usleep(static_cast<useconds_t>(wait) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Hidden and system entries are listed too, so any journal or temporary file left by the
        // killed copy would show up here.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System);
        if (left.isEmpty()) {
            continue;
        }
        // Anything left must be exactly the target, and it is then checked as a whole copy: all
        // 4000 rows and a clean integrity check.
        ASSERT_EQ(left, QStringList{"2026-12-15_10-00-00.dll"});
        数据库连接 copy;
        ASSERT_TRUE(copy.open(target, password()));
        EXPECT_EQ(column(copy, "select count(*) from 人员管理_信徒人员管理"), QStringList{"4000"});
        QString problem;
        EXPECT_TRUE(hv::data::checkIntegrity(copy, &problem)) << problem.toStdString();
        copy.close();
        ASSERT_TRUE(QFile::remove(target));
        ++whole;
    }
    EXPECT_LT(whole, 12);  // the first round, at least, was stopped part way

    // Stopped by the user part way (the backup's 取消): nothing either.
    int asked = 0;
    // The callback answers true twice and false on its third call, which must stop the copy,
    // return false and leave the folder empty.
    EXPECT_FALSE(hv::data::数据库_压缩到文件(databasePath(), password(), target, nullptr,
                                             [&asked] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(CatalogTest, RebuildEmptiesATableAndKeepsItsDefinition) {
    // The query covers every schema row whose `tbl_name` is the table, so indexes and triggers
    // must survive the rebuild as well as the table itself.
    const QString schema = QStringLiteral(
        "select type || ':' || name || ':' || sql from sqlite_master where tbl_name = '%1' "
        "order by name");
    for (const QString& table : {kDeposits, kPoints}) {
        const QStringList definition = column(live, schema.arg(table));
        if (table == kDeposits) {
            addDeposit(live, "甲", QDate(2020, 5, 6));
            addDeposit(live, "乙", QDate(2020, 5, 7));
        } else {
            ASSERT_TRUE(live.execute("insert into 小组管理_聚会点 (编号) values (7)"));
        }
        记录集 before;
        before.bind(live);
        ASSERT_TRUE(before.open(table, OpenKind::Table));
        ASSERT_TRUE(before.hasRecord());

        ASSERT_TRUE(hv::data::数据库_重建空表(live, table)) << live.lastError().toStdString();
        EXPECT_EQ(column(live, "select count(*) from " + table), QStringList{"0"});
        EXPECT_EQ(column(live, schema.arg(table)), definition);
        // A set opened before no longer addresses rows of the new table.
        EXPECT_FALSE(before.hasRecord());
        EXPECT_FALSE(before.setText(0, "1"));
        EXPECT_FALSE(before.add());
    }
    addDeposit(live, "丙", QDate(2020, 5, 8));
    // The new deposit is numbered 1, so the rebuilt table's counter starts over.
    EXPECT_EQ(column(live, "select 存款编号 from 存款管理"), QStringList{"1"});
    // The rebuilt table still rejects a non-integer number and an impossible date, and no table
    // named with `副本` is left behind.
    EXPECT_FALSE(live.execute("insert into 小组管理_聚会点 (编号) values ('七')"));
    EXPECT_FALSE(live.execute("insert into 小组管理_聚会点 (成立日期) values ('2020-13-01')"));
    EXPECT_EQ(column(live, "select count(*) from sqlite_master where name like '%副本%'"),
              QStringList{"0"});

    EXPECT_FALSE(hv::data::数据库_重建空表(live, "没有这个表"));
    EXPECT_EQ(live.lastError(), QStringLiteral("数据表“没有这个表”不存在！"));
    数据库连接 closed;
    EXPECT_FALSE(hv::data::数据库_重建空表(closed, kPoints));
}

TEST_F(CatalogTest, RenameAnswersWithTheCatalogueTexts) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* answer;
    } cases[] = {
        {nullptr, "字典_年份", "字典_年度", "修改成功！"},
        {nullptr, "字典_年份", "字典_别名", "错误：数据表不存在！"},
        {"/no/such.dll", "字典_性别", "字典_别名", "错误：数据库打开失败！"},
    };
    // The cases run in order: once the first renames `字典_年份`, the second finds no such table.
    for (const auto& c : cases) {
        const QString file = c.file ? QString::fromUtf8(c.file) : databasePath();
        EXPECT_EQ(hv::data::数据库_表改名(file, password(), c.from, c.to),
                  QString::fromUtf8(c.answer))
            << c.from;
    }
    // Renaming onto a name that already exists answers with a text beginning `错误：`.
    EXPECT_TRUE(hv::data::数据库_表改名(databasePath(), password(), "字典_性别", "字典_学历")
                    .startsWith("错误："));
    QStringList tables;
    ASSERT_TRUE(hv::data::数据库_取表名列表(databasePath(), password(), &tables));
    EXPECT_TRUE(tables.contains("字典_年度"));
    EXPECT_FALSE(tables.contains("字典_年份"));
}

TEST_F(CatalogTest, AppendCopiesEveryRowWithItsTypesOrNone) {
    const QByteArray photo = QByteArray(5000, '\0') + QByteArray("\xff\xd8 tail", 7);
    ASSERT_TRUE(
        live.execute("insert into 人员管理_信徒人员管理 (编号, 姓名, 受洗时间, 照片) values "
                     "(3, '甲', '2001-2-3', ?)",
                     {photo}));
    addDeposit(live, "甲", QDate(2019, 1, 2));
    addDeposit(live, "乙", QDate(2019, 1, 3));
    // The source is a compact copy of `live`, so it starts with the same rows and schema.
    ASSERT_TRUE(hv::data::数据库_压缩到文件(databasePath(), password(), copyPath()));
    数据库连接 source;
    ASSERT_TRUE(source.open(copyPath(), password()));

    // Appended next to what is there: the counters already held are numbered anew.
    ASSERT_TRUE(hv::data::appendTableRows(live, source, kDeposits))
        << live.lastError().toStdString();
    EXPECT_EQ(column(live,
                     "select 存款编号 || '/' || 存款银行 || '/' || 存款日期 || '/' || "
                     "typeof(存款编号) || '/' || 存入金额 from 存款管理"),
              QStringList({"1/甲/2019-01-02/integer/1200.50", "2/乙/2019-01-03/integer/1200.50",
                           "3/甲/2019-01-02/integer/1200.50", "4/乙/2019-01-03/integer/1200.50"}));
    // The table is emptied first so that the appended row's `编号` 3 does not meet the live row with
    // the same number.
    ASSERT_TRUE(hv::data::数据库_重建空表(live, "人员管理_信徒人员管理"));
    ASSERT_TRUE(hv::data::appendTableRows(live, source, "人员管理_信徒人员管理"));
    // The date text is copied as written, not normalised, and the photo stays a blob with its
    // leading NULs.
    EXPECT_EQ(column(live,
                     "select typeof(编号) || '/' || 受洗时间 || '/' || typeof(照片) from "
                     "人员管理_信徒人员管理"),
              QStringList{"integer/2001-2-3/blob"});
    记录集 believer;
    believer.bind(live);
    ASSERT_TRUE(believer.open("人员管理_信徒人员管理", OpenKind::Table));
    EXPECT_EQ(believer.bytes("照片"), photo);

    // A field the target lacks, or a row it refuses: nothing of the table arrives.
    ASSERT_TRUE(source.execute("alter table 字典_性别 add column 备注 text"));
    ASSERT_TRUE(source.execute("insert into 小组管理_聚会点 (编号) values (1)"));
    ASSERT_TRUE(source.execute("insert into 小组管理_聚会点 (编号) values (2)"));
    ASSERT_TRUE(
        live.execute("create trigger refuse before insert on 小组管理_聚会点 when new.编号 = 2 "
                     "begin select raise(abort, '拒绝'); end"));
    const struct {
        const char* table;
        const char* error;
    } refused[] = {
        {"字典_性别", "数据表“字典_性别”没有字段“备注”！"},
        {"小组管理_聚会点", "数据表“小组管理_聚会点”的记录不能加入：拒绝"},
        {"没有这个表", "数据表“没有这个表”不存在！"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(hv::data::appendTableRows(live, source, r.table));
        EXPECT_EQ(live.lastError(), QString::fromUtf8(r.error));
    }
    // Appending is all or nothing per table: row 1 was acceptable, yet no row of `小组管理_聚会点`
    // arrived, and `字典_性别` kept its own two rows.
    EXPECT_EQ(column(live, "select count(*) from 小组管理_聚会点"), QStringList{"0"});
    EXPECT_EQ(column(live, "select count(*) from 字典_性别"), QStringList{"2"});
    // Appending a connection to itself is refused.
    EXPECT_FALSE(hv::data::appendTableRows(live, live, kDeposits));
}

TEST_F(CatalogTest, IntegrityCheckFindsADamagedPage) {
    // Two hundred rows with 300-character names push the file past twenty 4096-byte blocks, so the
    // write below lands inside the data rather than the header.
    for (int i = 0; i < 200; ++i) {
        addDeposit(live, QString(300, QChar(u'银')), QDate(2019, 1, 2));
    }
    QString problem;
    EXPECT_TRUE(hv::data::checkIntegrity(live, &problem));
    live.close();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 20 * 4096);
    // The bytes are overwritten at offset 100 of the third 4096-byte block from the end, with the
    // connection closed so that it cannot rewrite them.
    file.seek(file.size() - 3 * 4096 + 100);
    file.write("damage");
    file.close();
    ASSERT_TRUE(live.open(databasePath(), password()));
    EXPECT_FALSE(hv::data::checkIntegrity(live, &problem));
    EXPECT_FALSE(problem.isEmpty());
}

}  // namespace
