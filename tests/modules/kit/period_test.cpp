/*
 * Checks periodOf, which turns a report type, a year text and a range text into a ReportPeriod,
 * and periodQuery, which turns that period into a select over a named table and date field. Only
 * the Bounds outcome carries bounds. They are exclusive: the day before the period and the day
 * after it, written #y-m-d# without zero padding. The last test runs each query on a real database
 * to see which dated rows it selects.
 */
#include <gtest/gtest.h>

#include "modules/kit/period.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::kit::periodOf;
using hv::kit::ReportPeriod;
using Outcome = hv::kit::ReportPeriod::Outcome;

// The month and quarter type texts; any other type text except the one for everything gives
// UnknownType.
const QString kMonth = QStringLiteral("按月份生成");
const QString kQuarter = QStringLiteral("按季度生成");

// For 2009 and 3月 the lower bound is the last day of February, the 28th in a common year, and the
// upper bound is the first of April. 1900 is divisible by 100 but not by 400, so it has no 29
// February, while 2000 has one. A trailing 年 on the year is ignored.
TEST(PeriodTest, MonthsQuartersAndYearsGiveTheirExclusiveBounds) {
    const struct {
        const QString& type;
        const char* year;
        const char* range;
        const char* lower;
        const char* upper;
    } cases[] = {
        {kMonth, "2009", "1月", "#2008-12-31#", "#2009-2-1#"},
        {kMonth, "2009", "2月", "#2009-1-31#", "#2009-3-1#"},
        {kMonth, "2009", "3月", "#2009-2-28#", "#2009-4-1#"},
        {kMonth, "2009", "4月", "#2009-3-31#", "#2009-5-1#"},
        {kMonth, "2009", "5月", "#2009-4-30#", "#2009-6-1#"},
        {kMonth, "2009", "6月", "#2009-5-31#", "#2009-7-1#"},
        {kMonth, "2009", "7月", "#2009-6-30#", "#2009-8-1#"},
        {kMonth, "2009", "8月", "#2009-7-31#", "#2009-9-1#"},
        {kMonth, "2009", "9月", "#2009-8-31#", "#2009-10-1#"},
        {kMonth, "2009", "10月", "#2009-9-30#", "#2009-11-1#"},
        {kMonth, "2009", "11月", "#2009-10-31#", "#2009-12-1#"},
        {kMonth, "2009", "12月", "#2009-11-30#", "#2010-1-1#"},
        // A leap year: March starts after 29 February, February is whole.
        {kMonth, "2008", "2月", "#2008-1-31#", "#2008-3-1#"},
        {kMonth, "2008", "3月", "#2008-2-29#", "#2008-4-1#"},
        {kMonth, "2000", "3月", "#2000-2-29#", "#2000-4-1#"},
        {kMonth, "1900", "3月", "#1900-2-28#", "#1900-4-1#"},
        {kQuarter, "2009", "第1季度", "#2008-12-31#", "#2009-4-1#"},
        {kQuarter, "2009", "第2季度", "#2009-3-31#", "#2009-7-1#"},
        {kQuarter, "2009", "第3季度", "#2009-6-30#", "#2009-10-1#"},
        {kQuarter, "2009", "第4季度", "#2009-9-30#", "#2010-1-1#"},
        // An empty range: the whole year.
        {kMonth, "2009", "", "#2008-12-31#", "#2010-1-1#"},
        {kQuarter, "2009年", "", "#2008-12-31#", "#2010-1-1#"},
        {kMonth, "2009年", "3月", "#2009-2-28#", "#2009-4-1#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.range);
        const ReportPeriod period = periodOf(c.type, c.year, c.range);
        // ASSERT ends the test at a case without bounds, before its empty bounds are compared.
        ASSERT_EQ(period.outcome, Outcome::Bounds);
        EXPECT_EQ(period.bounds.lower, QString::fromUtf8(c.lower));
        EXPECT_EQ(period.bounds.upper, QString::fromUtf8(c.upper));
        // The subtitle joins the texts as given, so 2009年 keeps its 年.
        EXPECT_EQ(period.subtitle, QString::fromUtf8(c.year) + QString::fromUtf8(c.range));
    }
    // The boxes show the trimmed texts afterwards.
    const ReportPeriod trimmed = periodOf(kQuarter, "2009年", "第3季度");
    // Afterwards year holds 2009 without 年, and range holds only the 3 from 第3季度.
    EXPECT_EQ(trimmed.year, QStringLiteral("2009"));
    EXPECT_EQ(trimmed.range, QStringLiteral("3"));
}

TEST(PeriodTest, EverythingBadYearsAndUnknownTexts) {
    // The type for everything wins over a year that is no number and a month that does not exist.
    const ReportPeriod all = periodOf("全部生成", "abc", "13月");
    EXPECT_EQ(all.outcome, Outcome::All);
    EXPECT_EQ(all.subtitle, QStringLiteral("全部记录"));
    EXPECT_EQ(hv::kit::periodQuery(all, "收入管理", "收入日期"),
              QStringLiteral("select * from 收入管理 "));

    // A year that is no whole number is refused, whatever the range.
    for (const char* year :
         {"", "年", "二〇〇九", "2009.5", "-1", " 2009", "0", "1", "9999", "20090"}) {
        // Besides the malformed texts, 0, 1, 9999 and 20090 are refused. The bounds need the year
        // before and the year after, so 1 would put its lower bound in year 0 and 9999 would put
        // its upper bound in year 10000.
        EXPECT_EQ(periodOf(kMonth, year, "3月").outcome, Outcome::BadYear) << year;
        EXPECT_EQ(periodOf(kQuarter, year, "").outcome, Outcome::BadYear) << year;
    }
    // The first and the last years whose neighbours are years too.
    EXPECT_EQ(periodOf(kMonth, "2", "1月").bounds.lower, QStringLiteral("#1-12-31#"));
    EXPECT_EQ(periodOf(kMonth, "9998", "12月").bounds.upper, QStringLiteral("#9999-1-1#"));

    // A range that names no month or quarter: no query, the subtitle as shown.
    for (const auto& [type, range] :
         {std::pair{kMonth, "13月"}, {kMonth, "03月"}, {kQuarter, "第5季度"}, {kQuarter, "3月"}}) {
        // A leading zero, a fifth quarter and a month under the quarter type are all unknown: the
        // range must have the exact form of its type.
        const ReportPeriod period = periodOf(type, "2009", range);
        EXPECT_EQ(period.outcome, Outcome::UnknownRange) << range;
        EXPECT_EQ(period.subtitle, QStringLiteral("2009") + QString::fromUtf8(range));
        // A period without bounds gives an empty query, not one over all rows.
        EXPECT_EQ(hv::kit::periodQuery(period, "收入管理", "收入日期"), QString());
    }
    EXPECT_EQ(periodOf("", "2009", "3月").outcome, Outcome::UnknownType);
    EXPECT_EQ(periodOf("按周生成", "2009", "3月").outcome, Outcome::UnknownType);
}

class PeriodQueryTest : public hv::test::ProgramFolderTest {};

TEST_F(PeriodQueryTest, EachDatedRowBelongsToItsOwnPeriodsOnly) {
    hv::data::数据库连接 db;
    ASSERT_TRUE(db.open(databasePath(), password()));
    // The dates sit on either side of each boundary: the end of January; the first, 28th and 29th
    // of February in the leap year 2008; both ends of March; the first of April; and the turn into
    // 2009.
    for (const char* date : {"2008-01-31", "2008-02-01", "2008-02-28", "2008-02-29", "2008-03-01",
                             "2008-03-31", "2008-04-01", "2008-12-31", "2009-01-01"}) {
        ASSERT_TRUE(db.execute("insert into 事工安排_主日事工 (日期) values (?)", {date}));
    }
    const struct {
        const QString& type;
        const char* range;
        QStringList dates;
    } cases[] = {
        {kMonth, "1月", {"2008-01-31"}},
        {kMonth, "2月", {"2008-02-01", "2008-02-28", "2008-02-29"}},
        {kMonth, "3月", {"2008-03-01", "2008-03-31"}},
        {kMonth, "12月", {"2008-12-31"}},
        {kQuarter,
         "第1季度",
         {"2008-01-31", "2008-02-01", "2008-02-28", "2008-02-29", "2008-03-01", "2008-03-31"}},
        {kQuarter, "第2季度", {"2008-04-01"}},
        {kMonth,
         "",
         {"2008-01-31", "2008-02-01", "2008-02-28", "2008-02-29", "2008-03-01", "2008-03-31",
          "2008-04-01", "2008-12-31"}},
    };
    for (const auto& c : cases) {
        // Each query is made for 2008年, so the trimming of the year also reaches the query.
        const QString query =
            hv::kit::periodQuery(periodOf(c.type, "2008年", c.range), "事工安排_主日事工", "日期");
        hv::data::记录集 records;
        records.bind(db);
        ASSERT_TRUE(records.open(query, hv::data::OpenKind::Sql)) << query.toStdString();
        QStringList dates;
        // Rows come in the query's own order, and the comparison below is order-sensitive.
        for (; !records.eof(); records.next()) {
            dates << records.text("日期");
        }
        // The whole-year case takes every 2008 date and leaves out only 2009-01-01.
        EXPECT_EQ(dates, c.dates) << c.range;
    }
}

}  // namespace
