/*
 * Checks the encrypted database file the program ships with, and the tools that build it.
 * DatabaseFileTest opens a 数据库连接 on the fixture's program folder in SetUp, and its helpers read
 * field names or a first column through a fresh 记录集 bound to that connection. Those tests cover
 * the password, the fields of every table against the table definitions, self-numbering columns,
 * the SQL functions each connection offers, date checks, the menu rows with their permission
 * texts, and the single user row. The later tests build files in temporary folders, either by
 * running the database builder as a process through runDbbuild or by calling createDatabaseFile.
 * They then check file modes, and check that a rebuild gives an existing file new tables, menu
 * rows and dictionary values while keeping what its user changed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/data/schema.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::data::OpenKind;
using hv::data::数据库连接;
using hv::data::记录集;

// The first column of a query's rows, as text.
QStringList columnOf(数据库连接& connection, const QString& sql) {
    // A new 记录集 on each call leaves the fixture's sets and their positions untouched; bind must
    // come before open, since an unbound set refuses to open.
    记录集 records;
    records.bind(connection);
    QStringList values;
    // A failed open only records a test failure: the set is then at its end, the loop runs no
    // rows, and the empty list also fails the caller's comparison.
    EXPECT_TRUE(records.open(sql, OpenKind::Sql)) << sql.toStdString();
    for (; !records.eof(); records.next()) {
        values << records.text(0);
    }
    return values;
}

// Each test gets its own program folder from ProgramFolderTest; SetUp opens the connection on
// databasePath() with password(), and a failed open ends the test before its body runs.
class DatabaseFileTest : public hv::test::ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(connection.open(databasePath(), password()));
    }

    // Opening by table name gives the stored fields in declared order. A table that cannot be
    // opened yields an empty list instead of stopping the test, so the caller's EXPECT_EQ names
    // the table that is missing.
    QStringList fieldsOf(const QString& table) {
        记录集 records;
        records.bind(connection);
        QStringList fields;
        if (records.open(table, OpenKind::Table)) {
            for (int i = 0; i < records.fieldCount(); ++i) {
                fields << records.fieldName(i);
            }
        }
        return fields;
    }

    QStringList column(const QString& sql) { return columnOf(connection, sql); }

    数据库连接 connection;
};

TEST_F(DatabaseFileTest, OpensWithTheSettingsPasswordOnly) {
    // SetUp has already opened the file with this value; the loop below shows that an empty text,
    // the next number, a one-digit prefix and an unrelated text are each refused.
    EXPECT_EQ(password(), QStringLiteral("7310962048"));
    for (const char* other : {"", "7310962049", "731096204", "abc"}) {
        数据库连接 wrong;
        EXPECT_FALSE(wrong.open(databasePath(), QString::fromUtf8(other))) << other;
    }
    // The file is encrypted: no plain SQLite header.
    QFile file(databasePath());
    // Sixteen bytes cover the header text that SQLite writes at the start of an unencrypted file,
    // terminating zero included.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
}

TEST_F(DatabaseFileTest, HoldsEveryTableWithItsFieldsInOrder) {
    // Shared by the five personnel tables listed below it. The position of each name matters,
    // because QStringList equality compares item by item.
    const QStringList believer = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                                  "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                                  "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
    QStringList choir = believer;
    // The two music tables add 侍奉岗位 at index 12, just after 侍奉类别 at 11, so 受洗情况 moves from 12 to
    // 13 and 照片 from 14 to 15.
    choir.insert(12, QStringLiteral("侍奉岗位"));
    // Every table the definitions name, with its fields in stored order; 系统信息表 is the only one
    // shown without an id or 编号 field.
    const struct {
        const char* table;
        QStringList fields;
    } layouts[] = {
        {"菜单表", {"id", "编号", "上级编号", "菜单名", "菜单类别", "图标", "调用DLL"}},
        {"用户管理", {"id", "用户名", "用户密码", "用户组", "权限"}},
        {"系统信息表", {"教会名称", "教会地址", "联系电话"}},
        {"人员管理_信徒人员管理", believer},
        {"人员管理_马大人员管理", believer},
        {"人员管理_证道人员管理", believer},
        {"人员管理_堂委人员管理", believer},
        {"人员管理_探访人员管理", believer},
        {"人员管理_诗班人员管理", choir},
        {"人员管理_乐队人员管理", choir},
        {"小组管理_主日学管理",
         {"编号", "姓名", "性别", "年龄", "联系电话", "家庭住址", "籍贯", "学历", "受洗情况",
          "受洗时间", "照片"}},
        {"小组管理_聚会点",
         {"编号", "聚会点名称", "成立日期", "组长", "副组长", "聚会时间", "聚会点情况备注"}},
        {"小组管理_食堂", {"编号", "食堂小组名称", "成立日期", "组长", "副组长", "食堂小组成员"}},
        {"圣工管理_主日圣工",
         {"编号", "日期", "是否圣餐记念", "晨祷领会人", "晨祷开始时间", "晨祷结束时间",
          "参加晨祷人员", "早上教唱诗歌人", "早上教唱诗歌", "早上弹琴", "早上领会", "早上证道",
          "早上结束祷告", "晚上教唱诗歌人", "晚上教唱诗歌", "晚上弹琴", "晚上领会", "晚上证道",
          "晚上结束祷告"}},
        {"圣工管理_丧事圣工",
         {"编号", "日期", "丧者姓名", "性别", "年龄", "联系电话", "家庭住址", "家庭信仰情况",
          "婚姻情况", "受洗情况", "信主年数", "丧事礼拜证道", "丧事领会", "丧事出席",
          "丧事乐队出席", "送殡出席", "送殡乐队出席"}},
        {"圣工管理_探访圣工",
         {"编号", "日期", "被探访人姓名", "性别", "年龄", "家庭住址", "家庭信仰情况", "婚姻情况",
          "受洗情况", "探访原因", "参加探访人员"}},
        {"事工安排_主日事工",
         {"编号", "日期", "是否圣餐", "上午主礼", "上午证道", "晚上主礼", "晚上证道", "备注"}},
        {"事工安排_每周聚会",
         {"编号", "聚会名称、时间", "星期日", "星期一", "星期二", "星期三", "星期四", "星期五",
          "星期六"}},
        {"收入管理", {"编号", "收入日期", "收入金额", "收入来源", "经手人", "审核", "备注"}},
        {"支出管理",
         {"编号", "支出日期", "支出金额", "支出用途", "支出分类", "经手人", "审核", "备注"}},
        {"存款管理",
         {"存款编号", "支票编号", "是否已到期", "存款日期", "存入金额", "存入年限", "存款银行",
          "利率", "存款人", "到期日期", "到期利息", "存款帐号", "备注"}},
        {"图书库存管理",
         {"编号", "书名", "作者", "出版日期", "价格", "出版社", "数量", "库存数量", "入库日期",
          "图书分类"}},
        {"图书借出管理",
         {"编号", "是否已还", "书名", "作者", "出版日期", "价格", "出版社", "数量", "入库日期",
          "图书分类", "姓名", "借书日期", "联系电话"}},
        {"图书还入管理",
         {"编号", "书名", "作者", "出版日期", "价格", "出版社", "数量", "入库日期", "图书分类",
          "姓名", "还书日期", "联系电话"}},
    };
    // The table name is streamed with the failure, so one wrong layout does not hide the others.
    for (const auto& layout : layouts) {
        EXPECT_EQ(fieldsOf(QString::fromUtf8(layout.table)), layout.fields) << layout.table;
    }
    // Each dictionary table is named 字典_ plus its single field, e.g. 字典_性别 has only the field 性别.
    const QStringList dictionaries = {"性别", "职务",     "婚姻情况", "籍贯",     "学历",
                                      "职业", "侍奉类别", "侍奉岗位", "受洗情况", "图书分类",
                                      "年份", "出纳",     "存款帐号", "存款银行", "支出分类",
                                      "审核", "收入来源", "聚会时间"};
    for (const QString& field : dictionaries) {
        EXPECT_EQ(fieldsOf(QStringLiteral("字典_") + field), QStringList{field})
            << field.toStdString();
        // Every dictionary must ship with at least one value; an empty one fails here.
        EXPECT_FALSE(column(QStringLiteral("select * from 字典_") + field).isEmpty());
    }
    // The file holds exactly the tables the definitions name.
    QFile definitions(hv::test::sourceDir() + QStringLiteral("/assets/db/tables.def"));
    // The definitions are read from the source tree, the same file the build gives the database
    // builder through kTables.
    ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
    QString error;
    QStringList defined;
    for (const hv::data::TableDefinition& table :
         hv::data::parseTableDefinitions(QString::fromUtf8(definitions.readAll()), &error)) {
        defined << table.name;
    }
    // The error is checked after the loop because a malformed text makes parseTableDefinitions
    // return an empty list, which would otherwise pass as no tables.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Names starting with sqlite_ are SQLite's own tables, such as sqlite_sequence for
    // AUTOINCREMENT columns, and are not part of the definitions.
    QStringList tables =
        column(QStringLiteral("select name from sqlite_master where type = 'table' and name not "
                              "like 'sqlite_%'"));
    // sqlite_master order and definition order need not agree, so both lists are sorted and only
    // the names that appear are compared.
    tables.sort();
    defined.sort();
    EXPECT_EQ(tables, defined);
}

// 存款编号 numbers itself (1, then 2), while 编号 in 收入管理 is left NULL when the insert does not give it.
TEST_F(DatabaseFileTest, DatabaseNumbersOnlyItsCounters) {
    // Counters number themselves; a running 编号 is written by the modules.
    ASSERT_TRUE(connection.execute(QStringLiteral("insert into 存款管理 (支票编号) values ('a')")));
    ASSERT_TRUE(connection.execute(QStringLiteral("insert into 存款管理 (支票编号) values ('b')")));
    EXPECT_EQ(column(QStringLiteral("select 存款编号 from 存款管理")), QStringList({"1", "2"}));
    ASSERT_TRUE(connection.execute(QStringLiteral("insert into 收入管理 (收入金额) values ('5')")));
    // A NULL read through 记录集::text is an empty text, so the one row shows as {""}.
    EXPECT_EQ(column(QStringLiteral("select 编号 from 收入管理")), QStringList{""});
    // Amounts are texts the database can add up.
    ASSERT_TRUE(
        connection.execute(QStringLiteral("insert into 收入管理 (收入金额) values ('7.5')")));
    // '5' + '7.5' = 12.5: SQLite's sum() adds texts that look like numbers as numbers.
    EXPECT_EQ(column(QStringLiteral("select sum(收入金额) from 收入管理")), QStringList{"12.5"});
}

// Every open file offers the exact sum of amounts, the count of what it
// leaves out, and the day a stored date text names.
TEST_F(DatabaseFileTest, AddsAmountsExactlyAndReadsDateTexts) {
    // On an empty table exact_sum gives NULL, shown as 'null' through ifnull, and not_numbers
    // gives 0.
    EXPECT_EQ(column(QStringLiteral("select ifnull(exact_sum(收入金额), 'null') || '|' || "
                                    "not_numbers(收入金额) from 收入管理")),
              QStringList{"null|0"});
    ASSERT_TRUE(connection.execute(
        QStringLiteral("insert into 收入管理 (收入金额) values ('0.1'), ('0.2'), (null), ('1e3'), "
                       "(x'31'), ('100000000000000000000.01')")));
    // Only plain decimal texts are added: 0.1 + 0.2 + 100000000000000000000.01 gives exactly
    // 100000000000000000000.31, with no floating-point rounding. The NULL, the exponent text '1e3'
    // and the blob x'31' are the three values left out.
    EXPECT_EQ(column(QStringLiteral("select exact_sum(收入金额) || '|' || not_numbers(收入金额) "
                                    "from 收入管理")),
              QStringList{"100000000000000000000.31|3"});
    // Integers and reals mix exactly. 5 + 9223372036854775807, the largest 64-bit integer, + 2.5
    // gives 9223372036854775814.50, past what a 64-bit integer holds; the result is written with
    // two decimals.
    EXPECT_EQ(column(QStringLiteral("select exact_sum(n) from (select 5 as n union all select "
                                    "9223372036854775807 union all select 2.5)")),
              QStringList{"9223372036854775814.50"});
    // date_of_text pads month and day to two digits, accepts 年月日, dashes and slashes, trims spaces
    // and pads a year to four digits (0009). It gives NULL for a day that does not exist (2009 is
    // no leap year), for an integer, which is not a text, and for NULL.
    EXPECT_EQ(column(QStringLiteral("select ifnull(date_of_text(x), '-') from (select "
                                    "'2009年11月8日' as x union all select '2009-1-2' union all "
                                    "select ' 0009/12/31 ' union all select '2009年2月29日' "
                                    "union all select 20091108 union all select null)")),
              QStringList({"2009-11-08", "2009-01-02", "0009-12-31", "-", "-", "-"}));
}

TEST_F(DatabaseFileTest, DateFieldsHoldRealDaysOnly) {
    // 2008 is a leap year, so its 29 February is stored. The other refused values are days past a
    // month's end, month 13, a one-digit day that stored fields do not take unpadded, and text
    // that is no date.
    const struct {
        const char* value;
        bool stored;
    } cases[] = {
        {"2008-02-29", true},  {"2009-11-08", true},  {"2009-02-29", false}, {"2020-02-30", false},
        {"2009-04-31", false}, {"2009-13-01", false}, {"2009-11-8", false},  {"昨天", false},
    };
    // execute() returns false when the file refuses the insert, so it must equal c.stored for each
    // case.
    for (const auto& c : cases) {
        EXPECT_EQ(connection.execute(QStringLiteral("insert into 收入管理 (收入日期) values (?)"),
                                     {QString::fromUtf8(c.value)}),
                  c.stored)
            << c.value;
    }
    // Only the two accepted rows exist, in the order they were inserted.
    EXPECT_EQ(column(QStringLiteral("select 收入日期 from 收入管理")),
              QStringList({"2008-02-29", "2009-11-08"}));
}

// Checks that the menu table is laid out as the menu needs and that each module built has one row
// on it.
TEST_F(DatabaseFileTest, MenuRowsFollowTheMenuRules) {
    记录集 menu;
    menu.bind(connection);
    ASSERT_TRUE(menu.open(QStringLiteral("菜单表"), OpenKind::Table));
    QSet<QString> names;
    QSet<QString> codes;
    QSet<QString> modules;
    QMap<QString, QString> moduleOfCode;
    // Rows are walked in stored order, and codes holds only the codes seen so far; an item must
    // therefore come after its parent's row, not merely share the table with it.
    for (; !menu.eof(); menu.next()) {
        const QString code = menu.text(QStringLiteral("编号"));
        const QString parent = menu.text(QStringLiteral("上级编号"));
        const QString name = menu.text(QStringLiteral("菜单名"));
        // 菜单名 must be unique over the whole table, toolbar entries and items alike.
        EXPECT_FALSE(names.contains(name)) << "菜单名 twice: " << name.toStdString();
        names.insert(name);
        codes.insert(code);
        // A code with '_' is an item under a toolbar entry; a code without one is a toolbar entry,
        // which has 上级编号 "0" and 菜单类别 工具条.
        if (code.contains(QLatin1Char('_'))) {
            EXPECT_TRUE(codes.contains(parent)) << code.toStdString();
            // The item's code begins with its parent's code and '_', e.g. 1000_01 under 1000.
            EXPECT_TRUE(code.startsWith(parent + QLatin1Char('_'))) << code.toStdString();
            const QString module = menu.text(QStringLiteral("调用DLL"));
            EXPECT_TRUE(module.startsWith(QLatin1String("mod_")) &&
                        module.endsWith(QLatin1String(".so")))
                << module.toStdString();
            modules.insert(module);
            // Keyed by code, so the granted lambda below can find the code a module is reached by.
            moduleOfCode[code] = module;
        } else {
            EXPECT_EQ(parent, QStringLiteral("0"));
            EXPECT_EQ(menu.text(QStringLiteral("菜单类别")), QStringLiteral("工具条"));
        }
    }
    // Every module the build makes but the sign-in is on the menu once.
    QSet<QString> built;
    for (const std::string& library : hv::test::builtModuleLibraries()) {
        built.insert(QString::fromStdString(library));
    }
    // remove() returns true only if the name was there, so this also requires the build to make
    // mod_login.so.
    ASSERT_TRUE(built.remove(QStringLiteral("mod_login.so")));
    // modules is a set, so two items calling the same module would still compare equal here.
    EXPECT_EQ(modules, built);
    // One code per module: the count of item codes must match the module count, which rules out a
    // module on two items.
    EXPECT_EQ(moduleOfCode.size(), built.size());
    // Exactly one toolbar entry is named 退出系统, and the next check gives it no items.
    EXPECT_EQ(column(QStringLiteral(
                         "select 编号 from 菜单表 where 菜单名 = '退出系统' and 上级编号 = '0'"))
                  .size(),
              1);
    EXPECT_TRUE(
        column(QStringLiteral("select * from 菜单表 where 上级编号 = (select 编号 from 菜单表 "
                              "where 菜单名 = '退出系统')"))
            .isEmpty());

    // The codes of the default permission texts exist, and the ordinary
    // users' text keeps the administration modules away from them.
    const QString ordinary = QStringLiteral(
        ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,"
        "1001_03,1003,1006,1006_02,1006_03,1006_04,1006_05,1006_07,1007,");
    // Each code in both texts sits between commas, leading and trailing included, so a search for
    // ",1000," cannot match inside ",1000_01,".
    const QString administrator = QStringLiteral(
        ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,"
        "1001_03,1002,1002_01,1002_02,1003,1003_01,1003_02,1003_03,1006,1006_01,1006_02,1006_03,"
        "1006_04,1006_05,1006_06,1006_07,1007,");
    // SkipEmptyParts drops the empty pieces made by the leading and trailing commas; every code
    // the administrator text names must be on the menu.
    for (const QString& code : administrator.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    }
    // Finds the first code, in QMap key order, whose item calls the module, and reports whether
    // the text holds that code; a module on no item counts as not granted.
    const auto granted = [&](const QString& text, const char* module) {
        for (auto it = moduleOfCode.cbegin(); it != moduleOfCode.cend(); ++it) {
            if (it.value() == QLatin1String(module)) {
                return text.contains(QLatin1Char(',') + it.key() + QLatin1Char(','));
            }
        }
        return false;
    };
    // These five modules are absent from the ordinary text but present in the administrator text.
    for (const char* module :
         {"mod_users.so", "mod_rights.so", "mod_backup.so", "mod_restore.so", "mod_initdb.so"}) {
        EXPECT_FALSE(granted(ordinary, module)) << module;
        EXPECT_TRUE(granted(administrator, module)) << module;
    }
    // The ordinary text does reach the everyday record-keeping modules.
    for (const char* module : {"mod_members.so", "mod_choir.so", "mod_sundayschool.so",
                               "mod_sundayservice.so", "mod_preachingplan.so"}) {
        EXPECT_TRUE(granted(ordinary, module)) << module;
    }
}

TEST_F(DatabaseFileTest, SuperAdministratorPasswordComesFromTheSettings) {
    const QStringList rows = column(QStringLiteral(
        "select 用户名 || '/' || 用户密码 || '/' || 用户组 || '/' || 权限 from 用户管理"));
    // The file ships with exactly one user row.
    ASSERT_EQ(rows.size(), 1);
    // MD5 of the settings' initial password "admin".
    EXPECT_EQ(rows[0], QStringLiteral("超级管理员/21232f297a57a5a743894a0e4a801fc3/超级管理员/*"));
    // Ties the stored hash to hv::initialAdminPassword(), so the settings value and the file's row
    // must change together.
    EXPECT_EQ(hv::initialAdminPassword(), QStringLiteral("admin"));
}

// A malformed text gives an empty list and a one-line error that names its 1-based line. A table
// that ends with no fields is reported by name, with no line.
TEST(DatabaseDefinitions, MalformedDefinitionsAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a text\n", "line 1: field outside a table"},
        {"[t]\na weird\n", "line 2: unknown field kind"},
        {"[t] = u\n", "line 1: unknown table u"},
        {"[t]\n[u]\nb\n", "table t has no fields"},
    };
    for (const auto& c : cases) {
        QString error;
        // Nothing partial is returned: any error empties the whole result.
        EXPECT_TRUE(hv::data::parseTableDefinitions(QString::fromUtf8(c.text), &error).isEmpty());
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

// createDatabaseFile either leaves a complete file or no file at all, and does not overwrite one
// that exists.
TEST(DatabaseDefinitions, AFailedBuildLeavesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/x.dll");
    QString error;
    // The first statement succeeds and the second fails, so a half-built file exists at the moment
    // of failure and must be removed.
    EXPECT_FALSE(hv::data::createDatabaseFile(
        path, QStringLiteral("pw"),
        {QStringLiteral("create table t (a)"), QStringLiteral("nonsense")}, &error));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(error.isEmpty());
    // The same path builds now, which shows that the failed call left nothing in the way.
    ASSERT_TRUE(hv::data::createDatabaseFile(path, QStringLiteral("pw"),
                                             {QStringLiteral("create table t (a)")}, &error));
    // An existing file is never replaced.
    EXPECT_FALSE(hv::data::createDatabaseFile(path, QStringLiteral("pw"), {}, &error));
    // Table t from the second call is still there, so the refused third call, which had no
    // statements, left the file as it was.
    数据库连接 connection;
    EXPECT_TRUE(connection.open(path, QStringLiteral("pw")));
    EXPECT_TRUE(connection.execute(QStringLiteral("select * from t")));
}

// lstat reads a symbolic link itself rather than its target. The mask keeps the permission,
// setuid, setgid and sticky bits and drops the file type, so a plain file reads as, e.g., 0600.
mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // On a failed lstat the zero-initialised status gives mode 0, next to the failure already
    // recorded.
    return status.st_mode & 07777;
}

// Namespace-scope values built before any test runs, so sourceDir() must already work at static
// initialisation.
const QString kTables = hv::test::sourceDir() + QStringLiteral("/assets/db/tables.def");
const QString kRows = hv::test::sourceDir() + QStringLiteral("/assets/db/rows.sql");

// The build's database step on `out`; gives its exit code and, in `printed`,
// what it printed.
int runDbbuild(const QString& out, const QString& tables = kTables, const QString& rows = kRows,
               QString* printed = nullptr) {
    // The builder reads the table definitions, the starting rows and the settings template, then
    // writes or updates the file at out.
    QProcess dbbuild;
    dbbuild.start(hv::test::databaseBuilder(), {"--tables", tables, "--rows", rows, "--settings",
                                                hv::test::settingsTemplate(), "--out", out});
    // Waits at most 60 seconds.
    dbbuild.waitForFinished(60000);
    // readAll() reads the process's standard output only, the default channel; error output is not
    // part of printed.
    if (printed != nullptr) {
        *printed = QString::fromUtf8(dbbuild.readAll());
    }
    return dbbuild.exitCode();
}

// A missing or unreadable file gives an empty array, so a byte comparison against a real file
// fails instead of stopping the test.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `path` as it is with `more` after it, written as `copy`.
void extend(const QString& path, const char* more, const QString& copy) {
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are joined with no separator, so callers start more with "\n" to begin on a fresh
    // line.
    file.write(bytesOf(path) + more);
}

// Checks that a newly made file, a copied file the builder updates, and a file from
// createDatabaseFile all end with owner-only modes.
TEST(DatabaseFiles, OnlyTheirOwnerCanOpenThem) {
    // With umask 022, new files would be 0644 and folders 0755; the expected 0600 and 0700 show
    // that both the builder and createDatabaseFile set modes themselves. The old mask is restored
    // before the checks.
    const mode_t mask = ::umask(022);
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made/data/data.dll"));
    const QString kept = dir.filePath(QStringLiteral("kept/data/data.dll"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("kept/data")));
    // The kept copy is made 0644 first, so the builder must tighten an existing file, and its
    // folder, without rewriting what the file holds.
    ASSERT_TRUE(QFile::copy(hv::test::pristineDatabase(), kept));
    ASSERT_TRUE(QFile::setPermissions(
        kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray keptBytes = bytesOf(kept);
    ASSERT_EQ(runDbbuild(made), 0);
    ASSERT_EQ(runDbbuild(kept), 0);
    QString error;
    const QString direct = dir.filePath(QStringLiteral("direct.dll"));
    ASSERT_TRUE(hv::data::createDatabaseFile(direct, QStringLiteral("pw"),
                                             {QStringLiteral("create table t (a)")}, &error));
    ::umask(mask);

    // The folders holding made and kept must be 0700; for direct, only the file is checked.
    const struct {
        QString path;
        mode_t mode;
    } cases[] = {
        {made, 0600},   {QFileInfo(made).absolutePath(), 0700},
        {kept, 0600},   {QFileInfo(kept).absolutePath(), 0700},
        {direct, 0600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modeOf(c.path), c.mode) << c.path.toStdString();
    }
    EXPECT_EQ(bytesOf(kept), keptBytes);  // kept, not remade
    数据库连接 connection;
    // The file the builder made opens with the settings password.
    EXPECT_TRUE(connection.open(made, QStringLiteral("7310962048")));
}

// A module added after the database was made: the next build gives the
// existing file the module's table (with its starting rows) and its menu
// row, numbered after the file's own, and every record the file held stays;
// a build with nothing new writes nothing. The module's code and id stand
// clear of any the definitions may come to hold.
TEST(DatabaseFiles, AnExistingFileGetsANewModulesTableAndMenuRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/data.dll"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(hv::test::pristineDatabase(), path));
    const QString password = QStringLiteral("7310962048");
    // Four kinds of user change that the rebuild must keep: a record with a photograph blob, an
    // amount, a changed menu icon and a deleted dictionary value.
    const QStringList records = {
        "insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (1, '张三', x'ffd8')",
        "insert into 收入管理 (编号, 收入金额) values (1, '12.50')",
        "update 菜单表 set 图标 = 99 where 编号 = '1000_01'",
        "delete from 字典_性别 where 性别 = '女'",
    };
    int menuRows = 0;
    int lastId = 0;
    {
        // The connection is scoped so it closes before the builder runs on the file.
        数据库连接 connection;
        ASSERT_TRUE(connection.open(path, password));
        for (const QString& record : records) {
            ASSERT_TRUE(connection.execute(record)) << record.toStdString();
        }
        // Row count and largest id are taken before the build, so the added row can be checked
        // against them.
        menuRows = columnOf(connection, QStringLiteral("select count(*) from 菜单表"))[0].toInt();
        lastId = columnOf(connection, QStringLiteral("select max(id) from 菜单表"))[0].toInt();
    }
    const QString tables = dir.filePath(QStringLiteral("tables.def"));
    const QString rows = dir.filePath(QStringLiteral("rows.sql"));
    // The definitions gain a table declared with '= 人员管理_信徒人员管理' and a new dictionary with one
    // field.
    extend(kTables, "\n[人员管理_试用人员管理] = 人员管理_信徒人员管理\n[字典_试用]\n试用\n",
           tables);
    // The new menu row arrives with id 9999, but the build gives it the file's largest id plus
    // one: if that id is 50, the row gets 51.
    extend(kRows,
           "\nINSERT INTO 菜单表 (id, 编号, 上级编号, 菜单名, 菜单类别, 图标, 调用DLL) VALUES "
           "(9999, '1000_99', '1000', '试用人员管理', '卷帘菜单', 31, 'mod_trial.so');\n"
           "INSERT INTO 字典_试用 VALUES ('甲'), ('乙');\n",
           rows);
    QString printed;
    // The builder's output is attached, so a failed exit shows what it printed.
    ASSERT_EQ(runDbbuild(path, tables, rows, &printed), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("added table 人员管理_试用人员管理")));
    EXPECT_TRUE(printed.contains(QStringLiteral("added menu row 1000_99")));

    数据库连接 connection;
    ASSERT_TRUE(connection.open(path, password));
    const auto column = [&](const char* sql) {
        return columnOf(connection, QString::fromUtf8(sql));
    };
    // The records as they were.
    EXPECT_EQ(column("select 姓名 || hex(照片) from 人员管理_信徒人员管理"),
              QStringList{"张三FFD8"});
    EXPECT_EQ(column("select 收入金额 from 收入管理"), QStringList{"12.50"});
    EXPECT_EQ(column("select 图标 from 菜单表 where 编号 = '1000_01'"), QStringList{"99"});
    // 女, deleted by the user, is not given back.
    EXPECT_EQ(column("select 性别 from 字典_性别"), QStringList{"男"});
    // The new table, its starting rows, and the menu row last under its toolbar.
    EXPECT_EQ(column("select count(*) from 人员管理_试用人员管理"), QStringList{"0"});
    EXPECT_EQ(column("select 试用 from 字典_试用"), QStringList({"甲", "乙"}));
    // The newest row under toolbar 1000 keeps its name, icon and module from rows.sql, with the
    // renumbered id.
    EXPECT_EQ(
        column("select id || '/' || 菜单名 || '/' || 图标 || '/' || 调用DLL from 菜单表 "
               "where 上级编号 = '1000' order by id desc limit 1"),
        QStringList{QString::number(lastId + 1) + QStringLiteral("/试用人员管理/31/mod_trial.so")});
    // Exactly one menu row was added.
    EXPECT_EQ(column("select count(*) from 菜单表"), QStringList{QString::number(menuRows + 1)});

    // A second run with the same inputs prints no "added" line and leaves every byte of the file
    // as it was.
    const QByteArray updated = bytesOf(path);
    ASSERT_EQ(runDbbuild(path, tables, rows, &printed), 0);
    EXPECT_FALSE(printed.contains(QStringLiteral("added")));
    EXPECT_EQ(bytesOf(path), updated);
}

// A value a new module needs, added to the starting rows as a statement of
// its own: the next build gives it to an existing file that lacks it, once.
// What the user did in the dictionaries stays: a value deleted before or
// after is not given again, one the user added is not doubled.
TEST(DatabaseFiles, AnExistingFileGetsNewDictionaryValuesOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/data.dll"));
    const QString before = dir.filePath(QStringLiteral("data/before.dll"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(hv::test::pristineDatabase(), path));
    const QString password = QStringLiteral("7310962048");
    // Each call opens and closes its own connection, so the file is free again before the builder
    // runs.
    const auto run = [&](const QString& file, const QStringList& statements) {
        数据库连接 connection;
        ASSERT_TRUE(connection.open(file, password));
        for (const QString& statement : statements) {
            ASSERT_TRUE(connection.execute(statement)) << statement.toStdString();
        }
    };
    // The user's own changes: the starting value 女 deleted and 其他 added to 字典_职务.
    run(path, {"delete from 字典_性别 where 性别 = '女'", "insert into 字典_职务 values ('其他')"});
    // A file from before the dictionary values were counted.
    ASSERT_TRUE(QFile::copy(path, before));
    // user_version 0 marks a file that keeps no count of dictionary statements.
    run(before, {"PRAGMA user_version = 0"});
    const QString rows = dir.filePath(QStringLiteral("rows.sql"));
    // Two statements are appended: 司事 is new while 其他 is already there, and 未知 is new while the
    // file now lacks 女.
    extend(kRows,
           "\nINSERT INTO 字典_职务 VALUES ('司事'), ('其他');\n"
           "INSERT INTO 字典_性别 VALUES ('未知'), ('女');\n",
           rows);

    QString printed;
    ASSERT_EQ(runDbbuild(path, kTables, rows, &printed), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("added dictionary value 字典_职务 司事")));
    const auto column = [&](const QString& file, const char* sql) {
        数据库连接 connection;
        EXPECT_TRUE(connection.open(file, password));
        return columnOf(connection, QString::fromUtf8(sql));
    };
    const QStringList offices = column(hv::test::pristineDatabase(), "select 职务 from 字典_职务");
    // 其他 stays once though the statement lists it again, and 司事 follows it.
    EXPECT_EQ(column(path, "select 职务 from 字典_职务"), offices + QStringList({"其他", "司事"}));
    // 女 returns because the new statement lists it and the file lacks it; it is inserted after 未知,
    // in the statement's order.
    EXPECT_EQ(column(path, "select 性别 from 字典_性别"), QStringList({"男", "未知", "女"}));

    // Deleted after it was given, a value stays deleted; nothing is written.
    run(path, {"delete from 字典_职务 where 职务 = '司事'"});
    // With 司事 deleted after it was given, the rebuild must change no byte.
    const QByteArray given = bytesOf(path);
    ASSERT_EQ(runDbbuild(path, kTables, rows, &printed), 0);
    EXPECT_FALSE(printed.contains(QStringLiteral("added")));
    EXPECT_EQ(bytesOf(path), given);

    // A file that kept no count is taken to hold every value it was made
    // with; it is counted, and the next value added reaches it.
    ASSERT_EQ(runDbbuild(before, kTables, rows, &printed), 0);
    EXPECT_FALSE(printed.contains(QStringLiteral("added")));
    EXPECT_EQ(column(before, "select 性别 from 字典_性别"), QStringList{"男"});
    const QString later = dir.filePath(QStringLiteral("later.sql"));
    // One more statement after the count is given to the counted file, so 不详 arrives.
    extend(rows, "INSERT INTO 字典_性别 VALUES ('不详');\n", later);
    ASSERT_EQ(runDbbuild(before, kTables, later, &printed), 0);
    EXPECT_EQ(column(before, "select 性别 from 字典_性别"), QStringList({"男", "不详"}));
}

}  // namespace
