/*
 * Tests mod_restore.so together with mod_backup.so and mod_initdb.so by driving them through the
 * module fixture: buttons are clicked by object name, and every message box is recorded in `user`,
 * which can also be given queued answers. In these tests 超级按钮1 initialises the database, 超级按钮2
 * restores from the chosen backup and 超级按钮4 deletes it. Most tests take a snapshot of every row of
 * every table with contents(), act, and then compare the new snapshot and the message texts and
 * icons with what they expect. SetUp fills `tables` once from the live file, and both contents()
 * and the per-table counts depend on it. Backup names are taken from the success messages and from
 * the window's list 列表框1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/data/record_set.h"
#include "runtime/data/schema.h"
#include "tests/support/full_disk.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::data::OpenKind;
using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// backup() takes whatever follows this prefix as the new file's name, so a message ending in
// "\data\X.dll" gives "X.dll".
const QString kBackupDone = QStringLiteral("备份数据库成功！文件目录为\\data\\");
// keptByInitialising() takes the text after this prefix up to the first full-width comma.
const QString kInitialised = QStringLiteral("初始化数据库成功！\n初始化以前的数据已备份为\\data\\");
const QString kOtherPassword = QStringLiteral(
    "备份文件用数据库现在的密码打不开，不能恢复！\n"
    "这个备份是在另一个数据库密码下做的（例如改密码以前的备份）。"
    "请把数据库的密码改回做这个备份时的密码再恢复，或者恢复一个更新的备份。");
const QString kDamaged =
    QStringLiteral("备份文件已损坏，或不是本程序的数据库，不能恢复！\n请选择另一个备份文件。");
const QString kRestored = QStringLiteral("数据库恢复成功！请重新启动程序！");
// Once initialisation has run, these two tables are the only ones expected to keep rows, and the
// tests check count>0 for exactly these.
const QStringList kKept = {"菜单表", "用户管理"};

// Gives repeatable bytes, so a restored photograph can be compared by value: byte i is seed*31 +
// i*7 cut down to a char, so seed 1 gives 31, 38, 45 and so on.
QByteArray photo(char seed, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed * 31 + i * 7);
    }
    return bytes;
}

// Keeps only the permission bits, so a result compares directly with 0600, and answers -1 when
// stat fails.
int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : -1;
}

class MaintenanceTest : public ModuleTest {
  public:
    // The argumentless openModule() calls below expect this module's window, whose title is 恢复数据库.
    MaintenanceTest() : ModuleTest("mod_restore.so") {}

    void SetUp() override {
        ModuleTest::SetUp();
        // Table names are read once, at setup, from the live file, so a table made later only in a
        // copy (多余表) is never part of contents().
        ASSERT_TRUE(hv::data::数据库_取表名列表(databasePath(), password(), &tables));
    }

    // The live data.dll and every backup sit in this data folder.
    QString dataFile(const QString& name) const { return folder() + "/data/" + name; }

    // Believers with photographs, deposits with dates and amounts, a
    // dictionary entry, income with its numbers, and a second user.
    void addRecords() {
        // Three rows per table. For example, n=2 gives believer 信徒2 with a 40000-byte photo, a
        // deposit on 2020-02-28 of "2000.25", and income number 20 on 2021-12-02.
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(
                db().execute("insert into 人员管理_信徒人员管理 (编号, 姓名, 受洗时间, 照片) "
                             "values (?, ?, '1991年2月3日', ?)",
                             {n, QStringLiteral("信徒%1").arg(n), photo(char(n), 40000)}));
            ASSERT_TRUE(
                db().execute("insert into 存款管理 (存款日期, 存入金额, 到期日期) values "
                             "(?, ?, '2030年1月2日')",
                             {QDate(2020, n, 28), QString::number(n) + "000.25"}));
            ASSERT_TRUE(
                db().execute("insert into 收入管理 (编号, 收入日期, 收入金额) values (?, ?, ?)",
                             {n * 10, QDate(2021, 12, n), QStringLiteral("99.9")}));
        }
        ASSERT_TRUE(db().execute("insert into 字典_籍贯 values ('江南')"));
        // A second user, so the later check that 用户管理 holds 2 rows proves that initialisation and
        // restore keep the existing users.
        ASSERT_TRUE(
            db().execute("insert into 用户管理 (用户名, 用户密码, 用户组, 权限) values "
                         "('录入员', 'x', '普通用户', ',1000,')"));
    }

    // Every row of every table, each value quoted with its type (bytes in hex).
    QStringList contents() {
        QStringList rows;
        // A record set is opened on each table only to read its field names. The select then joins
        // quote() of every column with '|', so blobs come out as hex literals and photos compare
        // byte for byte.
        for (const QString& table : tables) {
            hv::data::记录集 fields;
            fields.bind(db());
            EXPECT_TRUE(fields.open(table, OpenKind::Table));
            QStringList quoted;
            for (int i = 0; i < fields.fieldCount(); ++i) {
                quoted << "quote(" + hv::data::quoteName(fields.fieldName(i)) + ")";
            }
            fields.close();
            // Ordering by rowid keeps the rows in the same order before and after a restore, so
            // two snapshots compare as plain lists.
            for (const QString& row : values("select " + quoted.join("||'|'||") + " from " +
                                             hv::data::quoteName(table) + " order by rowid")) {
                rows << table + ": " + row;
            }
        }
        return rows;
    }

    // The table name goes into the SQL unquoted.
    int count(const QString& table) { return values("select count(*) from " + table)[0].toInt(); }

    // Runs mod_backup and answers the name of the file it made ("" when none).
    QString backup() {
        // Cleared first, so the check for a single box counts only this run's messages.
        user.clear();
        EXPECT_EQ(openModule("mod_backup.so"), nullptr);
        EXPECT_EQ(user.boxes().size(), 1);
        const QString said = user.texts().value(0);
        // Any text that does not start with the success prefix gives an empty name, which callers
        // test and then print.
        return said.startsWith(kBackupDone) ? said.mid(kBackupDone.size()) : QString();
    }

    // The result of findChild is dereferenced directly, so a module window with this list must
    // already be open.
    QListWidget& backups() const { return *mainWindow()->findChild<QListWidget*>("列表框1"); }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < backups().count(); ++i) {
            names << backups().item(i)->text();
        }
        return names;
    }
    void choose(const QString& name) {
        // For a name that is not listed, indexOf gives -1, and setCurrentRow(-1) leaves no current
        // row.
        backups().setCurrentRow(static_cast<int>(listed().indexOf(name)));
    }
    void press(const char* button) {
        // Cleared so each press's messages start at index 0, which the tests rely on when they
        // read texts()[0] and texts()[1].
        user.clear();
        click(mainWindow(), QString::fromUtf8(button));
    }

    // The name of the backup an initialisation said it made first ("" when
    // it said otherwise).
    static QString keptByInitialising(const QString& said) {
        // For example, a success text whose remainder reads "N_初始化前.dll，…" gives "N_初始化前.dll"; any
        // other text gives an empty name.
        return said.startsWith(kInitialised)
                   ? said.mid(kInitialised.size()).section(QStringLiteral("，"), 0, 0)
                   : QString();
    }

    // Overwrites `length` bytes of a file at `offset` with `byte`.
    void overwrite(const QString& name, qint64 offset, qint64 length, char byte = '\0') {
        QFile file(dataFile(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(QByteArray(length, byte));
    }

    // Follows the restore window's steps: 初始化数据库, then 恢复 from a backup
    // that cannot be restored. The refusal says why and changes nothing, and
    // the backup the initialisation made first, listed with the others,
    // gives every record back.
    void followTheStepsWith(const QString& unusable, const QString& refusal) {
        // This snapshot holds the records before initialisation, which the kept backup must give
        // back in full.
        const QStringList before = contents();
        ASSERT_NE(openModule(), nullptr);
        press("超级按钮1");
        // Two texts are expected: the confirming question and then the result.
        ASSERT_EQ(user.texts().size(), 2);
        const QString kept = keptByInitialising(user.texts()[1]);
        ASSERT_TRUE(kept.endsWith(QStringLiteral("_初始化前.dll")))
            << user.texts()[1].toStdString();
        EXPECT_TRUE(listed().contains(kept));
        EXPECT_TRUE(listed().contains(unusable));
        EXPECT_EQ(count("人员管理_信徒人员管理"), 0);
        // The emptied state that a refused restore must leave exactly as it is.
        const QStringList emptied = contents();

        choose(unusable);
        press("超级按钮2");
        EXPECT_EQ(user.texts(),
                  QStringList({"您确定要恢复数据库吗？\n备份文件：" + unusable, refusal}));
        EXPECT_EQ(user.boxes().last().icon, MessageIcon::Stop);
        EXPECT_EQ(contents(), emptied);

        choose(kept);
        press("超级按钮2");
        EXPECT_EQ(user.texts().last(), kRestored);
        EXPECT_EQ(contents(), before);
    }

    QStringList tables;
};

// A full round trip: back up, initialise, then restore from the backup.
TEST_F(MaintenanceTest, BackupInitialiseRestoreGivesEveryRowBack) {
    addRecords();
    const QStringList before = contents();
    const QString name = backup();
    ASSERT_FALSE(name.isEmpty()) << user.texts().join(' ').toStdString();
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(QFile::exists(dataFile(name)));
    // A backup must sort before data.dll to be listed; a later test shows that names sorting after
    // it are not listed.
    EXPECT_LT(name, QStringLiteral("data.dll"));
    EXPECT_EQ(modeOf(dataFile(name)), 0600);
    EXPECT_EQ(modeOf(folder() + "/data"), 0700);
    // No temporary bak.dll is left behind.
    EXPECT_FALSE(QFile::exists(dataFile("bak.dll")));

    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("恢复数据库"));
    EXPECT_EQ(listed(), QStringList{name});
    press("超级按钮1");
    ASSERT_EQ(user.texts().size(), 2);
    EXPECT_EQ(user.texts()[0], QStringLiteral("您确定要初始化数据库吗？"));
    const QString kept = keptByInitialising(user.texts()[1]);
    // The initialisation's own backup joins the list after the earlier backup.
    EXPECT_EQ(listed(), QStringList({name, kept}));
    for (const QString& table : tables) {
        EXPECT_EQ(count(table) > 0, kKept.contains(table)) << table.toStdString();
    }
    EXPECT_EQ(count("用户管理"), 2);

    // Objects opened on the live file before the restore.
    hv::data::记录集 open;
    // This record set is opened on the live file before the restore. Afterwards it has no record
    // and cannot write, so objects held on the replaced file are cut off.
    open.bind(db());
    ASSERT_TRUE(open.open("用户管理", OpenKind::Table));
    ASSERT_TRUE(open.hasRecord());

    choose(name);
    press("超级按钮2");
    EXPECT_EQ(user.texts(), QStringList({"您确定要恢复数据库吗？\n备份文件：" + name, kRestored}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(values("pragma integrity_check"), QStringList{"ok"});
    EXPECT_FALSE(open.hasRecord());
    EXPECT_FALSE(open.setText("权限", "*"));

    // Without initialising, a second restore appends, the users excepted.
    press("超级按钮2");
    EXPECT_EQ(count("人员管理_信徒人员管理"), 6);
    EXPECT_EQ(count("存款管理"), 6);
    EXPECT_EQ(count("用户管理"), 2);
    EXPECT_EQ(values("select count(distinct 存款编号) from 存款管理"), QStringList{"6"});
}

TEST_F(MaintenanceTest, RefusedBackupsLeaveTheLiveFileAlone) {
    addRecords();
    const QString good = backup();
    ASSERT_FALSE(good.isEmpty());
    // A file keyed otherwise, one that is no database, a damaged copy, a
    // copy without users, and one with a table the live file lacks.
    QString error;
    ASSERT_TRUE(hv::data::createDatabaseFile(dataFile("1-other-key.dll"), "其他密码",
                                             {"create table 用户管理 (用户名 text)"}, &error));
    QFile junk(dataFile("2-junk.dll"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'j'));
    junk.close();
    ASSERT_TRUE(QFile::copy(dataFile(good), dataFile("3-damaged.dll")));
    QFile damaged(dataFile("3-damaged.dll"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The damage goes 64 bytes into the fifth 4096-byte block counted from the end of the file.
    damaged.seek(damaged.size() - 5 * 4096 + 64);
    damaged.write("damage");
    damaged.close();
    // Cut short; its first page overwritten; names that are no regular file.
    ASSERT_TRUE(QFile::copy(dataFile(good), dataFile("6-cut.dll")));
    // The copy is cut 100 bytes short of the good backup.
    ASSERT_TRUE(QFile::resize(dataFile("6-cut.dll"), QFileInfo(dataFile(good)).size() - 100));
    ASSERT_TRUE(QFile::copy(dataFile(good), dataFile("7-first-page.dll")));
    // Bytes 1024 to 1535 are zeroed; they lie inside the first 4096 bytes.
    overwrite("7-first-page.dll", 1024, 512);
    QTemporaryDir elsewhere;
    const QString pipe = elsewhere.filePath("pipe");
    // The fifo lives outside the data folder and is linked in under a .dll name, so the listed
    // name is no regular file. /proc/self/status is linked in the same way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, dataFile("8-pipe.dll")));
    ASSERT_TRUE(QFile::link("/proc/self/status", dataFile("9-proc.dll")));
    for (const char* name : {"4-no-users.dll", "5-extra-table.dll"}) {
        ASSERT_TRUE(QFile::copy(dataFile(good), dataFile(name)));
        hv::data::数据库连接 copy;
        ASSERT_TRUE(copy.open(dataFile(name), password()));
        // Copy 4 loses all its users. Copy 5 gains 多余表, and its second statement adds a row there,
        // while copy 4 runs a no-op "select 1".
        ASSERT_TRUE(copy.execute(name[0] == '4' ? "delete from 用户管理"
                                                : "create table 多余表 (名称 text)"));
        ASSERT_TRUE(copy.execute(name[0] == '4' ? "select 1" : "insert into 多余表 values ('甲')"));
    }
    // A row added only to the live file after the backup, so any restore that went through would
    // change contents().
    ASSERT_TRUE(db().execute("insert into 字典_性别 values ('未知')"));
    const QStringList live = contents();

    ASSERT_NE(openModule(), nullptr);
    const QString notRegular =
        QStringLiteral("备份文件打不开，不能恢复！\n数据库文件不是普通文件：");
    // The cases run in this order, and the first one presses restore with nothing chosen.
    const struct {
        const char* backup;
        QString refusal;
    } cases[] = {
        {nullptr, "请选择要恢复的数据库备份文件！"},
        {"1-other-key.dll", kOtherPassword},
        {"2-junk.dll", kDamaged},
        {"3-damaged.dll", kDamaged},
        {"4-no-users.dll", "备份文件中没有用户，不能恢复！"},
        {"5-extra-table.dll", "数据库恢复失败！\n数据表“多余表”不存在！"},
        {"6-cut.dll", kDamaged},
        {"7-first-page.dll", kDamaged},
        {"8-pipe.dll", notRegular + dataFile("8-pipe.dll")},
        {"9-proc.dll", notRegular + dataFile("9-proc.dll")},
    };
    for (const auto& c : cases) {
        if (c.backup != nullptr) {
            choose(QString::fromUtf8(c.backup));
            ASSERT_TRUE(listed().contains(QString::fromUtf8(c.backup)));
        }
        press("超级按钮2");
        ASSERT_FALSE(user.boxes().isEmpty());
        EXPECT_EQ(user.texts().last(), c.refusal);
        EXPECT_EQ(user.boxes().last().icon, MessageIcon::Stop);
        // After every refusal the live snapshot is unchanged; the trace names the case that
        // failed.
        EXPECT_EQ(contents(), live) << (c.backup ? c.backup : "no selection");
    }
}

TEST_F(MaintenanceTest, BackupsTakenWhileARecordIsWrittenAreConsistent) {
    addRecords();
    hv::data::记录集 writing;
    writing.bind(db());
    ASSERT_TRUE(writing.open("存款管理", OpenKind::Table));
    // A record is added and left unsaved while both backups are taken, so atBackup holds only
    // saved rows.
    ASSERT_TRUE(writing.add());
    writing.setText("存入金额", "7.00");
    const QStringList atBackup = contents();
    const QString first = backup();
    // Two backups made one right after the other must still get different names.
    const QString second = backup();  // most often in the same second
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    // The pending row is saved and the first row edited only after the backups, so restoring the
    // second backup must give back atBackup without either write.
    EXPECT_TRUE(writing.update());
    ASSERT_TRUE(writing.move(0));
    writing.setText("存入金额", "8.00");
    EXPECT_TRUE(writing.update());
    EXPECT_FALSE(QFile::exists(dataFile("bak.dll")));

    // Names that sort after the live file are not listed.
    for (const char* other : {"a.dll", "zz.dll"}) {
        QFile file(dataFile(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_NE(openModule(), nullptr);
    // Sorted, because the list shows backups in name order.
    QStringList expected = {first, second, "a.dll"};
    expected.sort();
    EXPECT_EQ(listed(), expected);
    // A Yes is queued for the initialisation's question.
    user.answer(MessageAnswer::Yes);
    press("超级按钮1");
    choose(second);
    press("超级按钮2");
    EXPECT_EQ(user.texts().last(), kRestored);
    EXPECT_EQ(contents(), atBackup);
    EXPECT_EQ(values("pragma integrity_check"), QStringList{"ok"});
}

TEST_F(MaintenanceTest, ABackupWithoutItsSourceFailsAndLeavesNothing) {
    // With data.dll moved away, the failure names its full path, and the data folder holds only
    // moved.bin, so no partial copy is left.
    ASSERT_TRUE(QFile::rename(databasePath(), dataFile("moved.bin")));
    EXPECT_EQ(backup(), QString());
    EXPECT_EQ(user.texts(), QStringList{"备份数据库失败！\r\n原因：数据库文件不存在：" + folder() +
                                        "/data/data.dll"});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(QDir(folder() + "/data").entryList(QDir::Files), QStringList{"moved.bin"});
}

// A disk that fills while the copy is written: the backup says it failed and why,
// leaves nothing behind and the backups already made stay as they were.
TEST_F(MaintenanceTest, AFullDiskFailsTheBackupAndLeavesNothing) {
    addRecords();
    const QString earlier = backup();
    ASSERT_FALSE(earlier.isEmpty());
    const QString data = folder() + "/data";
    // Hidden entries are included, so any leftover temporary or journal file makes the listing
    // differ.
    const auto entries = [&] {
        return QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList before = entries();
    QFile kept(dataFile(earlier));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = kept.readAll();
    kept.close();
    // The photographs alone take 120 KB of the copy.
    for (const rlim_t limit : {rlim_t(0), rlim_t(4096), rlim_t(65536)}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(hv::test::withFileSizeLimit(limit,
                                              [&] {
                                                  user.clear();
                                                  backup();
                                                  return user.texts().join('|');
                                              }),
                  QStringLiteral("备份数据库失败！\r\n原因：database or disk is full"));
        // After each failure the folder lists exactly what it did before.
        EXPECT_EQ(entries(), before);
    }
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The earlier backup is still byte for byte what it was.
    EXPECT_EQ(kept.readAll(), earlierBytes);
    EXPECT_EQ(values("pragma integrity_check"), QStringList{"ok"});
}

TEST_F(MaintenanceTest, DeletingNeedsAChoiceAndAYes) {
    const QString name = backup();
    const QString noChoice = QStringLiteral("请选择要删除的数据库备份文件！");
    ASSERT_NE(openModule(), nullptr);
    press("超级按钮4");
    EXPECT_EQ(user.texts(), QStringList{noChoice});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    choose(name);
    // No keeps the file. The next press has no answer queued and goes on to delete it.
    user.answer(MessageAnswer::No);
    press("超级按钮4");
    const QString question = "您确定要此数据库备份文件吗？\n备份文件：" + name;
    EXPECT_EQ(user.texts(), QStringList{question});
    EXPECT_TRUE(QFile::exists(dataFile(name)));
    press("超级按钮4");
    EXPECT_EQ(user.texts(), QStringList({question, "数据库备份文件删除成功！"}));
    EXPECT_FALSE(QFile::exists(dataFile(name)));
    // The list is empty after the delete, and the live file is still there.
    EXPECT_EQ(listed(), QStringList());
    EXPECT_TRUE(QFile::exists(databasePath()));
    press("超级按钮4");
    EXPECT_EQ(user.texts(), QStringList{noChoice});
}

// On a desktop the list takes the focus as the window opens, and its first
// backup becomes the current item without being highlighted: neither delete
// nor restore may take it.
TEST_F(MaintenanceTest, OnlyAHighlightedBackupIsDeletedOrRestored) {
    addRecords();
    const QString first = backup();
    const QString second = backup();
    ASSERT_FALSE(second.isEmpty());
    const QStringList live = contents();
    ASSERT_NE(openModule(), nullptr);
    // Focusing the list makes its first backup the current item without selecting it.
    focus(&backups());
    ASSERT_NE(backups().currentItem(), nullptr);
    EXPECT_TRUE(backups().selectedItems().isEmpty());
    press("超级按钮4");
    // click() is used instead of press(), so the restore's message is appended after the delete's
    // message rather than clearing it.
    click(mainWindow(), "超级按钮2");
    EXPECT_EQ(user.texts(),
              QStringList({"请选择要删除的数据库备份文件！", "请选择要恢复的数据库备份文件！"}));
    EXPECT_EQ(listed(), QStringList({first, second}));
    EXPECT_EQ(contents(), live);

    // The questions name the backup chosen.
    choose(second);
    // One No for each of the two questions below.
    user.answer(MessageAnswer::No);
    user.answer(MessageAnswer::No);
    press("超级按钮4");
    click(mainWindow(), "超级按钮2");
    EXPECT_EQ(user.texts(), QStringList({"您确定要此数据库备份文件吗？\n备份文件：" + second,
                                         "您确定要恢复数据库吗？\n备份文件：" + second}));
    EXPECT_EQ(listed(), QStringList({first, second}));
    EXPECT_EQ(contents(), live);
}

// A second name of the live file (a hard link, a symbolic link) is the live
// file: it is never restored from, and it is not deleted.
TEST_F(MaintenanceTest, TheLiveFileUnderAnotherNameIsRefused) {
    addRecords();
    // The canonical path is used, so the hard link and the symbolic link both lead to the live
    // file itself.
    const QString live = QDir(folder() + "/data").canonicalPath() + "/data.dll";
    ASSERT_EQ(::link(QFile::encodeName(live).constData(),
                     QFile::encodeName(dataFile("0-hard.dll")).constData()),
              0);
    ASSERT_TRUE(QFile::link(live, dataFile("1-soft.dll")));
    const QStringList before = contents();
    ASSERT_NE(openModule(), nullptr);
    for (const char* name : {"0-hard.dll", "1-soft.dll"}) {
        SCOPED_TRACE(name);
        choose(QString::fromUtf8(name));
        press("超级按钮2");
        ASSERT_EQ(user.texts().size(), 2);
        EXPECT_EQ(user.texts()[1], QStringLiteral("不能从正在使用的数据库恢复！"));
        EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
        // Deleting under either name shows no box at all and leaves the name in place.
        press("超级按钮4");
        EXPECT_TRUE(user.boxes().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(dataFile(QString::fromUtf8(name))));
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(values("pragma integrity_check"), QStringList{"ok"});
}

// Another program holding the live file makes the restore and the
// initialisation fail with a message after a bounded wait, and nothing
// changes.
TEST_F(MaintenanceTest, ABusyLiveFileFailsWithAMessage) {
    addRecords();
    const QString name = backup();
    ASSERT_FALSE(name.isEmpty());
    const QStringList before = contents();
    // Under a name of its own (sorted after the live file: not listed), the
    // file is opened apart from the program's shared open file.
    ASSERT_EQ(::link(QFile::encodeName(dataFile("data.dll")).constData(),
                     QFile::encodeName(dataFile("lock.dll")).constData()),
              0);
    hv::data::数据库连接 other;
    ASSERT_TRUE(other.open(dataFile("lock.dll"), password()));
    ASSERT_TRUE(other.execute("begin exclusive")) << other.lastError().toStdString();
    ASSERT_NE(openModule(), nullptr);
    const QString busy = QStringLiteral("\n数据库正被其他程序使用，请稍后再试！");
    const struct {
        const char* button;
        QString said;
    } cases[] = {{"超级按钮2", "数据库恢复失败！" + busy},
                 {"超级按钮1",
                  "初始化数据库失败！\n初始化前的备份没有做成，数据库没有改动：" + busy.mid(1)}};
    choose(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        ASSERT_EQ(user.texts().size(), 2);
        EXPECT_EQ(user.texts()[1], c.said);
        EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    }
    // Rolling back releases the lock before the snapshot is compared.
    EXPECT_TRUE(other.execute("rollback"));
    other.close();
    EXPECT_EQ(contents(), before);
}

TEST_F(MaintenanceTest, InitialisationAsksFirstAndKeepsMenuAndUsers) {
    addRecords();
    const QStringList before = contents();
    ASSERT_NE(openModule(), nullptr);
    // Answering No to the "no backups" question stops the initialisation, and nothing changes.
    user.answer(MessageAnswer::No);
    press("超级按钮1");
    EXPECT_EQ(user.texts(), QStringList{"您现在没有数据库备份文件，是否还要继续初始化数据库？"});
    EXPECT_EQ(contents(), before);

    // In each round the first mod_initdb.so run is answered No and changes nothing. The second run
    // asks again and initialises, which leaves three texts in `user`.
    for (int round = 0; round < 2; ++round) {
        const QStringList now = contents();
        user.clear();
        user.answer(MessageAnswer::No);
        EXPECT_EQ(openModule("mod_initdb.so"), nullptr);
        EXPECT_EQ(contents(), now);
        EXPECT_EQ(openModule("mod_initdb.so"), nullptr);
        ASSERT_EQ(user.texts().size(), 3);
        EXPECT_EQ(user.texts()[1], QStringLiteral("您确定要初始化数据库吗？"));
        const QString kept = keptByInitialising(user.texts()[2]);
        ASSERT_FALSE(kept.isEmpty()) << user.texts()[2].toStdString();
        EXPECT_EQ(user.boxes()[2].icon, MessageIcon::Information);
        // The backup holds what was there before: the records, then none.
        hv::data::数据库连接 backup;
        ASSERT_TRUE(backup.open(dataFile(kept), password()));
        hv::data::记录集 believers;
        believers.bind(backup);
        ASSERT_TRUE(believers.open("select count(*) from 人员管理_信徒人员管理", OpenKind::Sql));
        // The first round's backup holds the 3 believers; the second round's backup holds none,
        // because the first round had already emptied the table.
        EXPECT_EQ(believers.integer(0), round == 0 ? 3 : 0);
        for (const QString& table : tables) {
            EXPECT_EQ(count(table) > 0, kKept.contains(table)) << table.toStdString();
        }
    }
    EXPECT_EQ(count("用户管理"), 2);
    EXPECT_EQ(values("pragma integrity_check"), QStringList{"ok"});
}

// A backup made before the database got a password of its own: the
// initialisation's own backup still gives every record back.
TEST_F(MaintenanceTest, ABackupUnderAnOldPasswordLosesNoRecords) {
    addRecords();
    const QString older = backup();
    ASSERT_FALSE(older.isEmpty());
    const QString ownPassword = QStringLiteral("本堂自己的密码");
    // The live file is re-keyed and the new password stored in the settings, so the program opens
    // the file with it. The older backup stays under the old password, and restoring it gives
    // kOtherPassword.
    ASSERT_TRUE(db().execute("PRAGMA rekey = '" + ownPassword + "'"));
    QSettings(hv::settingsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("database/password"), ownPassword);
    db().close();
    ASSERT_TRUE(db().open(databasePath(), ownPassword));
    followTheStepsWith(older, kOtherPassword);
}

// A backup damaged where the database's first page lies.
TEST_F(MaintenanceTest, ADamagedBackupLosesNoRecords) {
    addRecords();
    const QString damaged = backup();
    ASSERT_FALSE(damaged.isEmpty());
    // The first 4096 bytes of the backup are overwritten with 'x'.
    overwrite(damaged, 0, 4096, 'x');
    followTheStepsWith(damaged, kDamaged);
}

}  // namespace
