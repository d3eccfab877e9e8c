#pragma once

// Named operations on a database file's catalogue: what the Jet catalogue
// objects did, done on this layer's files.

#include <QString>
#include <QStringList>

#include "runtime/core/export.h"

namespace hv::data {

// The user tables of a database file, in the order they were made (system
// tables and indexes left out). False, with an empty list, when the file
// cannot be opened with the password.
HV_API bool 数据库_取表名列表(const QString& file, const QString& password, QStringList* names);

}  // namespace hv::data
