#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace hv::test {

struct ReadSheet {
    QString name;
    QList<QStringList> rows;
};

// Reads an .xls workbook with an independent reader (Debian's python3-xlrd)
// and returns every sheet with every cell as text.
inline QList<ReadSheet> readWorkbook(const QString& path, QString* error = nullptr) {
    static const QString script = QStringLiteral(
        "import sys, json, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "json.dump([{'name': s.name, 'rows': [[str(s.cell_value(r, c)) for c in range(s.ncols)]"
        " for r in range(s.nrows)]} for s in book.sheets()], sys.stdout, ensure_ascii=False)\n");
    QProcess run;
    run.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    run.waitForFinished(300000);
    if (error != nullptr) {
        *error = QString::fromUtf8(run.readAllStandardError());
    }
    QList<ReadSheet> sheets;
    for (const QJsonValue& sheet : QJsonDocument::fromJson(run.readAllStandardOutput()).array()) {
        ReadSheet read{sheet[QStringLiteral("name")].toString(), {}};
        for (const QJsonValue& row : sheet[QStringLiteral("rows")].toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray()) {
                cells << cell.toString();
            }
            read.rows << cells;
        }
        sheets << read;
    }
    return sheets;
}

}  // namespace hv::test
