/*
 * Reads and writes the comma-framed permission text: grants looks for a code framed by separators,
 * and write builds that framing from a list.
 */
#include "runtime/core/permission_text.h"

namespace hv::permission {
namespace {

const QString kAll = QStringLiteral("*");
const QChar kSeparator = QLatin1Char(',');

}  // namespace

bool grantsAll(const QString& text) {
    return text == kAll;
}

bool grants(const QString& text, const QString& code) {
    // Framing with both separators keeps a code from matching inside a longer one: in ",1000_01,"
    // the code 1000 is not found, since ",1000," does not occur.
    return grantsAll(text) || text.contains(kSeparator + code + kSeparator);
}

QString hostTrimmed(const QString& text) {
    // Texts shorter than two characters give "", so both "," and "" yield no codes.
    return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

QStringList hostCodes(const QString& text) {
    const QString trimmed = hostTrimmed(text);
    return trimmed.isEmpty() ? QStringList() : trimmed.split(kSeparator);
}

bool isToolbarCode(const QString& code) {
    return !code.contains(QLatin1Char('_'));
}

QString write(const QStringList& codes) {
    QString text;
    for (const QString& code : codes) {
        text += kSeparator + code;
    }
    // The trailing separator is added even for an empty list, which gives ",".
    return text + kSeparator;
}

QString defaultText(const QString& group) {
    if (group == QStringLiteral("普通用户")) {
        return QStringLiteral(
            ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,"
            "1001_03,1003,1006,1006_02,1006_03,1006_04,1006_05,1006_07,1007,");
    }
    if (group == QStringLiteral("管理员")) {
        return QStringLiteral(
            ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,"
            "1001_03,1002,1002_01,1002_02,1003,1003_01,1003_02,1003_03,1006,1006_01,1006_02,"
            "1006_03,1006_04,1006_05,1006_06,1006_07,1007,");
    }
    return {};
}

}  // namespace hv::permission
