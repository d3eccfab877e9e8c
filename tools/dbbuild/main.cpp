// Makes a new database file from the table definitions and starting rows,
// keyed with the password of a settings file. Never overwrites a file unless
// told to with --force: an existing one gets the tables, menu rows and new
// dictionary values it lacks, every record in it kept.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>

#include "runtime/core/private_files.h"
#include "runtime/data/schema.h"
#include "runtime/text/gb18030.h"

namespace {

// Prints the message with the tool prefix and returns 1, so main can end with return fail(...).
int fail(const QString& message) {
    std::fprintf(stderr, "dbbuild: %s\n", qPrintable(message));
    return 1;
}

// Whether the open succeeded goes out through ok. Callers test ok rather than the text, because an
// empty file is valid input.
QString readText(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Doubles every single quote and wraps the result in quotes, so O'Neil becomes 'O''Neil'.
QString sqlText(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString tablesPath, rowsPath, settingsPath, outPath;
    bool force = false;
    const QStringList args = QCoreApplication::arguments();
    // An option that needs a value takes the next argument through ++i. hasValue stops a trailing
    // --out with nothing after it from reading past the end, so that case fails with the usage
    // text, as any unknown argument does.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--tables") && hasValue) {
            tablesPath = args[++i];
        } else if (arg == QLatin1String("--rows") && hasValue) {
            rowsPath = args[++i];
        } else if (arg == QLatin1String("--settings") && hasValue) {
            settingsPath = args[++i];
        } else if (arg == QLatin1String("--out") && hasValue) {
            outPath = args[++i];
        } else if (arg == QLatin1String("--force")) {
            force = true;
        } else {
            return fail(
                QStringLiteral("usage: dbbuild --tables F --rows F --settings F --out F "
                               "[--force]"));
        }
    }
    if (tablesPath.isEmpty() || rowsPath.isEmpty() || settingsPath.isEmpty() || outPath.isEmpty()) {
        return fail(QStringLiteral("--tables, --rows, --settings and --out are required"));
    }
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString password = settings.value(QStringLiteral("database/password")).toString();
    const QString adminPassword =
        settings.value(QStringLiteral("users/initial_admin_password")).toString();
    // Both keys must be non-empty. A missing settings file gives empty values and fails here too.
    if (password.isEmpty() || adminPassword.isEmpty()) {
        return fail(settingsPath + QStringLiteral(" lacks the database or administrator password"));
    }

    bool ok = false;
    const QString definitions = readText(tablesPath, &ok);
    if (!ok) {
        return fail(QStringLiteral("cannot read ") + tablesPath);
    }
    const QString rows = readText(rowsPath, &ok);
    if (!ok) {
        return fail(QStringLiteral("cannot read ") + rowsPath);
    }
    QString error;
    const QList<hv::data::TableDefinition> tables =
        hv::data::parseTableDefinitions(definitions, &error);
    // An empty list counts as a parse failure, and error carries the reason.
    if (tables.isEmpty()) {
        return fail(tablesPath + QLatin1Char(' ') + error);
    }

    // The records are the user's alone: the folder is made or left open to
    // its owner only, and so is the file, a kept one too.
    const QString folder = QFileInfo(outPath).absolutePath();
    // Without --force an existing file is tightened to its owner, merged with the missing
    // definitions, reported and left in place, and main exits 0. With --force the file is deleted
    // and rebuilt from scratch below.
    if (QFileInfo::exists(outPath)) {
        if (!force) {
            if (!hv::makePrivateFolder(folder) || !hv::makeFilePrivate(outPath)) {
                return fail(QStringLiteral("cannot make ") + outPath + QStringLiteral(" private"));
            }
            QStringList added;
            if (!hv::data::addMissingDefinitions(outPath, password, tables, rows, &added, &error)) {
                return fail(error);
            }
            std::printf("dbbuild: %s exists and is kept\n", qPrintable(outPath));
            for (const QString& part : added) {
                std::printf("dbbuild: added %s\n", qPrintable(part));
            }
            return 0;
        }
        if (!QFile::remove(outPath)) {
            return fail(QStringLiteral("cannot replace ") + outPath);
        }
    }

    // The statements run in this order: each table's creation SQL, then the whole rows text as one
    // entry, and last the administrator row, which needs every table to exist first.
    QStringList statements;
    for (const hv::data::TableDefinition& table : tables) {
        statements += hv::data::createTableSql(table);
    }
    statements << rows;
    // The password is hashed over its GB18030 bytes, not UTF-8. An empty optional means some
    // character has no encoding. toHex gives 32 lowercase hex characters.
    const std::optional<QByteArray> adminBytes = hv::toGb18030(adminPassword);
    if (!adminBytes) {
        return fail(
            QStringLiteral("the initial administrator password holds an invalid character"));
    }
    const QByteArray digest =
        QCryptographicHash::hash(*adminBytes, QCryptographicHash::Md5).toHex();
    statements << QStringLiteral(
                      "INSERT INTO 用户管理 (用户名, 用户密码, 用户组, 权限) VALUES "
                      "('超级管理员', %1, '超级管理员', '*')")
                      .arg(sqlText(QString::fromLatin1(digest)));

    // The folder is made private before the file exists, so the file is never created in an open
    // folder.
    if (!hv::makePrivateFolder(folder)) {
        return fail(QStringLiteral("cannot make ") + folder);
    }
    // The new file then counts the dictionary values it was given.
    QStringList added;
    // If creation fails, the merge is skipped. On either failure the partial file is deleted,
    // because a leftover file would send the next run down the keep-and-merge branch.
    if (!hv::data::createDatabaseFile(outPath, password, statements, &error) ||
        !hv::data::addMissingDefinitions(outPath, password, tables, rows, &added, &error)) {
        QFile::remove(outPath);
        return fail(error);
    }
    // Unlike the kept-file branch, the names in added are not printed here.
    std::printf("dbbuild: made %s\n", qPrintable(outPath));
    return 0;
}
