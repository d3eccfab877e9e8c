#pragma once

#include <QString>

#include "runtime/core/export.h"
#include "runtime/data/record_set.h"

namespace hv::excel {

// Writes every record of an open record set, from its first, into a new
// workbook: a sheet named `sheet` with the field names as header and every
// field as text (what "SELECT * INTO [Excel 8.0;…]" made of a table).
HV_API bool writeRecordSet(data::记录集& records, const QString& path, const QString& sheet);

}  // namespace hv::excel
