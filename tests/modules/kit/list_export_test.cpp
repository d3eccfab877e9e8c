#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "modules/kit/blank_template.h"
#include "modules/kit/export.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/report_list.h"
#include "tests/support/forms_harness.h"
#include "tests/support/full_disk.h"
#include "tests/support/qt_printers.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::kit::导出_列表到Excel;

// Every column is 60 wide. The caller owns the returned list, and each test holds it in a
// unique_ptr.
hv::forms::ReportList* listOf(const QStringList& captions, const QList<QStringList>& rows) {
    auto* list = new hv::forms::ReportList;
    for (const QString& caption : captions) {
        list->addColumn(caption, 60);
    }
    for (const QStringList& row : rows) {
        list->addRow(row);
    }
    list->flushRows();
    return list;
}

// Rows of believers: a number from 1 and a name "信徒<number>".
QList<QStringList> believerRows(int count) {
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i) {
        rows << QStringList{QString::number(i), QStringLiteral("信徒%1").arg(i)};
    }
    return rows;
}

// Each test's temporary files, db.tmp among them, in a folder of its own.
class ListExport : public ::testing::Test {
  protected:
    // TearDown puts back the value read when the fixture was built, so later tests see the outer
    // TMPDIR again.
    void SetUp() override { qputenv("TMPDIR", QFile::encodeName(temp.path())); }
    void TearDown() override { qputenv("TMPDIR", systemTemp); }
    // Initialised at construction, before SetUp runs, so it holds the outer value rather than the
    // per-test folder.
    const QByteArray systemTemp = qgetenv("TMPDIR");
    QTemporaryDir temp;
};

// The unpacked bytes carry SQLite's header and are a whole number of 4096-byte pages; the packed
// table's first four bytes are fixed.
TEST_F(ListExport, BlankTemplateUnpacksToAPlainDatabase) {
    const QByteArray database = hv::kit::unpackBlankDatabaseTemplate();
    EXPECT_TRUE(database.startsWith("SQLite format 3"));
    EXPECT_EQ(database.size() % 4096, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(hv::kit::kBlankDatabaseTemplate), 4),
              QByteArray::fromHex("0d0f3e03"));
}

// What a folder holds.
QStringList entriesOf(const QString& folder) {
    // Hidden and system entries are included, so a leftover dot file or socket still shows up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                  QDir::Hidden);
}

// Blanks are stripped from captions: the first case's two captions become equal and nothing is
// written, the second case's quotes and apostrophe come back unchanged, and a list with no rows
// still gets its header row.
TEST_F(ListExport, WritesSheet1ThroughTheScratchDatabase) {
    QTemporaryDir dir;
    const QStringList before = entriesOf(temp.path());
    const struct {
        QStringList captions;
        QList<QStringList> rows;
        bool written;
        QStringList header;
    } cases[] = {
        {{"受洗 时间", "受洗时间"}, {{"a", "b"}}, false, {}},  // equal once blanks are gone
        {{"编号", "受洗 时间"},
         {{"1", "2001年"}, {"2", "O'Neil 说\"好\""}},
         true,
         {"编号", "受洗时间"}},
        {{"编号", "姓名"}, {}, true, {"编号", "姓名"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions.join(QLatin1Char(',')).toStdString());
        std::unique_ptr<hv::forms::ReportList> list(listOf(c.captions, c.rows));
        // Each case writes its own path, list1 to list3, so one case's file can't satisfy
        // another's check.
        const QString workbook = dir.path() + QStringLiteral("/list%1").arg(++n);
        EXPECT_EQ(导出_列表到Excel(*list, workbook), c.written);
        if (!c.written) {
            EXPECT_FALSE(QFile::exists(workbook));
            continue;
        }
        const auto sheets = hv::test::readWorkbook(workbook);
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets[0].name, QStringLiteral("Sheet1"));
        EXPECT_EQ(sheets[0].rows.value(0), c.header);
        EXPECT_EQ(sheets[0].rows.mid(1), c.rows);
    }
    // The scratch database went with its folder, after failures too.
    EXPECT_EQ(entriesOf(temp.path()), before);
}

// lstat reports a link's own mode rather than its target's; the mask keeps only the permission
// bits.
mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Under umask 022 a plain create would give 0755 and 0644; the scratch folder and file must come
// out as 0700 and 0600 instead, and the folder must be gone once scratch goes out of scope.
TEST_F(ListExport, ScratchDatabaseIsTheUsersAloneAndGoesAway) {
    const mode_t mask = ::umask(022);
    QString folder;
    {
        const hv::kit::TemporaryDatabase scratch;
        ASSERT_TRUE(scratch.isValid());
        EXPECT_TRUE(scratch.path().endsWith(QStringLiteral("/db.tmp")));
        folder = QFileInfo(scratch.path()).absolutePath();
        // The scratch file sits in a folder of its own, created inside TMPDIR, and not directly in
        // TMPDIR.
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(scratch.path()), 0600u);
        QFile file(scratch.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), hv::kit::unpackBlankDatabaseTemplate());
    }
    ::umask(mask);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A file, a link to a file and a dangling link are each planted as db.tmp directly in TMPDIR. The
// export must still succeed and must leave each of them, and the folder's entries, exactly as they
// were.
TEST_F(ListExport, WhatOthersLeftInTheTemporaryFolderIsNeverUsed) {
    QTemporaryDir elsewhere;
    const QString planted = temp.path() + QStringLiteral("/db.tmp");
    const QString target = elsewhere.path() + QStringLiteral("/target");
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"a file",
         [&] {
             QFile file(planted);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("planted");
         }},
        {"a link to a file",
         [&] {
             QFile file(target);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("planted");
             file.close();
             ASSERT_TRUE(QFile::link(target, planted));
         }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(target, planted)); }},
    };
    QTemporaryDir out;
    std::unique_ptr<hv::forms::ReportList> list(listOf({"编号"}, {{"1"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case planted before planting the next one.
        QFile::remove(planted);
        QFile::remove(target);
        c.plant();
        const QFileInfo before(planted);
        const QStringList entries = entriesOf(temp.path());
        EXPECT_TRUE(导出_列表到Excel(*list, out.filePath(QStringLiteral("x.xls"))));
        const QFileInfo after(planted);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        // For a link, the content checked is the file it points to.
        QFile left(before.isSymLink() ? target : planted);
        if (left.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(left.readAll(), QByteArray("planted"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));  // the dangling link stays dangling
        }
        EXPECT_EQ(entriesOf(temp.path()), entries);
    }
}

TEST_F(ListExport, LongCellsAreCutAndCounted) {
    QTemporaryDir dir;
    // 40000 copies of one character, more than the 32767 a cell can hold.
    const QString longText(40000, QChar(0x957F));
    std::unique_ptr<hv::forms::ReportList> list(
        listOf({"编号", "备注"}, {{"1", longText}, {"2", "短"}}));
    const QString workbook = dir.path() + QStringLiteral("/long.xls");
    // Starts at -1, so a counter that was never written would show up as a failure.
    int cut = -1;
    ASSERT_TRUE(导出_列表到Excel(*list, workbook, QString(), false, &cut));
    // Only the long cell is cut; the short row is counted nowhere and comes back whole.
    EXPECT_EQ(cut, 1);
    const auto sheets = hv::test::readWorkbook(workbook);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].rows.value(1), QStringList({"1", longText.left(32767)}));
    EXPECT_EQ(sheets[0].rows.value(2), QStringList({"2", "短"}));
}

TEST_F(ListExport, TenThousandRowsAndANamedSheet) {
    QTemporaryDir dir;
    const QList<QStringList> rows = believerRows(10000);
    std::unique_ptr<hv::forms::ReportList> list(listOf({"编号", "姓名"}, rows));
    const QString workbook = dir.path() + QStringLiteral("/big.xls");
    ASSERT_TRUE(导出_列表到Excel(*list, workbook, QStringLiteral("查询结果"), true));
    const auto sheets = hv::test::readWorkbook(workbook);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("查询结果"));
    // 10000 rows plus the header row.
    EXPECT_EQ(sheets[0].rows.size(), 10001);
    EXPECT_EQ(sheets[0].rows.last(), rows.last());
}

// 导出结果 on a disk that fills while the workbook is written: it says
// "导出失败！" with why, leaves no file behind and keeps a workbook that stood there.
TEST_F(ListExport, AFullDiskSaysTheExportFailed) {
    QTemporaryDir dir;
    const QList<QStringList> rows = believerRows(20000);
    std::unique_ptr<hv::forms::ReportList> list(listOf({"编号", "姓名"}, rows));
    const QString workbook = dir.filePath(QStringLiteral("结果.xls"));
    // Every file question gets the workbook's path, so 查找窗口_导出结果 writes there without a real
    // dialog.
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return workbook; });
    // The files fill at half the workbook: the scratch database, a third of
    // its size, is made; the workbook is not.
    const auto exportResult = [&] {
        hv::test::FormsHarness user;
        hv::kit::查找窗口_导出结果(nullptr, *list);
        // The harness collects the texts of the messages shown while it lives; several are joined
        // with |.
        return user.texts().join(QLatin1Char('|'));
    };
    // This unlimited run checks the success message and also produces the workbook whose size sets
    // the limit.
    ASSERT_EQ(exportResult(), QStringLiteral("导出成功！"));
    // Half the written size: a 900000-byte workbook gives a 450000-byte limit, which the scratch
    // database fits under and the workbook does not.
    const rlim_t limit = static_cast<rlim_t>(QFileInfo(workbook).size() / 2);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a workbook" : "a new workbook");
        QFile::remove(workbook);
        if (existing) {
            QFile file(workbook);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an older workbook");
        }
        const QStringList before = entriesOf(dir.path());
        const QStringList temporary = entriesOf(temp.path());
        // EFBIG is the error a write past the file size limit reports; its text follows 原因：.
        EXPECT_EQ(
            hv::test::withFileSizeLimit(limit, exportResult),
            QStringLiteral("导出失败！\r\n原因：") + QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Neither the target folder nor TMPDIR keeps a partial file.
        EXPECT_EQ(entriesOf(dir.path()), before);
        EXPECT_EQ(entriesOf(temp.path()), temporary);
        QFile file(workbook);
        EXPECT_EQ(file.open(QIODevice::ReadOnly), existing);
        EXPECT_EQ(file.readAll(), existing ? QByteArray("an older workbook") : QByteArray());
    }
    // Removes the responder, so later tests don't get this path.
    hv::forms::setFileDialogResponder(nullptr);
}

}  // namespace
