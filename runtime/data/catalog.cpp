#include "runtime/data/catalog.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "runtime/core/atomic_file.h"
#include "runtime/core/private_files.h"
#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"
#include "runtime/data/sqlite.h"
#include "runtime/data/transaction.h"

namespace hv::data {
namespace {

QString missingTable(const QString& table) {
    return QStringLiteral("数据表“%1”不存在！").arg(table);
}

// The open file of a connection; when there is none, says so on it.
std::shared_ptr<Database> openFileOf(数据库连接& connection) {
    // Writing the error into the shared state lets callers just return false and leave the message
    // to lastError.
    std::shared_ptr<Database> db = connection.state()->database;
    if (!db) {
        connection.state()->error = QStringLiteral("数据库没有打开！");
    }
    return db;
}

bool fail(数据库连接& connection, const QString& why) {
    connection.state()->error = why;
    return false;
}

struct Column {
    QString name;
    QString declared;
    // Read from the pk column of table_info: 1, 2, … for the columns of a composite key, in key
    // order.
    int keyPart = 0;  // position in the primary key, 0 when outside it
};

QList<Column> columnsOf(const Database& db, const QString& table) {
    Statement info(
        db, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')'));
    QList<Column> columns;
    while (info.step()) {
        columns.append(
            {info.value(1).toString(), info.value(2).toString(), static_cast<int>(info.int64(5))});
    }
    return columns;
}

// The rowid column numbered by the database (INTEGER PRIMARY KEY), or "".
QString counterOf(const QList<Column>& columns) {
    QString counter;
    int keyParts = 0;
    for (const Column& column : columns) {
        if (column.keyPart > 0) {
            ++keyParts;
            if (column.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                counter = column.name;
            }
        }
    }
    // Only a single-column key declared exactly INTEGER counts. A key over (a INTEGER, b TEXT) has
    // two parts and gives "", as does a lone key declared INT.
    return keyParts == 1 ? counter : QString();
}

}  // namespace

bool 数据库_取表名列表(const QString& file, const QString& password, QStringList* names) {
    // Cleared first, so every false return leaves the list empty.
    names->clear();
    数据库连接 connection;
    if (!connection.openText(catalogueConnectionText(file, password))) {
        return false;
    }
    记录集 tables;
    tables.bind(connection);
    // The escaped LIKE drops names that begin with a literal sqlite_; rowid order follows the
    // catalogue rows.
    if (!tables.open(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                    "name not like 'sqlite\\_%' escape '\\' order by rowid"),
                     OpenKind::Sql)) {
        return false;
    }
    for (; !tables.eof(); tables.next()) {
        names->append(tables.text(0));
    }
    return true;
}

bool 数据库_压缩到文件(const QString& source, const QString& password, const QString& target,
                       QString* error, const std::function<bool()>& keepGoing) {
    const auto failed = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    const QString sourcePath = resolvedDatabasePath(source);
    bool busy = false;
    // busy records whether the file was found locked, so whyNotOpened can report that case.
    const std::shared_ptr<Database> db = Database::openUnshared(sourcePath, password, &busy);
    if (!db) {
        return failed(openFailureText(whyNotOpened(sourcePath, busy), sourcePath));
    }
    // The copy counts only once it is whole on the disk, under its name,
    // never over a file (a target made meanwhile is not replaced).
    AtomicFile file(target, FileKind::Backup);
    const auto fileFailed = [&](const QString& step) {
        return failed(step + target + QStringLiteral("（") + file.errorString() +
                      QStringLiteral("）"));
    };
    if (!file.open()) {
        return fileFailed(QStringLiteral("不能建立文件："));
    }
    // On an export failure the file is never committed, so the partial copy never takes the
    // target's name.
    if (!db->exportTo(file.descriptor(), password, keepGoing)) {
        return failed(db->lastError());
    }
    if (!file.commit()) {
        return fileFailed(QStringLiteral("不能写入文件："));
    }
    return true;
}

bool 数据库_重建空表(数据库连接& connection, const QString& table) {
    const std::shared_ptr<Database> db = openFileOf(connection);
    if (!db) {
        return false;
    }
    // The table's own statement first, then its indexes and triggers.
    Statement stored(*db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name = ? "
                                         "COLLATE NOCASE AND sql IS NOT NULL "
                                         "ORDER BY type <> 'table', rowid"));
    stored.bind({table});
    QString name;
    QStringList statements;
    while (stored.step()) {
        if (statements.isEmpty()) {
            // The stored spelling of the name is kept for the DROP.
            name = stored.value(0).toString();
        }
        statements << stored.value(1).toString();
    }
    if (stored.failed()) {
        // A step that stopped on an error is reported as that error, not taken as a missing table.
        return fail(connection, db->engineError());
    }
    if (statements.isEmpty() ||
        !statements.first().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
        return fail(connection, missingTable(table));
    }
    Transaction transaction(connection);
    if (!transaction.active()) {
        return false;
    }
    // The DROP removes the table along with its indexes and triggers, and the stored statements
    // then recreate them empty. Everything runs inside the transaction, so a failure leaves the
    // old table.
    statements.prepend(QStringLiteral("DROP TABLE ") + quoteIdentifier(name));
    for (const QString& statement : statements) {
        if (!db->exec(statement)) {
            return fail(connection, db->lastError());
        }
    }
    if (!transaction.commit()) {
        return false;
    }
    // Called only after a commit, so a rolled-back rebuild leaves open record sets reading.
    db->markRebuilt();
    return true;
}

QString 数据库_表改名(const QString& file, const QString& password, const QString& oldName,
                      const QString& newName) {
    数据库连接 connection;
    if (!connection.open(file, password)) {
        return QStringLiteral("错误：数据库打开失败！");
    }
    const std::shared_ptr<Database> db = connection.state()->database;
    Statement found(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                        "name = ? COLLATE NOCASE"));
    // Existence is checked first, so a missing table gets its own message rather than the
    // engine's.
    if (!found.bind({oldName}) || !found.step()) {
        return QStringLiteral("错误：数据表不存在！");
    }
    // Resetting finishes the read statement before ALTER TABLE runs on the same file.
    found.reset();
    if (!db->exec(QStringLiteral("ALTER TABLE ") + quoteIdentifier(oldName) +
                  QStringLiteral(" RENAME TO ") + quoteIdentifier(newName))) {
        return QStringLiteral("错误：") + db->lastError();
    }
    return QStringLiteral("修改成功！");
}

bool appendTableRows(数据库连接& target, 数据库连接& source, const QString& table) {
    const std::shared_ptr<Database> to = openFileOf(target);
    const std::shared_ptr<Database> from = source.state()->database;
    if (!to) {
        return false;
    }
    if (!from) {
        return fail(target, QStringLiteral("源数据库没有打开！"));
    }
    // Equal pointers mean one open Database, whose select would keep meeting the rows just
    // inserted.
    if (from == to) {
        // The rows read would include the rows being added.
        return fail(target, QStringLiteral("不能把数据表追加到它自己！"));
    }
    const QList<Column> read = columnsOf(*from, table);
    const QList<Column> written = columnsOf(*to, table);
    if (read.isEmpty() || written.isEmpty()) {
        return fail(target, missingTable(table));
    }
    // Target fields are found case-insensitively but written with their stored spelling.
    QHash<QString, QString> writtenNames;  // by lower-case name
    for (const Column& column : written) {
        writtenNames.insert(column.name.toLower(), column.name);
    }
    const QString counter = counterOf(written);
    const QString quotedTable = quoteIdentifier(table);
    QStringList readNames, names, values;
    for (const Column& column : read) {
        const QString name = writtenNames.value(column.name.toLower());
        if (name.isEmpty()) {
            return fail(target, QStringLiteral("数据表“%1”没有字段“%2”！").arg(table, column.name));
        }
        // Numbered placeholders let the counter expression use one value twice. For a counter at
        // position 1 it reads CASE WHEN EXISTS (… = ?1) THEN NULL ELSE ?1 END, and NULL makes the
        // engine assign a new rowid.
        const QString place = QStringLiteral("?%1").arg(names.size() + 1);
        readNames << quoteIdentifier(column.name);
        names << quoteIdentifier(name);
        // A counter the table already holds is left to the database.
        values << (name == counter
                       ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM ") + quotedTable +
                             QStringLiteral(" WHERE ") + quoteIdentifier(name) +
                             QStringLiteral(" = ") + place + QStringLiteral(") THEN NULL ELSE ") +
                             place + QStringLiteral(" END")
                       : place);
    }
    // Before the statements, so that they end before it rolls back.
    Transaction transaction(target);
    if (!transaction.active()) {
        return false;
    }
    Statement rows(*from, QStringLiteral("SELECT ") + readNames.join(QLatin1Char(',')) +
                              QStringLiteral(" FROM ") + quotedTable +
                              QStringLiteral(" ORDER BY rowid"));
    Statement insert(*to, QStringLiteral("INSERT INTO ") + quotedTable + QStringLiteral(" (") +
                              names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                              values.join(QLatin1Char(',')) + QLatin1Char(')'));
    // If the select prepared, the failure is the insert's, so the target's error is reported;
    // otherwise the source's error is.
    if (!rows.ok() || !insert.ok()) {
        return fail(target, rows.ok() ? to->engineError() : from->engineError());
    }
    while (rows.step()) {
        QVariantList row;
        for (int i = 0; i < rows.columnCount(); ++i) {
            row << rows.value(i);
        }
        insert.reset();
        // An INSERT yields no row, so a true step() counts as failure, as does failed(). Returning
        // here rolls back every row this call added.
        if (!insert.bind(row) || insert.step() || insert.failed()) {
            return fail(target, QStringLiteral("数据表“%1”的记录不能加入：").arg(table) +
                                    to->engineError());
        }
    }
    if (rows.failed()) {
        return fail(target, from->engineError());
    }
    // Reset before the commit so the insert holds no statement open on the target.
    insert.reset();
    if (!transaction.commit()) {
        return false;
    }
    to->markRebuilt();
    return true;
}

bool checkIntegrity(数据库连接& connection, QString* problem) {
    const std::shared_ptr<Database> db = openFileOf(connection);
    if (!db) {
        *problem = connection.lastError();
        return false;
    }
    Statement check(*db, QStringLiteral("PRAGMA integrity_check"));
    if (!check.step()) {
        *problem = db->engineError();
        return false;
    }
    const QString first = check.value(0).toString();
    *problem = first == QLatin1String("ok") ? QString() : first;
    return problem->isEmpty();
}

namespace {

QList<Column> columnsOn(const 数据库连接& connection, const QString& table) {
    const std::shared_ptr<Database> db = connection.state()->database;
    // A closed connection gives no columns, so both kinds functions return empty, as for an
    // unknown table.
    return db ? columnsOf(*db, table) : QList<Column>();
}

}  // namespace

QList<FieldKind> fieldKinds(const 数据库连接& connection, const QString& table) {
    QList<FieldKind> kinds;
    for (const Column& column : columnsOn(connection, table)) {
        kinds << fieldKindOfDeclaration(column.declared);
    }
    return kinds;
}

QHash<QString, FieldKind> fieldKindsByName(const 数据库连接& connection, const QString& table) {
    QHash<QString, FieldKind> kinds;
    for (const Column& column : columnsOn(connection, table)) {
        // Keys keep the stored spelling, so lookups in this hash are case-sensitive.
        kinds.insert(column.name, fieldKindOfDeclaration(column.declared));
    }
    return kinds;
}

}  // namespace hv::data
