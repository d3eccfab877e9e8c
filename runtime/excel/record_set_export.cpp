#include "runtime/excel/record_set_export.h"

#include "runtime/excel/workbook.h"

namespace hv::excel {

bool writeRecordSet(data::记录集& records, const QString& path, const QString& sheet) {
    if (!records.isOpen()) {
        return false;
    }
    QStringList header;
    for (int i = 0; i < records.fieldCount(); ++i) {
        header << records.fieldName(i);
    }
    records.first();
    return writeWorkbook(path, sheet, header, [&](QStringList* row) {
        if (records.eof()) {
            return false;
        }
        row->clear();
        for (int i = 0; i < records.fieldCount(); ++i) {
            *row << records.text(i);
        }
        records.next();
        return true;
    });
}

}  // namespace hv::excel
