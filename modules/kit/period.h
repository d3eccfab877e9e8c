#pragma once

// The reporting periods: a month, a quarter or a whole year of a year, as
// two exclusive date bounds for a query, and the report's subtitle. Pure:
// no window, no database.

#include <QString>

namespace hv::kit {

// A date as the queries write it: "#", year, "-", month, "-", day, "#", each
// in decimal without leading zeros ("#2009-2-28#").
QString 查询_日期字面量(int year, int month, int day);

// A period as two exclusive bounds, both date literals: the period's dates
// lie after `lower` and before `upper`. `lower` is the last day of the month
// before the period (29 February in a leap year), `upper` the first day of
// the month after it.
struct PeriodBounds {
    QString lower;
    QString upper;
};

PeriodBounds monthBounds(int year, int month);      // month 1 to 12
PeriodBounds quarterBounds(int year, int quarter);  // quarter 1 to 4
PeriodBounds yearBounds(int year);

// The report types of the period-report window, as its type box offers them.
inline const QString kByMonth = QStringLiteral("按月份生成");
inline const QString kByQuarter = QStringLiteral("按季度生成");
inline const QString kAllRows = QStringLiteral("全部生成");

// The refusal of a year text that is not a whole year, for a stop-icon box.
inline const QString kBadYear = QStringLiteral("“年份”必须是整数年份，如“2009”或“2009年”！");

// What a report type, a year text and a range text ask for.
struct ReportPeriod {
    enum class Outcome {
        Bounds,        // the rows between `bounds`
        All,           // every row ("全部生成")
        BadYear,       // a month or quarter type whose year is no whole year: refuse
        UnknownRange,  // a range that names no month or quarter: no query
        UnknownType,   // a type the window does not offer: nothing changes
    };
    Outcome outcome = Outcome::UnknownType;
    PeriodBounds bounds;
    // The report's subtitle (Bounds, All, UnknownRange): the year and range
    // texts as given, or "全部记录".
    QString subtitle;
    // Month and quarter types: the year text without "年" and the range text
    // without "月", or "第" and "季度": what the year and range boxes show
    // afterwards. Empty for the other types.
    QString year;
    QString range;
};

// A month or quarter type with an empty range asks for the whole year. The
// year must be a whole number from 2 to 9998 once every "年" is removed.
ReportPeriod periodOf(const QString& type, const QString& yearText, const QString& rangeText);

// The query of a period over a table and its date field: every row for
// All, the rows between the bounds for Bounds, "" for anything else. No
// order is given: rows come as the database returns them.
QString periodQuery(const ReportPeriod& period, const QString& table, const QString& dateField);

}  // namespace hv::kit
