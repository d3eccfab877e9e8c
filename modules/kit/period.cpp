/*
 * Turns the period-report window's type, year and range texts into a ReportPeriod, then into a
 * select over a table. periodOf settles the type first, strips the year and range texts, checks
 * the year through wholeYear, and matches the range against 1 to 12 or 1 to 4, falling back to the
 * whole year when the range is empty. Every set of bounds comes from months(), which writes the
 * day before the first month and the first day after the last month as query date literals.
 * periodQuery reads only the outcome and the bounds.
 */
#include "modules/kit/period.h"

#include <QDate>
#include <QRegularExpression>

namespace hv::kit {
namespace {

QString literal(const QDate& date) {
    return 查询_日期字面量(date.year(), date.month(), date.day());
}

// The months from `first` to `last` of `year`.
PeriodBounds months(int year, int first, int last) {
    // Example: months(2009, 4, 6), which is quarter 2, gives "#2009-3-31#" and "#2009-7-1#". For
    // January the lower bound falls in the year before, and for December the upper bound falls in
    // the year after.
    const QDate start(year, first, 1);
    return {literal(start.addDays(-1)), literal(QDate(year, last, 1).addMonths(1))};
}

// A whole year from 2 to 9998 (the years before and after it are years of
// the calendar too), or 0.
int wholeYear(const QString& text) {
    // One to four digits with no sign or spaces, so "-5", " 2009" and "12345" give 0 here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch()) {
        return 0;
    }
    const int year = text.toInt();
    // Example: "2009" gives 2009, while "1" and "9999" give 0.
    return year >= 2 && year <= 9998 ? year : 0;
}

}  // namespace

QString 查询_日期字面量(int year, int month, int day) {
    return QStringLiteral("#%1-%2-%3#").arg(year).arg(month).arg(day);
}

PeriodBounds monthBounds(int year, int month) {
    return months(year, month, month);
}

PeriodBounds quarterBounds(int year, int quarter) {
    // Quarter q covers months 3q-2 to 3q; quarter 3 gives months 7 to 9.
    return months(year, quarter * 3 - 2, quarter * 3);
}

PeriodBounds yearBounds(int year) {
    return months(year, 1, 12);
}

ReportPeriod periodOf(const QString& type, const QString& yearText, const QString& rangeText) {
    using Outcome = ReportPeriod::Outcome;
    ReportPeriod period;
    // All is settled before any text is read, so year and range stay empty for it.
    if (type == kAllRows) {
        period.outcome = Outcome::All;
        period.subtitle = QStringLiteral("全部记录");
        return period;
    }
    const bool byMonth = type == kByMonth;
    // Any other type leaves the default UnknownType, with every field empty.
    if (!byMonth && type != kByQuarter) {
        return period;
    }
    // Every "年" is removed wherever it stands, so "20年09" becomes "2009".
    period.year = QString(yearText).remove(QStringLiteral("年"));
    period.range =
        byMonth ? QString(rangeText).remove(QStringLiteral("月"))
                : QString(rangeText).remove(QStringLiteral("第")).remove(QStringLiteral("季度"));
    const int year = wholeYear(period.year);
    // BadYear returns before the subtitle is set, so its subtitle stays empty.
    if (year == 0) {
        period.outcome = Outcome::BadYear;
        return period;
    }
    period.subtitle = yearText + rangeText;
    const int last = byMonth ? 12 : 4;
    for (int number = 1; number <= last; ++number) {
        // The match is on exact text, so "04", " 4" or "13" falls through to UnknownRange.
        if (period.range == QString::number(number)) {
            period.outcome = Outcome::Bounds;
            period.bounds = byMonth ? monthBounds(year, number) : quarterBounds(year, number);
            return period;
        }
    }
    // A range that is empty after stripping, such as "第季度", asks for the whole year.
    if (period.range.isEmpty()) {
        period.outcome = Outcome::Bounds;
        period.bounds = yearBounds(year);
        return period;
    }
    period.outcome = Outcome::UnknownRange;
    return period;
}

QString periodQuery(const ReportPeriod& period, const QString& table, const QString& dateField) {
    const QString all = QStringLiteral("select * from ") + table + QStringLiteral(" ");
    switch (period.outcome) {
        case ReportPeriod::Outcome::All:
            return all;
        case ReportPeriod::Outcome::Bounds:
            // Example: "select * from T where D >#2009-3-31# and D <#2009-7-1#".
            return all + QStringLiteral("where ") + dateField + QStringLiteral(" >") +
                   period.bounds.lower + QStringLiteral(" and ") + dateField +
                   QStringLiteral(" <") + period.bounds.upper;
        // BadYear, UnknownRange and UnknownType all yield the empty string.
        default:
            return {};
    }
}

}  // namespace hv::kit
