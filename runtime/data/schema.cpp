#include "runtime/data/schema.h"

#include <sqlite3.h>
#include <QFile>

#include "runtime/data/sqlite.h"

namespace hv::data {

FieldKind fieldKindOfDeclaration(const QString& declared) {
    const QString upper = declared.toUpper();
    return upper.contains(QLatin1String("INT"))    ? FieldKind::Number
           : upper.contains(QLatin1String("DATE")) ? FieldKind::Date
           : upper.contains(QLatin1String("BLOB")) ? FieldKind::Bytes
                                                   : FieldKind::Text;
}
namespace {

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
    return name;
}

}  // namespace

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
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        FieldDefinition field{words[0], FieldKind::Text};
        if (words.size() > 2 || (words.size() == 2 && !kindOf(words[1], &field.kind))) {
            return fail(QStringLiteral("unknown field kind"));
        }
        tables.last().fields.append(field);
    }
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
    if (first.kind == FieldKind::Number) {
        statements << QStringLiteral("CREATE INDEX ") +
                          quoteIdentifier(table.name + QLatin1Char('_') + first.name) +
                          QStringLiteral(" ON ") + name + QLatin1Char('(') +
                          quoteIdentifier(first.name) + QLatin1Char(')');
    }
    return statements;
}

bool createDatabaseFile(const QString& path, const QString& password, const QStringList& statements,
                        QString* error) {
    bool made = false;
    {
        const std::shared_ptr<Database> db = Database::create(path, password);
        if (!db) {
            *error = QStringLiteral("cannot create ") + path;
            return false;
        }
        made = db->exec(QStringLiteral("BEGIN"));
        for (const QString& statement : statements) {
            if (!made) {
                break;
            }
            // Scripts may hold several statements; run them one by one.
            if (sqlite3_exec(db->handle(), statement.toUtf8().constData(), nullptr, nullptr,
                             nullptr) != SQLITE_OK) {
                *error = QString::fromUtf8(sqlite3_errmsg(db->handle())) + QStringLiteral(" in: ") +
                         statement.left(200);
                made = false;
            }
        }
        made = made && db->exec(QStringLiteral("COMMIT"));
    }
    if (!made) {
        QFile::remove(path);
    }
    return made;
}

}  // namespace hv::data
