/*
 * Turns a line-based text of table definitions into TableDefinitions, turns each into CREATE
 * statements, and makes or brings up to date a database file from them. createDatabaseFile() runs
 * all the statements in one transaction and removes the file when that fails.
 * addMissingDefinitions() builds a fresh in-memory database from the same definitions and
 * starting-rows script, then compares the file with it: tables the file lacks are created and
 * filled, menu rows whose code the file lacks are added, and dictionary rows given by starting-row
 * statements past the count kept in the file's user_version are added when the file lacks them.
 * All of this is done in one transaction that ends by storing the new count.
 */
#include "runtime/data/schema.h"

#include <sqlite3.h>
#include <QFile>
#include <algorithm>
#include <functional>

#include "runtime/data/sqlite.h"

namespace hv::data {

// The tests run in order on the upper-cased text, so "bigint" gives Number, a declaration holding
// both "INT" and "DATE" gives Number, and an empty or unknown one gives Text.
FieldKind fieldKindOfDeclaration(const QString& declared) {
    const QString upper = declared.toUpper();
    return upper.contains(QLatin1String("INT"))    ? FieldKind::Number
           : upper.contains(QLatin1String("DATE")) ? FieldKind::Date
           : upper.contains(QLatin1String("BLOB")) ? FieldKind::Bytes
                                                   : FieldKind::Text;
}
namespace {

// The match is exact and case-sensitive: "Text" is not a kind.
bool kindOf(const QString& word, FieldKind* kind) {
    static const QList<std::pair<QString, FieldKind>> kinds = {
        {QStringLiteral("text"), FieldKind::Text},
        {QStringLiteral("number"), FieldKind::Number},
        {QStringLiteral("counter"), FieldKind::Counter},
        {QStringLiteral("date"), FieldKind::Date},
        {QStringLiteral("bytes"), FieldKind::Bytes},
    };
    for (const auto& [name, value] : kinds) {
        if (word == name) {
            *kind = value;
            return true;
        }
    }
    return false;
}

// Number's CHECK stores only integers or null. Date's CHECK takes null or text that date() gives
// back unchanged, that is, already in its own year-month-day form. Counter makes the field the
// table's rowid, numbered by the engine.
QString fieldSql(const FieldDefinition& field) {
    const QString name = quoteIdentifier(field.name);
    switch (field.kind) {
        case FieldKind::Text:
            return name + QStringLiteral(" TEXT");
        case FieldKind::Number:
            return name + QStringLiteral(" INTEGER CHECK (typeof(") + name +
                   QStringLiteral(") IN ('integer','null'))");
        case FieldKind::Counter:
            return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldKind::Date:
            return name + QStringLiteral(" DATE CHECK (") + name +
                   QStringLiteral(" IS NULL OR (typeof(") + name +
                   QStringLiteral(")='text' AND date(") + name + QStringLiteral(",'+0 days') IS ") +
                   name + QStringLiteral("))");
        case FieldKind::Bytes:
            return name + QStringLiteral(" BLOB");
    }
    // Reached only for a kind outside the switch: the field then has no declared type.
    return name;
}

}  // namespace

// Blank and '#' lines are skipped; "[name]" starts a table; "[name] = other" starts one with a
// copy of the fields of a table defined above it; every other line is "field" or "field kind",
// belonging to the last table, with text as the default kind. On error `error` (which must not be
// null) gets the 1-based line number and the list comes back empty.
QList<TableDefinition> parseTableDefinitions(const QString& text, QString* error) {
    QList<TableDefinition> tables;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        const auto fail = [&](const QString& why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return QList<TableDefinition>();
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Catches both a missing ']' (-1) and "[]", whose ']' sits at index 1.
            if (close < 2) {
                return fail(QStringLiteral("table name expected"));
            }
            TableDefinition table{line.mid(1, close - 1).trimmed(), {}};
            const QString rest = line.mid(close + 1).trimmed();
            if (rest.startsWith(QLatin1Char('='))) {
                const QString model = rest.mid(1).trimmed();
                const auto found = std::find_if(tables.begin(), tables.end(),
                                                [&](const auto& t) { return t.name == model; });
                if (found == tables.end()) {
                    return fail(QStringLiteral("unknown table ") + model);
                }
                // A copy taken now: field lines below extend the new table, not its model.
                table.fields = found->fields;
            } else if (!rest.isEmpty()) {
                return fail(QStringLiteral("unexpected text after the table name"));
            }
            tables.append(table);
            continue;
        }
        if (tables.isEmpty()) {
            return fail(QStringLiteral("field outside a table"));
        }
        // The line is non-empty after trimming, so words[0] exists; three or more words fail like
        // an unknown kind.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        FieldDefinition field{words[0], FieldKind::Text};
        if (words.size() > 2 || (words.size() == 2 && !kindOf(words[1], &field.kind))) {
            return fail(QStringLiteral("unknown field kind"));
        }
        tables.last().fields.append(field);
    }
    // One table without fields fails the whole text, and createTableSql() relies on this when it
    // takes the first field.
    for (const TableDefinition& table : tables) {
        if (table.fields.isEmpty()) {
            *error = QStringLiteral("table %1 has no fields").arg(table.name);
            return {};
        }
    }
    return tables;
}

QStringList createTableSql(const TableDefinition& table) {
    QStringList fields;
    for (const FieldDefinition& field : table.fields) {
        fields << fieldSql(field);
    }
    const QString name = quoteIdentifier(table.name);
    QStringList statements = {QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") +
                              fields.join(QStringLiteral(", ")) + QLatin1Char(')')};
    const FieldDefinition& first = table.fields.first();
    // A Number first field also gets an index named after the table and field, joined by '_'.
    if (first.kind == FieldKind::Number) {
        statements << QStringLiteral("CREATE INDEX ") +
                          quoteIdentifier(table.name + QLatin1Char('_') + first.name) +
                          QStringLiteral(" ON ") + name + QLatin1Char('(') +
                          quoteIdentifier(first.name) + QLatin1Char(')');
    }
    return statements;
}

namespace {

// Runs `statements` in turn, each a script of one or more statements; false,
// with the engine's text and the statement, at the first that fails.
bool runScripts(Database& db, const QStringList& statements, QString* error) {
    // sqlite3_exec runs every statement in the string; the error quotes at most the first 200
    // characters of the script.
    for (const QString& statement : statements) {
        if (sqlite3_exec(db.handle(), statement.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            *error = db.engineError() + QStringLiteral(" in: ") + statement.left(200);
            return false;
        }
    }
    return true;
}

// Runs `work` in one transaction of `db`: committed when it succeeds, rolled
// back when it fails.
bool inTransaction(Database& db, const std::function<bool()>& work, QString* error) {
    if (!db.exec(QStringLiteral("BEGIN"))) {
        *error = db.lastError();
        return false;
    }
    // A message `work` already set is kept; otherwise the engine's last error is taken. The
    // rollback's own result is ignored.
    if (work() && db.exec(QStringLiteral("COMMIT"))) {
        return true;
    }
    if (error->isEmpty()) {
        *error = db.lastError();
    }
    db.exec(QStringLiteral("ROLLBACK"));
    return false;
}

// The first column of the rows a select gives, as text.
QStringList firstColumn(const Database& db, const QString& sql) {
    Statement read(db, sql);
    QStringList values;
    while (read.step()) {
        values << read.value(0).toString();
    }
    return values;
}

// Rows of a table, each with every field but the counters (the file that
// takes them numbers them).
struct Rows {
    QStringList fields;  // quoted
    QList<QVariantList> values;
};
// Those stored after rowid `after`.
Rows rowsOf(const Database& from, const TableDefinition& table, qint64 after = 0) {
    Rows rows;
    for (const FieldDefinition& field : table.fields) {
        if (field.kind != FieldKind::Counter) {
            rows.fields << quoteIdentifier(field.name);
        }
    }
    Statement read(from, QStringLiteral("SELECT ") + rows.fields.join(QLatin1Char(',')) +
                             QStringLiteral(" FROM ") + quoteIdentifier(table.name) +
                             QStringLiteral(" WHERE rowid > ? ORDER BY rowid"));
    read.bind({after});
    while (read.step()) {
        QVariantList values;
        for (int i = 0; i < rows.fields.size(); ++i) {
            values << read.value(i);
        }
        rows.values << values;
    }
    return rows;
}

bool insertRows(Database& into, const QString& table, const Rows& rows) {
    const QString insert =
        QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") +
        rows.fields.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
        QStringList(rows.fields.size(), QStringLiteral("?")).join(',') + QLatin1Char(')');
    // Stops at the first insert that fails.
    return std::all_of(rows.values.begin(), rows.values.end(),
                       [&](const QVariantList& values) { return into.exec(insert, values); });
}

const QString kMenuTable = QStringLiteral("菜单表");
const QString kMenuCode = QStringLiteral("编号");

// Dictionaries are known only by their name's prefix.
bool isDictionary(const TableDefinition& table) {
    return table.name.startsWith(QStringLiteral("字典_"));
}

// The rows one statement of the starting rows put into dictionaries.
using DictionaryRows = QList<std::pair<const TableDefinition*, Rows>>;

// Runs the starting rows `script` on `db` one statement at a time, and gives
// in `given` the dictionary rows of each statement that put some there, in
// the script's order.
bool runStartingRows(Database& db, const QList<TableDefinition>& tables, const QString& script,
                     QList<DictionaryRows>* given, QString* error) {
    // Gives 0 for an empty table (coalesce), so every row it gets is later than the count.
    const auto lastRowid = [&](const TableDefinition& table) {
        return firstColumn(db, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM ") +
                                   quoteIdentifier(table.name))
            .value(0)
            .toLongLong();
    };
    const QByteArray text = script.toUtf8();
    const char* next = text.constData();
    // For each statement: note every dictionary's highest rowid, run the statement, and take the
    // rows above that rowid as the ones it gave. For example, a dictionary at rowid 5 that gets
    // two rows yields the rows of rowids 6 and 7; rows a statement only updates are not seen.
    while (*next != '\0') {
        QList<std::pair<const TableDefinition*, qint64>> before;
        for (const TableDefinition& table : tables) {
            if (isDictionary(table)) {
                before.append({&table, lastRowid(table)});
            }
        }
        const char* statementStart = next;
        sqlite3_stmt* statement = nullptr;
        // `next` advances past the prepared statement to the rest of the script.
        if (sqlite3_prepare_v2(db.handle(), next, -1, &statement, &next) != SQLITE_OK) {
            *error = db.engineError() + QStringLiteral(" in: ") +
                     QString::fromUtf8(statementStart).left(200);
            return false;
        }
        // The prepare has still moved `next`, so the loop goes on from after the blanks.
        if (statement == nullptr) {  // blanks or a comment
            continue;
        }
        int stepped = SQLITE_ROW;
        // Rows a statement returns are stepped through and discarded.
        while (stepped == SQLITE_ROW) {
            stepped = sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
        if (stepped != SQLITE_DONE) {
            *error = db.engineError() + QStringLiteral(" in: ") +
                     QString::fromUtf8(statementStart, next - statementStart).left(200);
            return false;
        }
        DictionaryRows rows;
        for (const auto& [table, last] : before) {
            Rows added = rowsOf(db, *table, last);
            if (!added.values.isEmpty()) {
                rows.append({table, added});
            }
        }
        // Statements that gave no dictionary rows are not listed, so the count kept in
        // user_version counts only statements that gave some.
        if (!rows.isEmpty()) {
            given->append(rows);
        }
    }
    return true;
}

// Whether `table` of `db` holds a row with these values in these fields.
bool holds(const Database& db, const QString& table, const QStringList& fields,
           const QVariantList& values) {
    QStringList tests;
    for (const QString& field : fields) {
        // IS matches a null field against a null value, where = would not; the field names come
        // quoted.
        tests << field + QStringLiteral(" IS ?");
    }
    Statement found(db, QStringLiteral("SELECT 1 FROM ") + quoteIdentifier(table) +
                            QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" AND ")) +
                            QStringLiteral(" LIMIT 1"));
    found.bind(values);
    return found.step();
}

}  // namespace

bool createDatabaseFile(const QString& path, const QString& password, const QStringList& statements,
                        QString* error) {
    bool made = false;
    {
        const std::shared_ptr<Database> db = Database::create(path, password);
        if (!db) {
            *error = QStringLiteral("cannot create ") + path;
            return false;
        }
        made = inTransaction(
            *db, [&] { return runScripts(*db, statements, error); }, error);
    }
    if (!made) {
        QFile::remove(path);
    }
    return made;
}

bool addMissingDefinitions(const QString& path, const QString& password,
                           const QList<TableDefinition>& tables, const QString& rows,
                           QStringList* added, QString* error) {
    const std::shared_ptr<Database> file = Database::openUnshared(path, password);
    if (!file) {
        *error = QStringLiteral("cannot open ") + path + QStringLiteral(" with its password");
        return false;
    }
    // What a new file would hold, made in memory to take the lacking parts from.
    const std::shared_ptr<Database> fresh = Database::createInMemory();
    QStringList statements;
    for (const TableDefinition& table : tables) {
        statements += createTableSql(table);
    }
    QList<DictionaryRows> dictionaryStatements;
    // The fresh database runs the same definitions and script a new file would get.
    if (!fresh || !runScripts(*fresh, statements, error) ||
        !runStartingRows(*fresh, tables, rows, &dictionaryStatements, error)) {
        return false;
    }
    const QStringList present =
        firstColumn(*file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QList<std::pair<const TableDefinition*, Rows>> missing;
    for (const TableDefinition& table : tables) {
        // A table counts as present whatever the case of its stored name.
        if (present.contains(table.name, Qt::CaseInsensitive)) {
            continue;
        }
        missing.append({&table, rowsOf(*fresh, table)});
        *added << QStringLiteral("table ") + table.name;
    }
    Rows menuRows;
    const auto menu = std::find_if(tables.begin(), tables.end(),
                                   [](const TableDefinition& t) { return t.name == kMenuTable; });
    // Menu rows are merged only into a menu table the file already has; a lacking one comes whole
    // with the missing tables. Rows are dropped when their code, compared as text, is already in
    // the file.
    if (menu != tables.end() && present.contains(kMenuTable)) {
        const QStringList codes =
            firstColumn(*file, QStringLiteral("SELECT ") + quoteIdentifier(kMenuCode) +
                                   QStringLiteral(" FROM ") + quoteIdentifier(kMenuTable));
        menuRows = rowsOf(*fresh, *menu);
        const qsizetype codeAt = menuRows.fields.indexOf(quoteIdentifier(kMenuCode));
        menuRows.values.removeIf([&](const QVariantList& values) {
            return codes.contains(values.value(codeAt).toString());
        });
        for (const QVariantList& values : menuRows.values) {
            *added << QStringLiteral("menu row ") + values.value(codeAt).toString();
        }
    }
    // The file counts the dictionary statements it was given: those after
    // the count give it the values it lacks, in dictionaries it had; a value
    // the user has since deleted is not given again. A file without a count
    // (just made, or made before the count was kept) holds them all.
    const qsizetype given =
        firstColumn(*file, QStringLiteral("PRAGMA user_version")).value(0).toLongLong();
    DictionaryRows values;
    // Starting at the file's count leaves out the statements it was given already; a count of 0
    // starts at the end, so nothing is added. For example, with five dictionary statements and a
    // count of 3, statements 3 and 4 (from 0) are taken.
    for (qsizetype n = given > 0 ? given : dictionaryStatements.size();
         n < dictionaryStatements.size(); ++n) {
        for (const auto& [table, tableRows] : dictionaryStatements[n]) {
            // Dictionaries the file lacks come whole with the missing tables.
            if (!present.contains(table->name, Qt::CaseInsensitive)) {
                continue;
            }
            auto lacking = std::find_if(values.begin(), values.end(),
                                        [&](const auto& taken) { return taken.first == table; });
            if (lacking == values.end()) {
                lacking = values.insert(values.end(), {table, Rows{tableRows.fields, {}}});
            }
            for (const QVariantList& row : tableRows.values) {
                // A row is taken once, even when several statements gave it, and not when the file
                // holds it already.
                if (!lacking->second.values.contains(row) &&
                    !holds(*file, table->name, tableRows.fields, row)) {
                    lacking->second.values << row;
                    *added << QStringLiteral("dictionary value ") + table->name + QLatin1Char(' ') +
                                  row.value(0).toString();
                }
            }
        }
    }
    // Also true for a count of 0 with any dictionary statements, so that the file's count is set
    // even when nothing is added.
    const bool recount = given < dictionaryStatements.size();
    if (missing.isEmpty() && menuRows.values.isEmpty() && !recount) {
        return true;
    }
    // The order is missing tables with their rows, then dictionary values, then menu rows, then
    // the new count; any failure rolls back all of them, the count included, so the next run tries
    // them again.
    return inTransaction(
        *file,
        [&] {
            for (const auto& [table, tableRows] : missing) {
                if (!runScripts(*file, createTableSql(*table), error) ||
                    !insertRows(*file, table->name, tableRows)) {
                    return false;
                }
            }
            for (const auto& [table, lacking] : values) {
                if (!insertRows(*file, table->name, lacking)) {
                    return false;
                }
            }
            return (menuRows.values.isEmpty() || insertRows(*file, kMenuTable, menuRows)) &&
                   (!recount || file->exec(QStringLiteral("PRAGMA user_version = %1")
                                               .arg(dictionaryStatements.size())));
        },
        error);
}

}  // namespace hv::data
