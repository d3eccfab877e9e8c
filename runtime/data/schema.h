#pragma once

// The table definitions of a database file, the making of a new file and
// the bringing of an existing one up to the definitions.

#include <QList>
#include <QString>
#include <QStringList>

#include "runtime/core/export.h"

namespace hv::data {

enum class FieldKind { Text, Number, Counter, Date, Bytes };

// The kind of a column by the type it was declared with: one naming INT a
// number, DATE a date, BLOB bytes, any other text.
HV_API FieldKind fieldKindOfDeclaration(const QString& declared);

struct FieldDefinition {
    QString name;
    FieldKind kind = FieldKind::Text;
};

struct TableDefinition {
    QString name;
    QList<FieldDefinition> fields;
};

// Reads the definition format of assets/db/tables.def. On a malformed line
// the result is empty and `error` says which line and why.
HV_API QList<TableDefinition> parseTableDefinitions(const QString& text, QString* error);

// The statements that make a table: numbers accept only whole numbers, dates
// only YYYY-MM-DD texts of real days, counters are numbered by the database.
// A running number in the first field gets an index, which also gives the
// rows' positions without reading the rows themselves.
HV_API QStringList createTableSql(const TableDefinition& table);

// Creates a new keyed file and runs the statements in one transaction; on
// any failure no file is left behind. Never touches an existing file.
HV_API bool createDatabaseFile(const QString& path, const QString& password,
                               const QStringList& statements, QString* error);

// Brings an existing file, made from earlier definitions, up to `tables` and
// the starting rows `rows` (a script), keeping every record it holds: a
// table the file lacks is made and given its starting rows, a menu row
// (菜单表) whose 编号 the file lacks is added, numbered after the file's own,
// and the statements of `rows` that give dictionaries (字典_…) values are
// counted in the file (its user_version): those after the count it holds
// give it the values its dictionaries lack, so a value added to the starting
// rows reaches it once and one the user deleted later stays deleted. A file
// without a count (just made, or made before the count was kept) is taken
// to hold them all. One transaction, and nothing written when nothing is
// lacking. `added` names the tables made, the menu rows and the dictionary
// values added.
HV_API bool addMissingDefinitions(const QString& path, const QString& password,
                                  const QList<TableDefinition>& tables, const QString& rows,
                                  QStringList* added, QString* error);

}  // namespace hv::data
