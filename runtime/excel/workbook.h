#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "runtime/core/export.h"

namespace hv::excel {

// Rows to write: fills `row` with the next row's cells and returns true, or
// returns false when there are no more.
using RowSource = std::function<bool(QStringList* row)>;

// Writes an Excel 97-2003 workbook (BIFF8 in a compound file) with one
// worksheet named `sheet`: a header row, then every row, every cell as
// text. A sheet holds 65,536 rows; further rows continue in sheets named
// "<sheet>(2)", "<sheet>(3)" …, each with the header again. Replaces an
// existing file; false when the file cannot be written.
HV_API bool writeWorkbook(const QString& path, const QString& sheet, const QStringList& header,
                          const RowSource& rows);

// The most rows one worksheet holds, its header included.
inline constexpr int kRowsPerSheet = 65536;

}  // namespace hv::excel
