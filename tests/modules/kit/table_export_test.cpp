/*
 * Tests 导出_数据表到Excel, which writes a whole table of the program folder's database to an .xls
 * workbook and reports the outcome in one message, recorded by the FormsHarness. SetUp fills
 * 小组管理_聚会点 with three rows, and export_ writes them into a temporary directory. The first test
 * reads the workbook back, both its texts and the kind of each cell, and again with ssconvert when
 * that is installed. The second test caps the file size so the write fails.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "modules/kit/export.h"
#include "runtime/data/connection.h"
#include "tests/support/forms_harness.h"
#include "tests/support/full_disk.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/xls_reader.h"

namespace {

// The whole-table export over a table with number, text and date fields.
class TableExport : public hv::test::ProgramFolderTest {
  protected:
    // The third row has a null date and a 40000-character note, so exactly one cell is longer than
    // 32767 characters and the export message counts 1. The second row has an empty note.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(connection.open(databasePath(), password()));
        for (const QVariantList& row : {QVariantList{10, "北门", "2009-11-08", "备注"},
                                        QVariantList{2, "东门", "2001-01-31", ""},
                                        QVariantList{1, "西门", QVariant(), longText}}) {
            ASSERT_TRUE(connection.execute(
                QStringLiteral("insert into 小组管理_聚会点 (编号, 聚会点名称, 成立日期, "
                               "聚会点情况备注) values (?, ?, ?, ?)"),
                row));
        }
    }

    QString export_() {
        // The file name is always the same, so a second export writes over the first.
        const QString workbook = out.filePath(QStringLiteral("聚会点.xls"));
        hv::kit::导出_数据表到Excel(connection, databasePath(), password(),
                                    QStringLiteral("小组管理_聚会点"), workbook);
        return workbook;
    }

    const QString longText = QString(40000, QChar(0x957F));
    hv::data::数据库连接 connection;
    hv::test::FormsHarness user;
    QTemporaryDir out;
};

TEST_F(TableExport, NumberAndDateFieldsKeepTheirKinds) {
    const QString workbook = export_();
    // Only one message is shown: the success line with the note about the cut cell.
    ASSERT_EQ(user.texts().size(), 1);
    EXPECT_EQ(user.texts()[0],
              QStringLiteral("“小组管理_聚会点”导出成功！\r\n有 1 个单元格的内容超过 32767 "
                             "个字符，只导出了前 32767 个字符。\r\n"));
    QString error;
    const auto sheets = hv::test::readWorkbook(workbook, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QStringList header = {"编号",   "聚会点名称", "成立日期",      "组长",
                                "副组长", "聚会时间",   "聚会点情况备注"};
    const QList<QStringList> shown = {header,
                                      {"10", "北门", "2009-11-08", "", "", "", "备注"},
                                      {"2", "东门", "2001-01-31", "", "", "", ""},
                                      {"1", "西门", "", "", "", "", longText.left(32767)}};
    // SetUp never fills 组长, 副组长 and 聚会时间, so their three cells are empty in every row.
    const QStringList none = {"empty", "empty", "empty"};
    EXPECT_EQ(sheets[0].rows, shown);
    // The header is all text, 编号 is a number and 成立日期 is a date. Both an empty text note and a
    // null date are written as empty cells, not as empty texts.
    EXPECT_EQ(
        sheets[0].kinds,
        QList<QStringList>({QStringList(header.size(), QStringLiteral("text")),
                            QStringList{"number", "text", "date"} + none + QStringList{"text"},
                            QStringList{"number", "text", "date"} + none + QStringList{"empty"},
                            QStringList{"number", "text", "empty"} + none + QStringList{"text"}}));

    // A second reader opens it with numbers and dates as numbers.
    bool available = false;
    // The skip comes after the first reader's checks, so their failures still count when ssconvert
    // is not installed.
    const hv::test::ReadSheet second = hv::test::readWorkbookWithSsconvert(workbook, &available);
    if (!available) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    // Row 1 is the first data row; slashes in the date are turned into dashes before comparing.
    EXPECT_EQ(second.rows.value(1)
                  .mid(0, 3)
                  .join(QLatin1Char(','))
                  .replace(QLatin1Char('/'), QLatin1Char('-')),
              QStringLiteral("10,北门,2009-11-08"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(second.kinds.value(r).value(0), QStringLiteral("number")) << r;
    }
    EXPECT_EQ(second.kinds.value(1).value(2), QStringLiteral("number"));
    EXPECT_EQ(second.kinds.value(1).value(1), QStringLiteral("text"));
}

// A disk that fills while the workbook is written: the export says it
// failed, leaves no file behind and keeps a workbook that stood there.
TEST_F(TableExport, AFullDiskSaysTheExportFailed) {
    // Two rounds run: one for a new workbook, then one over a file holding older bytes, which must
    // survive the failed export.
    const QString workbook = out.filePath(QStringLiteral("聚会点.xls"));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a workbook" : "a new workbook");
        if (existing) {
            QFile file(workbook);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an older workbook");
        }
        // Hidden entries are listed too, so a temporary file left behind would show up.
        const QStringList before =
            QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The long text alone takes 80 KB of the workbook.
        EXPECT_EQ(hv::test::withFileSizeLimit(16384,
                                              [&] {
                                                  // Within the 16384-byte limit the workbook cannot be
                                                  // written, so the export must report the system text
                                                  // for EFBIG. Messages are cleared first so that only
                                                  // this round's messages are joined.
                                                  user.clear();
                                                  export_();
                                                  return user.texts().join(QLatin1Char('|'));
                                              }),
                  QStringLiteral("“小组管理_聚会点”导出失败！\r\n原因：") +
                      QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(
            QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            before);
        QFile file(workbook);
        // The file opens only in the round where it existed before, and it still holds the old
        // bytes.
        EXPECT_EQ(file.open(QIODevice::ReadOnly), existing);
        EXPECT_EQ(file.readAll(), existing ? QByteArray("an older workbook") : QByteArray());
    }
}

}  // namespace
