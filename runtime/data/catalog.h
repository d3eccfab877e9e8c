#pragma once

// Named operations on a database file's catalogue: what the Jet catalogue
// objects did, done on this layer's files.

#include <QString>
#include <QStringList>

#include "runtime/core/export.h"
#include "runtime/data/connection.h"
#include "runtime/data/schema.h"

namespace hv::data {

// The user tables of a database file, in the order they were made (system
// tables and indexes left out). False, with an empty list, when the file
// cannot be opened with the password.
HV_API bool 数据库_取表名列表(const QString& file, const QString& password, QStringList* names);

// The kinds of a table's fields in stored order, as the table was made (a
// counter is a number); empty when the table is unknown.
HV_API QList<FieldKind> 数据库_取字段类型(const 数据库连接& connection, const QString& table);

}  // namespace hv::data
