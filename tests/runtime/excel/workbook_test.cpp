/*
 * Tests `writeWorkbook` by writing `.xls` files into a temporary folder and reading them back with
 * the test reader, comparing sheet names, rows and cell kinds. `rowsOf` turns a fixed list into
 * the pull-style `RowSource` the writer calls once per row until it returns false. The tests cover
 * the header row, sheet names cut to fit, overflow into further sheets, typed number and date
 * cells, and texts cut to a cell's limit.
 */
#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/excel/workbook.h"
#include "tests/support/qt_printers.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::excel::writeWorkbook;

// Rows from a list, for writeWorkbook.
hv::excel::RowSource rowsOf(const QList<QVariantList>& rows) {
    // A lambda's captured copy is const unless mutable, so the position lives in a shared_ptr: the
    // callable can advance it, and every copy of the source shares one position.
    auto next = std::make_shared<int>(0);
    return [rows, next](QVariantList* row) {
        // An empty list gives false on the first call, so only the header is written.
        if (*next >= rows.size()) {
            return false;
        }
        *row = rows[(*next)++];
        return true;
    };
}

// Each text becomes a QString cell, so every value is written as text.
hv::excel::RowSource rowsOf(const QList<QStringList>& texts) {
    QList<QVariantList> rows;
    for (const QStringList& text : texts) {
        rows << QVariantList(text.cbegin(), text.cend());
    }
    return rowsOf(rows);
}

class WorkbookTest : public ::testing::Test {
  protected:
    // Files land in `dir`, which is removed with the fixture, so each test starts from an empty
    // folder.
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

TEST_F(WorkbookTest, OneSheetWithHeaderAndEveryCellAsText) {
    const QList<QStringList> rows = {
        {"1", "张三", "2009-11-08", "O'Brien 100%"},
        {"2", "", "", "多行\n文本"},
    };
    ASSERT_TRUE(writeWorkbook(path("a.xls"), QStringLiteral("人员管理_信徒人员管理"),
                              {"编号", "姓名", "受洗时间", "备注"}, rowsOf(rows)));
    QString error;
    const auto sheets = hv::test::readWorkbook(path("a.xls"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(sheets[0].name, QStringLiteral("人员管理_信徒人员管理"));
    // Three rows: the header plus the two data rows.
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].rows[0], QStringList({"编号", "姓名", "受洗时间", "备注"}));
    EXPECT_EQ(sheets[0].rows[1], rows[0]);
    EXPECT_EQ(sheets[0].rows[2], rows[1]);
}

TEST_F(WorkbookTest, EmptyListsAndSheetNamesExcelRefuses) {
    ASSERT_TRUE(writeWorkbook(
        path("b"), QStringLiteral("a/b:c*这是一个非常长的名字超过了三十一个字符的限制啊啊啊"),
        {"只有表头"}, {}));
    // No extension is needed; the reader opens the file by its path.
    const auto sheets = hv::test::readWorkbook(path("b"));
    ASSERT_EQ(sheets.size(), 1);
    // The name is cut to 31 characters, and '/', ':' and '*' are replaced by '_'.
    EXPECT_EQ(sheets[0].name.size(), 31);
    EXPECT_TRUE(sheets[0].name.startsWith(QStringLiteral("a_b_c_这是")));
    EXPECT_EQ(sheets[0].rows, QList<QStringList>({{"只有表头"}}));
    // A missing folder makes the write fail and return false rather than create the path.
    EXPECT_FALSE(writeWorkbook(path("no/such/folder.xls"), QStringLiteral("Sheet1"), {"x"}, {}));
}

TEST_F(WorkbookTest, LargeWorkbooksContinueIntoFurtherSheets) {
    // 100,000 rows of distinct texts: a shared string table over many
    // records and a compound file whose allocation table needs extending.
    const int count = 100000;
    // `next` is captured by reference, so rows are produced on demand and the 100,000 rows are
    // never held at once.
    int next = 0;
    const auto rows = [&](QVariantList* row) {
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
    // The continuation sheet takes the first sheet's name with "(2)" added.
    EXPECT_EQ(sheets[1].name, QStringLiteral("Sheet1(2)"));
    EXPECT_EQ(sheets[0].rows.size(), hv::excel::kRowsPerSheet);
    // Each sheet repeats the header, so the first holds kRowsPerSheet − 1 data rows and the second
    // the remaining rows plus its own header.
    EXPECT_EQ(sheets[1].rows.size(), count - (hv::excel::kRowsPerSheet - 1) + 1);
    EXPECT_EQ(sheets[1].rows[0], QStringList({"编号", "姓名", "地址"}));
    EXPECT_EQ(sheets[0].rows[1], QStringList({"1", "信徒1号的名字", "第1行的地址文本"}));
    EXPECT_EQ(sheets[1].rows.last(),
              QStringList({"100000", "信徒100000号的名字", "第100000行的地址文本"}));
}

TEST_F(WorkbookTest, NumbersAndDatesAreCellsOfTheirOwnKind) {
    const QList<QVariantList> rows = {
        {qint64(10), QDate(2009, 11, 8), QStringLiteral("010"), 2.5},
        {qint64(2), QDate(1900, 3, 1), QStringLiteral("2"), qint64(-7)},
        {qint64(1), QDate(1899, 1, 1), QString(), QVariant()},  // no day number before 1900-03
    };
    ASSERT_TRUE(writeWorkbook(path("kinds.xls"), QStringLiteral("表"),
                              {"编号", "日期", "文本", "数"}, rowsOf(rows)));
    QString error;
    const auto sheets = hv::test::readWorkbook(path("kinds.xls"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QList<QStringList> shown = {{"编号", "日期", "文本", "数"},
                                      {"10", "2009-11-08", "010", "2.5"},
                                      {"2", "1900-03-01", "2", "-7"},
                                      {"1", "1899-01-01", "", ""}};
    // Headers are always text; a date before 1900-03 is written as text; an empty QString and a
    // null QVariant both come back empty.
    const QList<QStringList> kinds = {{"text", "text", "text", "text"},
                                      {"number", "date", "text", "number"},
                                      {"number", "date", "text", "number"},
                                      {"number", "text", "empty", "empty"}};
    EXPECT_EQ(sheets[0].rows, shown);
    EXPECT_EQ(sheets[0].kinds, kinds);

    // A second reader opens it too, numbers as numbers and dates shown as dates.
    bool available = false;
    const hv::test::ReadSheet second =
        hv::test::readWorkbookWithSsconvert(path("kinds.xls"), &available);
    // The checks above have already run; only the second reader's part is skipped when ssconvert
    // is absent.
    if (!available) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    QList<QStringList> secondShown = second.rows;
    for (QStringList& row : secondShown) {
        row[1].replace(QLatin1Char('/'), QLatin1Char('-'));  // its own date separator
    }
    EXPECT_EQ(secondShown, shown);
    // This reader reports date cells as numbers, even though it shows them as dates.
    EXPECT_EQ(second.kinds, QList<QStringList>({{"text", "text", "text", "text"},
                                                {"number", "number", "text", "number"},
                                                {"number", "number", "text", "number"},
                                                {"number", "text", "empty", "empty"}}));
}

TEST_F(WorkbookTest, TextsLongerThanACellHoldsAreCut) {
    const QString a32766(32766, QLatin1Char('a'));
    const struct {
        QString text;
        int kept;  // characters read back
    } cases[] = {
        {QString(100, QLatin1Char('x')), 100},
        {QString(hv::excel::kMaxCellText, QChar(0x4E2D)), hv::excel::kMaxCellText},
        {QString(hv::excel::kMaxCellText + 1, QLatin1Char('y')), hv::excel::kMaxCellText},
        {QString(70000, QChar(0x6587)), hv::excel::kMaxCellText},  // over a 16-bit length
        {a32766 + QStringLiteral("😀尾"), 32766},                   // never half of a surrogate pair
    };
    QList<QVariantList> rows;
    for (const auto& c : cases) {
        rows << QVariantList{c.text, QStringLiteral("后面的格")};
    }
    int cut = -1;
    ASSERT_TRUE(writeWorkbook(path("long.xls"), QStringLiteral("Sheet1"), {"长", "短"},
                              rowsOf(rows), &cut));
    // Only cases three to five are cut; a text exactly kMaxCellText long is kept whole and not
    // counted.
    EXPECT_EQ(cut, 3);
    QString error;
    const auto sheets = hv::test::readWorkbook(path("long.xls"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    ASSERT_EQ(sheets[0].rows.size(), 1 + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QStringList& read = sheets[0].rows[static_cast<qsizetype>(i) + 1];
        // Each long cell must match the start of its text, and the cell after it must still read
        // back intact.
        EXPECT_EQ(read.value(0), cases[i].text.left(cases[i].kept)) << i;
        EXPECT_EQ(read.value(1), QStringLiteral("后面的格")) << i;
    }
}

}  // namespace
