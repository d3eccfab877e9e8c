#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace hv::test {

// Text as poppler reads it from a PDF: the CJK font maps some characters to
// their radical forms (⼈ for 人); those are read back as the characters they
// stand for.
inline QString readBack(const QString& raw) {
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

// The text of a PDF file as poppler's pdftotext reads it.
inline QString pdfText(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    run.waitForFinished(60000);
    return readBack(QString::fromUtf8(run.readAllStandardOutput()));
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

// A word of a PDF page and where it stands, in points from the page's top
// left corner, as poppler's pdftotext -bbox reads it.
struct PdfWord {
    int page = 0;  // from 1
    double pageHeight = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    QString text;
};

inline QList<PdfWord> pdfWords(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    run.waitForFinished(300000);
    const QString xml = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
        R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    int page = 0;
    double height = 0;
    for (auto match = tag.globalMatch(xml); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (!found.captured(1).isEmpty()) {
            ++page;
            height = found.captured(2).toDouble();
            continue;
        }
        words.append({page, height, found.captured(3).toDouble(), found.captured(4).toDouble(),
                      found.captured(5).toDouble(), found.captured(6).toDouble(),
                      readBack(found.captured(7))});
    }
    return words;
}

}  // namespace hv::test
