#pragma once

#include <QDate>
#include <QString>
#include <string_view>

#include "runtime/core/export.h"

namespace hv {

// The Chinese date text: year, "年", month, "月", day, "日", no leading zeros
// ("2009年11月8日"). An invalid date gives an empty text.
HV_API QString 年月日文本(const QDate& date);

// A date typed into a search box, made the inside of a Jet date literal:
// every "年" and "月" becomes "-", every "日" is deleted, nothing else changes.
HV_API QString typedDateToLiteral(const QString& typed);

// Reads "2009-11-8", "2009/11/8", "2009年11月8日" (and the zero-padded forms)
// as a date; any other text, or a day that does not exist, gives an invalid
// date. A time of day after the date is not accepted.
HV_API QDate parseDateText(const QString& text);
// The same for UTF-8 bytes, as the database hands them over; quick for the
// forms written without blanks.
HV_API QDate parseDateText(std::string_view utf8);

// Whether a field (or a box named after its field) holds a date by its
// name: it ends in 日期, or is the baptism date 受洗时间, which some tables
// keep as text.
HV_API bool namesADate(const QString& name);

// The stored form of a date value: "YYYY-MM-DD".
HV_API QString isoDateText(const QDate& date);

}  // namespace hv
