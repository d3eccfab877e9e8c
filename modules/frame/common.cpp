/*
 * Shared list and picker routines for record modules: field columns are built from a record set,
 * and the rows are either handed to the list as a RecordRows source that reads pages from a record
 * set of its own (keyed sets) or copied in at once while pending events are processed. A list
 * filled from a table by name keeps that name, so 列表记录集 can later hand back its set. The rest
 * computes the next running number from max(编号), appends dictionary tables to combo boxes and
 * builds substring LIKE patterns.
 */
#include "modules/frame/common.h"

#include <QComboBox>
#include <algorithm>
#include <limits>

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

// A column of a list: the index of its field in the record set (-1: none),
// and whether the field shows as a date.
struct FieldColumn {
    int field = -1;
    bool date = false;
};

// One cell per column from the set's current record; a column with no field gives an empty cell,
// and date fields go through 年月日文本.
QStringList cellsOf(const data::记录集& records, const QList<FieldColumn>& columns) {
    QStringList cells;
    cells.reserve(columns.size());
    for (const FieldColumn& column : columns) {
        cells << (column.field < 0 ? QString()
                  : column.date    ? 年月日文本(records.date(column.field))
                                   : records.text(column.field));
    }
    return cells;
}

// The rows of a keyed record set, read as the list shows them, through a set
// of its own on the same rows.
class RecordRows : public forms::RowSource {
  public:
    // Opens a set of its own on the caller's rows, so the list keeps reading after the caller's
    // set is closed.
    RecordRows(const data::记录集& records, QList<FieldColumn> columns, QString table)
        : columns_(std::move(columns)), table_(std::move(table)) {
        records_.openRows(records);
    }

    int rowCount() const override { return static_cast<int>(records_.recordCount()); }

    // Moves to `first`, then reads `count` consecutive records; the list is expected to ask only
    // for rows within rowCount().
    std::vector<QStringList> readRows(int first, int count) override {
        std::vector<QStringList> rows;
        rows.reserve(static_cast<size_t>(count));
        records_.move(first);
        for (int round = 0; round < count; ++round) {
            rows.push_back(cellsOf(records_, columns_));
            records_.next();
        }
        return rows;
    }

    data::记录集& records() { return records_; }
    const QString& table() const { return table_; }

  private:
    data::记录集 records_;
    QList<FieldColumn> columns_;
    QString table_;  // the table the list was filled from by name, else ""
};

// Shows the rows `records` has open: a keyed set's as they are shown, any
// other set's now.
void 显示记录(forms::ReportList& list, const data::记录集& records,
              const QList<FieldColumn>& columns, const QString& table) {
    // Keyed sets are read on demand as the list shows rows; any other set is copied whole now.
    if (records.isKeyed()) {
        list.setRowSource(std::make_unique<RecordRows>(records, columns, table));
        return;
    }
    list.clearRows();
    data::记录集 rows;
    rows.openRows(records);
    forms::EventSlice events;
    for (; !rows.eof(); rows.next()) {
        list.addRow(cellsOf(rows, columns));
        // Long sets flush the buffered rows and let the window process events every time slice;
        // the last flush adds whatever remains.
        if (events.due()) {
            list.flushRows();
            forms::processPendingEvents();
        }
    }
    list.flushRows();
}

}  // namespace

void 通用_填充列表(data::数据库连接& connection, data::记录集& records, const QString& text,
                   data::OpenKind kind, forms::ReportList& list, const QList<ListColumn>& columns,
                   const QVariantList& values) {
    // The list shows busy for the whole fill, connection and query included.
    const forms::BusyScope busy(&list);
    connection.open(databasePath(), databasePassword());
    records.bind(connection);
    records.open(text, kind, values);
    // Only a table opened by name is remembered, so 列表记录集 works for it; a query leaves the name
    // empty.
    通用_列出记录(records, list, columns, kind == data::OpenKind::Table ? text : QString());
}

void 通用_列出记录(data::记录集& records, forms::ReportList& list, const QList<ListColumn>& columns,
                   const QString& table) {
    list.clearColumns();
    QList<FieldColumn> fields;
    for (int j = 0; j < records.fieldCount(); ++j) {
        // A column past the end of `columns` takes a default ListColumn.
        const ListColumn column = columns.value(j);
        // A date column is at least as wide as the longest date text.
        const int width =
            column.format == ColumnFormat::Date
                ? std::max(column.width, list.columnWidthFor(QStringLiteral("0000年00月00日")))
                : column.width;
        list.addColumn(records.fieldName(j), width);
        fields.append({j, column.format == ColumnFormat::Date});
    }
    显示记录(list, records, fields, table);
    // Closed after display; a keyed list reads through its own set, and other rows are already
    // copied.
    records.close();
}

// Keeps the list's existing columns and matches each caption to a field by name; no cell here is
// shown as a date.
void 通用_填充结果(forms::ReportList& list, const data::记录集& records) {
    QList<FieldColumn> fields;
    for (const QString& caption : list.columnCaptions()) {
        fields.append({records.fieldIndex(caption), false});
    }
    显示记录(list, records, fields, QString());
}

// Gives the list's set only when the list was filled from `table` by name; otherwise, or when
// `table` is empty, nullptr.
data::记录集* 列表记录集(const forms::ReportList& list, const QString& table) {
    auto* rows = dynamic_cast<RecordRows*>(list.rowSource());
    return rows != nullptr && !table.isEmpty() && rows->table() == table ? &rows->records()
                                                                         : nullptr;
}

QString 通用_取字段最大值(data::数据库连接& connection, data::记录集& records, const QString& table,
                          const QString& field) {
    records.bind(connection);
    records.open(QStringLiteral("select max(") + field + QStringLiteral(") from ") + table,
                 data::OpenKind::Sql);
    // The query has a single column, the maximum.
    const QString largest = records.text(0);
    records.close();
    return largest;
}

QString 下一个编号(data::数据库连接& connection, data::记录集& records, const QString& table) {
    const QString largest = 通用_取字段最大值(connection, records, table, QStringLiteral("编号"));
    // Empty or non-numeric text gives 0, so an empty table yields "1"; a largest "41" yields "42".
    const qint64 number = largest.toLongLong();
    // Adding 1 here would overflow, so an empty text is returned.
    if (number == std::numeric_limits<qint64>::max()) {
        return QString();  // the largest number a record can hold is taken
    }
    return QString::number(number + 1);
}

void 通用_填充字典组合框(data::记录集& records, const PickerSource& source, QComboBox& combo) {
    // Opened by table name; if the open fails nothing is added, but the set is still closed.
    if (records.open(source.table, data::OpenKind::Table)) {
        const qint64 count = records.recordCount();
        QStringList values;
        for (qint64 round = 0; round < count; ++round) {
            values << records.text(source.field);
            records.next();
        }
        // The typed text is put back after adding items, so filling never replaces what the box
        // showed.
        const QString typed = combo.currentText();
        combo.addItems(values);
        combo.setEditText(typed);
    }
    records.close();
}

void 填充选择列表(const forms::Controls& controls, data::记录集& records,
                  const QList<Picker>& pickers) {
    for (const Picker& picker : pickers) {
        // Pickers whose control is absent are skipped; several sources append to one combo in
        // order.
        if (auto* combo = controls.get<QComboBox>(picker.control)) {
            for (const PickerSource& source : picker.sources) {
                通用_填充字典组合框(records, source, *combo);
            }
        }
    }
}

// For example "张" gives "%张%".
QString 查询_模糊条件(const QString& value) {
    return QLatin1Char('%') + value + QLatin1Char('%');
}

}  // namespace hv::frame
