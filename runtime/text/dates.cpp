#include "runtime/text/dates.h"

#include <QRegularExpression>

namespace hv {

QString 年月日文本(const QDate& date) {
    if (!date.isValid()) {
        return {};
    }
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString typedDateToLiteral(const QString& typed) {
    QString text = typed;
    text.replace(QStringLiteral("年"), QStringLiteral("-"));
    text.replace(QStringLiteral("月"), QStringLiteral("-"));
    text.remove(QStringLiteral("日"));
    return text;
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
    for (int group = 2; group <= 6; group += 2) {
        if (!m.captured(group).isEmpty()) {
            return QDate(year, m.captured(group).toInt(), m.captured(group + 1).toInt());
        }
    }
    return {};
}

QString isoDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace hv
