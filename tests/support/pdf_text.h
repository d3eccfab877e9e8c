#pragma once

#include <QHash>
#include <QProcess>
#include <QString>

namespace hv::test {

// The text of a PDF file as poppler's pdftotext reads it. The CJK font maps
// some characters to their radical forms (⼈ for 人); those are read back as
// the characters they stand for.
inline QString pdfText(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    run.waitForFinished(60000);
    const QString raw = QString::fromUtf8(run.readAllStandardOutput());
    // Radical forms without a compatibility decomposition of their own.
    static const QHash<char16_t, char16_t> supplement = {{0x2EE2, 0x9A6C}, {0x2EDA, 0x9875}};
    QString text;
    for (const QChar c : raw) {
        const bool radical = c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF;
        text += supplement.contains(c.unicode()) ? QString(QChar(supplement.value(c.unicode())))
                : radical ? QString(c).normalized(QString::NormalizationForm_KC)
                          : QString(c);
    }
    return text;
}

// How many images the PDF file draws, as poppler's pdfimages lists them.
inline int pdfImageCount(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    run.waitForFinished(60000);
    const QStringList lines =
        QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::max(0, static_cast<int>(lines.size()) - 2);  // two heading lines
}

}  // namespace hv::test
