#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace hv::test {

struct ReadSheet {
    QString name;
    QList<QStringList> rows;   // whole numbers as "12", dates as "2009-11-08"
    QList<QStringList> kinds;  // "text", "number", "date" or "empty" for each cell
};

// Rows of cells from a JSON array of arrays of texts.
inline QList<QStringList> readCells(const QJsonValue& rows) {
    QList<QStringList> read;
    for (const QJsonValue& row : rows.toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            cells << cell.toString();
        }
        read << cells;
    }
    return read;
}

// Reads an .xls workbook with an independent reader (Debian's python3-xlrd)
// and returns every sheet with every cell as text and the kind of each cell.
inline QList<ReadSheet> readWorkbook(const QString& path, QString* error = nullptr) {
    static const QString script = QStringLiteral(
        "import sys, json, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number',\n"
        "         xlrd.XL_CELL_DATE: 'date'}\n"
        "def text(cell):\n"
        "    if cell.ctype == xlrd.XL_CELL_NUMBER and cell.value == int(cell.value):\n"
        "        return str(int(cell.value))\n"
        "    if cell.ctype == xlrd.XL_CELL_DATE:\n"
        "        return '%04d-%02d-%02d' % xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]\n"
        "    return str(cell.value)\n"
        "json.dump([{'name': s.name,\n"
        "            'rows': [[text(s.cell(r, c)) for c in range(s.ncols)] for r in "
        "range(s.nrows)],\n"
        "            'kinds': [[kinds.get(s.cell(r, c).ctype, 'empty') for c in range(s.ncols)]\n"
        "                      for r in range(s.nrows)]}\n"
        "           for s in book.sheets()], sys.stdout, ensure_ascii=False)\n");
    QProcess run;
    run.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    run.waitForFinished(300000);
    if (error != nullptr) {
        *error = QString::fromUtf8(run.readAllStandardError());
    }
    QList<ReadSheet> sheets;
    for (const QJsonValue& sheet : QJsonDocument::fromJson(run.readAllStandardOutput()).array()) {
        sheets << ReadSheet{sheet[QStringLiteral("name")].toString(),
                            readCells(sheet[QStringLiteral("rows")]),
                            readCells(sheet[QStringLiteral("kinds")])};
    }
    return sheets;
}

// Reads the first sheet of a workbook with a second reader, gnumeric's
// ssconvert: each cell as that reader shows it, and its kind there ("number"
// for a cell that sorts and sums as a number, whatever its display, else
// "text"). Nothing when ssconvert is not installed (`available` tells).
inline ReadSheet readWorkbookWithSsconvert(const QString& path, bool* available) {
    *available = !QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty();
    if (!*available) {
        return {};
    }
    static const QString script = QStringLiteral(
        "import csv, gzip, json, re, subprocess, sys\n"
        "path = sys.argv[1]\n"
        "for kind, out in (('Gnumeric_stf:stf_csv', path + '.csv'),\n"
        "                  ('Gnumeric_XmlIO:sax', path + '.gnumeric')):\n"
        "    subprocess.run(['ssconvert', '--export-type=' + kind, path, out],\n"
        "                   check=True, capture_output=True)\n"
        "rows = list(csv.reader(open(path + '.csv', encoding='utf-8')))\n"
        "kinds = [['empty'] * len(row) for row in rows]\n"
        "xml = gzip.open(path + '.gnumeric').read().decode('utf-8')\n"
        "for r, c, t in re.findall(r'<gnm:Cell Row=\"(\\d+)\" Col=\"(\\d+)\" "
        "ValueType=\"(\\d+)\"', xml):\n"
        "    kinds[int(r)][int(c)] = 'number' if t == '40' else 'text'\n"
        "json.dump({'rows': rows, 'kinds': kinds}, sys.stdout, ensure_ascii=False)\n");
    QProcess run;
    run.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    run.waitForFinished(120000);
    const QJsonDocument read = QJsonDocument::fromJson(run.readAllStandardOutput());
    return {QString(), readCells(read[QStringLiteral("rows")]),
            readCells(read[QStringLiteral("kinds")])};
}

}  // namespace hv::test
