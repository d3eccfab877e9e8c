/*
 * Builds the connection texts handed to outside components and reads such a text back into a file
 * and password. Each builder only joins fixed key texts with the caller's folder, file and
 * password, so a connection text's values are written exactly as passed, with nothing escaped.
 * parseConnectionText understands only the data source and password keys that these builders
 * write.
 */
#include "runtime/data/connection_texts.h"

#include <QStringList>

namespace hv::data {
namespace {

const QString kProvider = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");
const QString kPasswordKey = QStringLiteral("Jet OLEDB:Database Password=");

}  // namespace

QString reportConnectionText(const QString& programFolder, const QString& password) {
    return kProvider + QStringLiteral("User ID=Admin;Data Source=") + programFolder +
           QStringLiteral("\\data\\data.dll;") + kPasswordKey + password + QLatin1Char(';');
}

QString tableExportConnectionText(const QString& databasePath, const QString& password) {
    return kProvider + QStringLiteral("Data Source=") + databasePath + QLatin1Char(';') +
           kPasswordKey + password + QStringLiteral(";;Persist Security Info=False");
}

QString catalogueConnectionText(const QString& file, const QString& password) {
    return kProvider + QStringLiteral("Data Source=") + file + QLatin1Char(';') + kPasswordKey +
           password + QLatin1Char(';');
}

QString restoreConnectionText(const QString& programFolder, const QString& password) {
    // The live file is the backup form with the file name data.dll, so the two restore connections
    // differ only in that name.
    return restoreBackupConnectionText(programFolder, QStringLiteral("data.dll"), password);
}

QString restoreBackupConnectionText(const QString& programFolder, const QString& backupFileName,
                                    const QString& password) {
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + programFolder +
           QStringLiteral("\\data\\") + backupFileName + QLatin1Char(';') + kPasswordKey +
           password + QLatin1Char(';');
}

ConnectionTarget parseConnectionText(const QString& text) {
    ConnectionTarget target;
    // A ';' inside a password or path ends its value here. Empty pieces, such as those around the
    // ";;" of the export text, hold no '=' and are skipped.
    const QStringList pairs = text.split(QLatin1Char(';'));
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) {
            continue;
        }
        const QString key = pair.left(eq).trimmed();
        // The value is everything after the first '=', so "Password=a=b" gives "a=b". The file is
        // trimmed but the password keeps its blanks, and a key given twice keeps its last value.
        const QString value = pair.mid(eq + 1);
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            target.file = value.trimmed();
        } else if (key.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) ==
                   0) {
            target.password = value;
        }
    }
    return target;
}

}  // namespace hv::data
