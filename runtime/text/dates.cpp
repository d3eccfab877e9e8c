/*
 * Converts between dates and their written forms: the Chinese year-month-day text, the stored ISO
 * text, and typed or stored text in the dash, slash or 年月日 form. The UTF-8 reader first tries a
 * hand-written scanner over the three blank-free forms. Only when that fails does it build a
 * QString and run the regular expression, which also trims blanks. Both paths hand the numbers to
 * QDate, so a day that does not exist gives an invalid date.
 */
#include "runtime/text/dates.h"

#include <QRegularExpression>
#include <optional>

namespace hv {
namespace {

// Reads the text from the front: a number of 1 to `maxDigits` digits, or a
// given piece.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Digits past `maxDigits` are read over but never added: the value of a
    // longer run does not matter, since it is refused.
    bool number(std::size_t maxDigits, int* value) {
        // With maxDigits 4, "20091" puts 2009 in value, consumes all five digits and answers
        // false, so a five-digit year is refused rather than split.
        std::size_t digits = 0;
        *value = 0;
        while (digits < text_.size() && text_[digits] >= '0' && text_[digits] <= '9') {
            if (digits < maxDigits) {
                *value = *value * 10 + (text_[digits] - '0');
            }
            ++digits;
        }
        text_.remove_prefix(digits);
        return digits > 0 && digits <= maxDigits;
    }
    bool piece(std::string_view expected) {
        if (!text_.starts_with(expected)) {
            return false;
        }
        text_.remove_prefix(expected.size());
        return true;
    }
    bool atEnd() const { return text_.empty(); }

  private:
    std::string_view text_;
};

// The three forms without blanks around them; none for any other text.
std::optional<QDate> parseWrittenForms(std::string_view text) {
    const struct {
        std::string_view afterYear, afterMonth, afterDay;
    } forms[] = {{"-", "-", ""}, {"/", "/", ""}, {"年", "月", "日"}};
    Reader reader(text);
    int year = 0;
    if (!reader.number(4, &year)) {
        return std::nullopt;
    }
    // Only the form whose separator follows the year is tried, and once it has matched, a later
    // mismatch ends the parse, since no other form starts with the same piece. The empty afterDay
    // always matches, so atEnd is what refuses trailing text in the dash and slash forms.
    for (const auto& form : forms) {
        int month = 0;
        int day = 0;
        if (reader.piece(form.afterYear)) {
            if (reader.number(2, &month) && reader.piece(form.afterMonth) &&
                reader.number(2, &day) && reader.piece(form.afterDay) && reader.atEnd()) {
                return QDate(year, month, day);
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

QString 年月日文本(const QDate& date) {
    if (!date.isValid()) {
        return {};
    }
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString typedDateToLiteral(const QString& typed) {
    QString text = typed;
    // "2009年11月8日" becomes "2009-11-8".
    text.replace(QStringLiteral("年"), QStringLiteral("-"));
    text.replace(QStringLiteral("月"), QStringLiteral("-"));
    text.replace(QStringLiteral("日"), QString());
    return text;
}

bool namesADate(const QString& name) {
    return name.endsWith(QStringLiteral("日期")) || name.endsWith(QStringLiteral("受洗时间"));
}

QDate parseDateText(const QString& text) {
    static const QRegularExpression forms(
        QStringLiteral("^(\\d{1,4})(?:-(\\d{1,2})-(\\d{1,2})|/(\\d{1,2})/"
                       "(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)$"));
    const QRegularExpressionMatch m = forms.match(text.trimmed());
    if (!m.hasMatch()) {
        return {};
    }
    const int year = m.captured(1).toInt();
    // The month captures are groups 2, 4 and 6, each followed by its day, and only the matching
    // alternative's are non-empty: "2009/11/8" fills groups 4 and 5.
    for (int group = 2; group <= 6; group += 2) {
        if (!m.captured(group).isEmpty()) {
            return QDate(year, m.captured(group).toInt(), m.captured(group + 1).toInt());
        }
    }
    return {};
}

QDate parseDateText(std::string_view utf8) {
    if (const std::optional<QDate> date = parseWrittenForms(utf8)) {
        return *date;
    }
    // Text with blanks around it, or anything else the scanner refuses, goes to the trimming
    // regular expression.
    return parseDateText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString isoDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace hv
