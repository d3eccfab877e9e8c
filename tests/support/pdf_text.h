#pragma once

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace hv::test {

// The text of a PDF file as poppler's pdftotext reads it: laid out as on
// the page (`-layout`), or in the order it is drawn (`-raw`), which keeps
// the single spaces beside Chinese characters that the laid-out reading
// leaves out.
inline QString pdfText(const QString& path, const QString& mode = QStringLiteral("-layout")) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")});
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput());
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

// The images of a PDF file as poppler's pdfimages lists them: each one's
// width, height, colour ("rgb", "gray") and encoding ("jpeg", "image").
struct PdfImage {
    int width = 0;
    int height = 0;
    QString colour;
    QString encoding;
};

inline QList<PdfImage> pdfImages(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    run.waitForFinished(60000);
    QList<PdfImage> images;
    const QStringList lines =
        QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype n = 2; n < lines.size(); ++n) {  // after two heading lines
        const QStringList f = lines[n].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() > 8) {
            images.append({f[3].toInt(), f[4].toInt(), f[5], f[8]});
        }
    }
    return images;
}

// The objects of a PDF file that its cross-reference table does not point
// at (their entry's offset is not where "<n> 0 obj" starts), and "table"
// when startxref does not point at the table.
inline QStringList pdfMisplacedObjects(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("file")};
    }
    const QByteArray pdf = file.readAll();
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    const qsizetype table = start < 0 ? -1 : pdf.mid(start + 10).split('\n')[0].toLongLong();
    if (table <= 0 || !pdf.mid(table).startsWith("xref\n0 ")) {
        return {QStringLiteral("table")};
    }
    QStringList misplaced;
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const int count = lines[1].mid(2).toInt();
    for (int n = 1; n < count && n + 2 < lines.size(); ++n) {
        const QByteArray& entry = lines[n + 2];
        if (entry.size() >= 18 && entry[17] == 'n' &&
            !pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj")) {
            misplaced << QString::number(n);
        }
    }
    return misplaced;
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
                      found.captured(7)});
    }
    return words;
}

}  // namespace hv::test
