#include "modules/frame/common.h"

#include <QComboBox>
#include <QElapsedTimer>

#include "modules/frame/record_module.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/busy.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::frame {
namespace {

// Pending events run between rows, at most every few milliseconds, so that
// a long fill stays responsive without costing a pass of the event loop for
// every row.
constexpr qint64 kEventSliceMs = 40;

}  // namespace

void 通用_填充列表(data::数据库连接& connection, data::记录集& records, const QString& text,
                   data::OpenKind kind, forms::ReportList& list, const QList<ListColumn>& columns,
                   const QVariantList& values) {
    const forms::BusyScope busy(&list);
    connection.open(databasePath(), databasePassword());
    records.bind(connection);
    records.open(text, kind, values);
    通用_列出记录(records, list, columns);
}

void 通用_列出记录(data::记录集& records, forms::ReportList& list,
                   const QList<ListColumn>& columns) {
    list.clearColumns();
    const int fields = records.fieldCount();
    QList<bool> dates(fields, false);
    for (int j = 0; j < fields; ++j) {
        const ListColumn column = columns.value(j);
        list.addColumn(records.fieldName(j), column.width);
        dates[j] = column.format == ColumnFormat::Date;
    }
    list.clearRows();
    const qint64 count = records.recordCount();
    QElapsedTimer slice;
    slice.start();
    records.first();
    for (qint64 round = 0; round < count; ++round) {
        QStringList cells;
        cells.reserve(fields);
        for (int k = 0; k < fields; ++k) {
            cells << (dates[k] ? 年月日文本(records.date(k)) : records.text(k));
        }
        list.addRow(cells);
        records.next();
        if (slice.elapsed() >= kEventSliceMs) {
            list.flushRows();
            forms::processPendingEvents();
            slice.restart();
        }
    }
    list.flushRows();
    records.close();
}

QString 通用_取字段最大值(data::数据库连接& connection, data::记录集& records, const QString& table,
                          const QString& field) {
    records.bind(connection);
    records.open(QStringLiteral("select max(") + field + QStringLiteral(") from ") + table,
                 data::OpenKind::Sql);
    const QString largest = records.text(0);
    records.close();
    return largest;
}

QString 下一个编号(data::数据库连接& connection, data::记录集& records, const QString& table) {
    const QString largest = 通用_取字段最大值(connection, records, table, QStringLiteral("编号"));
    return QString::number(largest.toLongLong() + 1);
}

void 通用_填充字典组合框(data::记录集& records, const PickerSource& source, QComboBox& combo) {
    if (records.open(source.table, data::OpenKind::Table)) {
        const qint64 count = records.recordCount();
        QStringList values;
        for (qint64 round = 0; round < count; ++round) {
            values << records.text(source.field);
            records.next();
        }
        const QString typed = combo.currentText();
        combo.addItems(values);
        combo.setEditText(typed);
    }
    records.close();
}

void 填充选择列表(const forms::Controls& controls, data::记录集& records,
                  const QList<Picker>& pickers) {
    for (const Picker& picker : pickers) {
        if (auto* combo = controls.get<QComboBox>(picker.control)) {
            for (const PickerSource& source : picker.sources) {
                通用_填充字典组合框(records, source, *combo);
            }
        }
    }
}

QString 查询_模糊条件(const QString& value) {
    return QLatin1Char('%') + value + QLatin1Char('%');
}

}  // namespace hv::frame
