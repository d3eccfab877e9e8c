/*
 * Tests exporting a report list to an Excel workbook through the frame's scratch database. They
 * check the packed blank database template, the header row written from captions with blanks
 * removed, and refusal when two captions then collide. They also check that cell text with quotes
 * is kept and that a large list lands on a named sheet. Each test points TMPDIR at its own
 * temporary folder, so the scratch database lands there.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "modules/frame/blank_template.h"
#include "modules/frame/export.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/report_list.h"
#include "tests/support/qt_printers.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::frame::导出_列表到Excel;

// Every column is 60 wide, and flushRows runs after all rows are added. The caller owns the
// returned list.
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

// Each test's temporary files, db.tmp among them, in a folder of its own.
class ListExport : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("TMPDIR", QFile::encodeName(temp.path())); }
    void TearDown() override { qputenv("TMPDIR", systemTemp); }
    // Initialized when the fixture is built, before SetUp changes TMPDIR, so TearDown can put the
    // earlier value back.
    const QByteArray systemTemp = qgetenv("TMPDIR");
    QTemporaryDir temp;
};

TEST_F(ListExport, BlankTemplateUnpacksToAPlainDatabase) {
    const QByteArray database = hv::frame::解开空白数据库模板();
    EXPECT_TRUE(database.startsWith("SQLite format 3"));
    EXPECT_EQ(database.size() % 4096, 0);
    // The packed form starts with other bytes than the unpacked SQLite header, so the template is
    // not stored as the raw database.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(hv::frame::k空白数据库模板), 4),
              QByteArray::fromHex("0d0f3e03"));
}

TEST_F(ListExport, WritesSheet1ThroughTheScratchDatabase) {
    QTemporaryDir dir;
    // The first case's captions collide once blanks are removed, so nothing is written. The second
    // checks that a caption's blank is dropped from the header and that an apostrophe and double
    // quotes survive in cells. The third has a header and no rows.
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
        // Files are list1, list2 and list3 in the test's own folder, one per case.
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
        // The rows after the header must equal the given cells, in order.
        EXPECT_EQ(sheets[0].rows.mid(1), c.rows);
    }
    // The scratch database stays, holding the last list.
    hv::data::数据库连接 scratch;
    // 临时数据库路径 is looked up while TMPDIR still points at this test's folder.
    ASSERT_TRUE(scratch.open(hv::frame::临时数据库路径(), QString()));
    hv::data::记录集 tmp;
    tmp.bind(scratch);
    ASSERT_TRUE(tmp.open(QStringLiteral("tmp"), hv::data::OpenKind::Table));
    // The last case's first caption is 编号, which the tmp table's first field must match.
    EXPECT_EQ(tmp.fieldName(0), QStringLiteral("编号"));
}

TEST_F(ListExport, TenThousandRowsAndANamedSheet) {
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (int i = 1; i <= 10000; ++i) {
        rows << QStringList{QString::number(i), QStringLiteral("信徒%1").arg(i)};
    }
    std::unique_ptr<hv::forms::ReportList> list(listOf({"编号", "姓名"}, rows));
    const QString workbook = dir.path() + QStringLiteral("/big.xls");
    ASSERT_TRUE(导出_列表到Excel(*list, workbook, QStringLiteral("查询结果"), true));
    const auto sheets = hv::test::readWorkbook(workbook);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("查询结果"));
    // 10000 data rows plus the header row.
    EXPECT_EQ(sheets[0].rows.size(), 10001);
    EXPECT_EQ(sheets[0].rows.last(), rows.last());
}

}  // namespace
