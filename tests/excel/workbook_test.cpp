/*
 * Checks that writeWorkbook writes an .xls file the test reader can read back: a header row
 * followed by every row as text, in one sheet, or continued into further sheets once a sheet is
 * full. Rows reach writeWorkbook through a RowSource callable. On each call it fills the given
 * QStringList and returns true, or returns false when no rows are left. The tests also cover sheet
 * names Excel would refuse, an empty row list, and a path that cannot be written.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/excel/workbook.h"
#include "tests/support/qt_printers.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::excel::writeWorkbook;

// Rows from a list, for writeWorkbook.
hv::excel::RowSource rowsOf(const QList<QStringList>& rows) {
    // The lambda below is not mutable, so a captured int could not be advanced. A shared counter
    // can be, and every copy of the returned source moves through the same position.
    auto next = std::make_shared<int>(0);
    return [rows, next](QStringList* row) {
        if (*next >= rows.size()) {
            return false;
        }
        *row = rows[(*next)++];
        return true;
    };
}

class WorkbookTest : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

TEST_F(WorkbookTest, OneSheetWithHeaderAndEveryCellAsText) {
    const QList<QStringList> rows = {
        {"1", "张三", "2009-11-08", "O'Brien 100%"},
        {"2", "", "", "多行\n文本"},
    };
    // Cells with quotes, percent signs, embedded newlines and empty strings must come back
    // unchanged, after the header row.
    ASSERT_TRUE(writeWorkbook(path("a.xls"), QStringLiteral("人员管理_信徒人员管理"),
                              {"编号", "姓名", "受洗时间", "备注"}, rowsOf(rows)));
    QString error;
    const auto sheets = hv::test::readWorkbook(path("a.xls"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(sheets[0].name, QStringLiteral("人员管理_信徒人员管理"));
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].rows[0], QStringList({"编号", "姓名", "受洗时间", "备注"}));
    EXPECT_EQ(sheets[0].rows[1], rows[0]);
    EXPECT_EQ(sheets[0].rows[2], rows[1]);
}

TEST_F(WorkbookTest, EmptyListsAndSheetNamesExcelRefuses) {
    // An empty RowSource ({}) still yields a sheet holding just the header.
    ASSERT_TRUE(writeWorkbook(
        path("b"), QStringLiteral("a/b:c*这是一个非常长的名字超过了三十一个字符的限制啊啊啊"),
        {"只有表头"}, {}));
    const auto sheets = hv::test::readWorkbook(path("b"));
    ASSERT_EQ(sheets.size(), 1);
    // '/', ':' and '*' become '_', and the name is cut to 31 characters.
    EXPECT_EQ(sheets[0].name.size(), 31);
    EXPECT_TRUE(sheets[0].name.startsWith(QStringLiteral("a_b_c_这是")));
    EXPECT_EQ(sheets[0].rows, QList<QStringList>({{"只有表头"}}));
    // A folder that does not exist makes the write fail instead of creating it.
    EXPECT_FALSE(writeWorkbook(path("no/such/folder.xls"), QStringLiteral("Sheet1"), {"x"}, {}));
}

TEST_F(WorkbookTest, LargeWorkbooksContinueIntoFurtherSheets) {
    // 100,000 rows of distinct texts: a shared string table over many
    // records and a compound file whose allocation table needs extending.
    const int count = 100000;
    int next = 0;
    const auto rows = [&](QStringList* row) {
        if (next >= count) {
            return false;
        }
        ++next;
        *row = {QString::number(next), QStringLiteral("信徒%1号的名字").arg(next),
                QStringLiteral("第%1行的地址文本").arg(next)};
        return true;
    };
    ASSERT_TRUE(
        writeWorkbook(path("big.xls"), QStringLiteral("Sheet1"), {"编号", "姓名", "地址"}, rows));
    EXPECT_GT(QFile(path("big.xls")).size(), 7 * 1024 * 1024);
    QString error;
    const auto sheets = hv::test::readWorkbook(path("big.xls"), &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    EXPECT_EQ(sheets[0].name, QStringLiteral("Sheet1"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Sheet1(2)"));
    EXPECT_EQ(sheets[0].rows.size(), hv::excel::kRowsPerSheet);
    // Sheet one holds the header plus kRowsPerSheet - 1 data rows, and the rest go to sheet two
    // under a repeated header. With a limit of 10 and 25 rows, sheet two would hold 25 - 9 + 1 =
    // 17 rows.
    EXPECT_EQ(sheets[1].rows.size(), count - (hv::excel::kRowsPerSheet - 1) + 1);
    EXPECT_EQ(sheets[1].rows[0], QStringList({"编号", "姓名", "地址"}));
    EXPECT_EQ(sheets[0].rows[1], QStringList({"1", "信徒1号的名字", "第1行的地址文本"}));
    EXPECT_EQ(sheets[1].rows.last(),
              QStringList({"100000", "信徒100000号的名字", "第100000行的地址文本"}));
}

}  // namespace
