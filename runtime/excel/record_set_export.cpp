/*
 * Feeds an open record set to writeWorkbook: the field names form the header, and each row
 * callback converts the current record by its field kinds, then advances the cursor until eof.
 */
#include "runtime/excel/record_set_export.h"

#include "runtime/excel/workbook.h"

namespace hv::excel {

bool writeRecordSet(data::记录集& records, const QString& path, const QString& sheet,
                    const QList<data::FieldKind>& kinds, int* cutCells, const KeepGoing& keepGoing,
                    QString* failure) {
    if (!records.isOpen()) {
        // A closed record set writes nothing, and failure is left untouched.
        return false;
    }
    QStringList header;
    for (int i = 0; i < records.fieldCount(); ++i) {
        header << records.fieldName(i);
    }
    // Photographs are never read: a bytes field reads as an empty text.
    const auto valueOf = [&](int i) -> QVariant {
        // Fields past kinds count as Text.
        switch (kinds.value(i, data::FieldKind::Text)) {
            case data::FieldKind::Number:
            case data::FieldKind::Counter:
                // Empty text gives a null QVariant, which writeWorkbook leaves as an empty cell
                // instead of a zero.
                return records.text(i).isEmpty() ? QVariant() : QVariant(records.integer(i));
            case data::FieldKind::Date:
                return records.date(i);  // an invalid date leaves the cell empty
            default:
                return records.text(i);
        }
    };
    // Rewinds first, so every record is written wherever the cursor stood.
    records.first();
    return writeWorkbook(
        path, sheet, header,
        [&](QVariantList* row) {
            if (records.eof()) {
                return false;
            }
            row->clear();
            for (int i = 0; i < records.fieldCount(); ++i) {
                *row << valueOf(i);
            }
            records.next();
            return true;
        },
        cutCells, keepGoing, failure);
}

}  // namespace hv::excel
