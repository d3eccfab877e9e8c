#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "runtime/core/export.h"

namespace hv::excel {

// Rows to write: fills `row` with the next row's cells and returns true, or
// returns false when there are no more. A cell is a text (QString), a number
// (int, qint64 or double) or a date (QDate, shown as yyyy-mm-dd); an empty
// text or a null leaves the cell empty.
using RowSource = std::function<bool(QVariantList* row)>;
// Asked between rows with the rows read so far: false stops the work, and
// nothing is written.
using KeepGoing = std::function<bool(qint64 rows)>;

// Writes an Excel 97-2003 workbook (BIFF8 in a compound file) with one
// worksheet named `sheet`: a header row, then every row. A sheet holds
// 65,536 rows; further rows continue in sheets named "<sheet>(2)",
// "<sheet>(3)" …, each with the header again. A text longer than a cell holds
// is cut to kMaxCellText characters; `cutCells` receives how many were. Dates
// before 1900-03-01 are written as texts. Replaces an existing file; false
// when the file cannot be written whole, and then the path is as it was.
// `failure` says why a workbook could not be written, where the system said.
HV_API bool writeWorkbook(const QString& path, const QString& sheet, const QStringList& header,
                          const RowSource& rows, int* cutCells = nullptr,
                          const KeepGoing& keepGoing = {}, QString* failure = nullptr);

// The most rows one worksheet holds, its header included.
inline constexpr int kRowsPerSheet = 65536;
// The most characters a cell holds.
inline constexpr int kMaxCellText = 32767;

}  // namespace hv::excel
