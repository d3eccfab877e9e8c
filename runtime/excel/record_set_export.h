#pragma once

#include <QList>
#include <QString>

#include "runtime/core/export.h"
#include "runtime/data/record_set.h"
#include "runtime/data/schema.h"
#include "runtime/excel/workbook.h"

namespace hv::excel {

// Writes every record of an open record set, from its first, into a new
// workbook: a sheet named `sheet` with the field names as header (what
// "SELECT * INTO [Excel 8.0;…]" made of a table). A field whose kind is given
// as a number is written as numbers, as a date as dates; any other field, and
// every field past `kinds`, as text. `cutCells` receives how many texts were
// too long for a cell and were cut.
HV_API bool writeRecordSet(data::记录集& records, const QString& path, const QString& sheet,
                           const QList<data::FieldKind>& kinds = {}, int* cutCells = nullptr,
                           const KeepGoing& keepGoing = {}, QString* failure = nullptr);

}  // namespace hv::excel
