#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "runtime/forms/report_list.h"

namespace {

using hv::forms::ReportList;
using hv::forms::RowSource;

// Rows "r<n>" / "c<n>" that count what was read; notes when it goes.
class CountingRows : public RowSource {
  public:
    CountingRows(int rows, int* read, bool* gone) : rows_(rows), read_(read), gone_(gone) {}
    ~CountingRows() override { *gone_ = true; }
    int rowCount() const override { return rows_; }
    std::vector<QStringList> readRows(int first, int count) override {
        EXPECT_GE(first, 0);
        EXPECT_GT(count, 0);
        EXPECT_LE(first + count, rows_);
        *read_ += count;
        std::vector<QStringList> rows;
        for (int r = first; r < first + count; ++r) {
            rows.push_back({QStringLiteral("r%1").arg(r), QStringLiteral("c%1").arg(r)});
        }
        return rows;
    }

  private:
    int rows_;
    int* read_;
    bool* gone_;
};

TEST(ReportListTest, ASourcesRowsAreReadWhenAskedForAndFewAreKept) {
    int read = 0;
    bool gone = false;
    ReportList list;
    list.addColumn(QStringLiteral("甲"), 50);
    list.addColumn(QStringLiteral("乙"), 50);
    list.addRow({QStringLiteral("旧")});
    list.setRowSource(std::make_unique<CountingRows>(100000, &read, &gone));
    EXPECT_EQ(list.rowCount(), 100000);
    EXPECT_LT(read, 1000);  // opening reads at most what is shown

    const struct {
        int row;
        int column;
        const char* text;
    } cells[] = {{0, 0, "r0"},    {99999, 1, "c99999"}, {50000, 0, "r50000"}, {-1, 0, ""},
                 {100000, 0, ""}, {0, 2, ""},           {0, -1, ""}};
    for (const auto& c : cells) {
        EXPECT_EQ(list.cell(c.row, c.column), QString::fromUtf8(c.text))
            << c.row << "," << c.column;
    }
    // Reading every row keeps a bounded number of them; reading them again
    // from the start reads them again.
    read = 0;
    for (int r = 0; r < list.rowCount(); r += 7) {
        ASSERT_EQ(list.cell(r, 0), QStringLiteral("r%1").arg(r));
    }
    EXPECT_LT(read, 100000 + 2000);
    const int once = read;
    EXPECT_EQ(list.cell(0, 1), QStringLiteral("c0"));
    EXPECT_GT(read, once);

    // Writes into a source's rows stay; outside the rows they do nothing.
    list.setCell(3, 1, QStringLiteral("改"));
    list.setCell(-1, 0, QStringLiteral("外"));
    list.setCell(100000, 0, QStringLiteral("外"));
    EXPECT_EQ(list.cell(3, 1), QStringLiteral("改"));
    EXPECT_EQ(list.cell(3, 0), QStringLiteral("r3"));
    // Rows added later follow the source's.
    list.addRow({QStringLiteral("末")});
    EXPECT_EQ(list.rowCount(), 100001);
    EXPECT_EQ(list.cell(100000, 0), QStringLiteral("末"));

    list.selectRow(70000);
    EXPECT_EQ(list.selectedRow(), 70000);
    list.selectRow(100001);
    EXPECT_EQ(list.selectedRow(), -1);

    list.autoSizeColumns();  // measures the rows in view, not every row
    EXPECT_GT(list.columnWidth(0), 12);

    EXPECT_FALSE(gone);
    list.clearRows();
    EXPECT_TRUE(gone);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.cell(0, 0), QString());
}

TEST(ReportListTest, AnEmptySourceShowsNoRows) {
    int read = 0;
    bool gone = false;
    ReportList list;
    list.addColumn(QStringLiteral("甲"), 50);
    list.setRowSource(std::make_unique<CountingRows>(0, &read, &gone));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.cell(0, 0), QString());
    list.selectRow(0);
    EXPECT_EQ(list.selectedRow(), -1);
    list.autoSizeColumns();
    EXPECT_EQ(read, 0);
}

}  // namespace

// A list opens at the widths it is given; a number or code brought into
// view widens its column to hold it whole, a long text does not.
TEST(ReportListTest, AColumnWidensForTheCodesItShows) {
    ReportList list;
    list.resize(300, 200);
    list.addColumn(QStringLiteral("户名"), 40);
    list.addColumn(QStringLiteral("帐号"), 40);
    const QString account = QStringLiteral("6222021001112223334");
    for (int row = 0; row < 500; ++row) {
        list.addRow({QStringLiteral("欧阳慕容司马长名字弟兄"),
                     row == 400 ? account : QString::number(row)});
    }
    list.flushRows();
    list.show();
    QApplication::processEvents();
    const int nameWidth = list.columnWidth(0);
    EXPECT_LT(list.columnWidth(1), list.columnWidthFor(account));

    list.verticalScrollBar()->setValue(398);  // row 400 scrolled into view
    QApplication::processEvents();
    EXPECT_GE(list.columnWidth(1), list.columnWidthFor(account));
    EXPECT_EQ(list.columnWidth(0), nameWidth);
}
