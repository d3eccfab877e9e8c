/*
 * Fills report lists and combo boxes from record sets, and checks that a listed row still matches
 * the file before a window acts on it. A keyed set is served lazily: ListRows opens its own set on
 * the same rows and holds each row as first read, and RecordRows lets the list read rows as it
 * shows them. Other sets are copied into the list at once. Copies of ListRows share one Shared
 * block, so the list and the window that filled it see the same rows. standOn and openByKey reread
 * a record, compare it with what was shown, and close the caller's set unless it matches.
 */
#include "modules/kit/list_filling.h"

#include <QComboBox>
#include <algorithm>
#include <limits>

#include "modules/kit/bindings.h"
#include "modules/kit/messages.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/busy.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/text_fit.h"
#include "runtime/text/dates.h"

namespace hv::kit {
namespace {

// The rows the database looks at for a column's longest number or code when
// a list opens; the list widens the column for a longer one it shows.
constexpr qint64 kRowsMeasured = 200;

using FieldColumn = ListedCell;

// Each cell takes the first rule that applies: a text function, then no field (empty text), then a
// date field as 年月日文本, then the field's text. For example, {field 2, date true} gives field 2's
// date as 年月日文本.
QStringList cellsOf(const data::记录集& records, const QList<FieldColumn>& columns) {
    QStringList cells;
    cells.reserve(columns.size());
    for (const FieldColumn& column : columns) {
        cells << (column.text        ? column.text(records)
                  : column.field < 0 ? QString()
                  : column.date      ? 年月日文本(records.date(column.field))
                                     : records.text(column.field));
    }
    return cells;
}

// The list's reading of its rows, as they are shown.
class RecordRows : public forms::RowSource {
  public:
    explicit RecordRows(ListRows rows) : rows_(std::move(rows)) {}

    // The record count is narrowed to int, the row type the list uses.
    int rowCount() const override { return static_cast<int>(rows_.records()->recordCount()); }

    // Moves to `first` and reads `count` records forward, one QStringList per record. Positions
    // are those of the shared set, which are the list's rows.
    std::vector<QStringList> readRows(int first, int count) override {
        data::记录集& records = *rows_.records();
        std::vector<QStringList> rows;
        rows.reserve(static_cast<size_t>(count));
        records.move(first);
        for (int round = 0; round < count; ++round) {
            rows.push_back(rows_.cellsOf(records));
            records.next();
        }
        return rows;
    }

    forms::RowsState state() const override {
        // Maps the record set's read state onto the list's. A value outside the three cases falls
        // back to AsCounted.
        switch (rows_.records()->rowsRead()) {
            case data::记录集::RowsRead::AsCounted:
                return forms::RowsState::AsCounted;
            case data::记录集::RowsRead::Changed:
                return forms::RowsState::Changed;
            case data::记录集::RowsRead::Failed:
                return forms::RowsState::Failed;
        }
        return forms::RowsState::AsCounted;
    }

    QString failure() const override { return rows_.records()->readFailure(); }

    // The requery runs on the shared set, so any other copy of ListRows sees the new rows too.
    bool requery() override { return rows_.records()->requery(); }

  private:
    ListRows rows_;
};

// Shows the rows `records` has open: a keyed set's as they are shown (the
// rows answered), any other set's now.
ListRows showRecords(forms::ReportList& list, const data::记录集& records,
                     const QList<FieldColumn>& columns, const QString& table) {
    // For a keyed set the list keeps one copy of ListRows as its row source and the other copy is
    // returned; both share a single set.
    if (records.isKeyed()) {
        ListRows shown(records, table, columns);
        list.setRowSource(std::make_unique<RecordRows>(shown));
        return shown;
    }
    // Other sets are copied row by row through a second set on the same rows. Whenever an event
    // slice is due, the added rows are flushed and pending events are processed, so the window
    // keeps responding during a long fill.
    list.clearRows();
    data::记录集 rows;
    rows.openRows(records);
    forms::EventSlice events;
    for (; !rows.eof(); rows.next()) {
        list.addRow(cellsOf(rows, columns));
        if (events.due()) {
            list.flushRows();
            forms::processPendingEvents();
        }
    }
    list.flushRows();
    // An empty ListRows tells callers there are no rows to stand on.
    return {};
}

}  // namespace

struct ListRows::Shared {
    data::记录集 records;
    QString table;
    QList<ListedCell> cells;
};

// holdRowsAsRead is set right after opening, so each row's first read is kept as the reference
// that standOn compares against.
ListRows::ListRows(const data::记录集& records, const QString& table, QList<ListedCell> cells)
    : shared_(std::make_shared<Shared>()) {
    shared_->records.openRows(records);
    // What the list shows of a record is what it first read of it.
    shared_->records.holdRowsAsRead();
    shared_->table = table;
    shared_->cells = std::move(cells);
}

data::记录集* ListRows::records() const {
    // A default-constructed ListRows has no Shared block and answers null.
    return shared_ ? &shared_->records : nullptr;
}

const data::记录集* ListRows::ofTable(const QString& table) const {
    // An empty table name never matches, so rows opened from a query are never taken for a table's
    // rows.
    return shared_ && !table.isEmpty() && shared_->table == table ? &shared_->records : nullptr;
}

QStringList ListRows::cellsOf(const data::记录集& records) const {
    return shared_ ? kit::cellsOf(records, shared_->cells) : QStringList();
}

namespace {

// The end of a look for a listed record: `why` takes the read's failure,
// and `records` is closed unless it stands on the record shown.
ListedRecord settle(ListedRecord found, data::记录集& records, const QString& failure,
                    QString* why) {
    // Only Unreadable fills why; Changed leaves it untouched. Any outcome but Shown closes
    // records, so a caller cannot go on with a record that was not shown.
    if (found == ListedRecord::Unreadable && why != nullptr) {
        *why = failure;
    }
    if (found != ListedRecord::Shown) {
        records.close();
    }
    return found;
}

}  // namespace

ListedRecord ListRows::standOn(int row, data::记录集& records, QString* why) const {
    const ListedRecord found = [&] {
        // No shared rows, a failed open on them, or a position past them all count as Changed.
        if (!shared_ || !records.openRows(shared_->records) || !records.move(row)) {
            return ListedRecord::Changed;  // no longer among the rows
        }
        // A failed reread with no failure text means the record is gone (Changed). A failure text
        // means the read itself failed (Unreadable).
        if (!records.reread()) {
            return records.readFailure().isEmpty() ? ListedRecord::Changed
                                                   : ListedRecord::Unreadable;
        }
        // The whole fingerprint is compared with the first read, not just the position, so a
        // record rewritten since it was shown counts as Changed.
        return records.fingerprint() == records.fingerprintAsFirstRead() ? ListedRecord::Shown
                                                                         : ListedRecord::Changed;
    }();
    return settle(found, records, records.readFailure(), why);
}

ListedRecord openByKey(data::记录集& records, const QString& table, qint64 key,
                       const std::function<bool(const data::记录集&)>& matches, QString* why) {
    const bool read = records.open(QStringLiteral("select * from ") + data::quoteName(table) +
                                       QStringLiteral(" where rowid = ?"),
                                   data::OpenKind::Sql, {key});
    // The outcomes are checked in order: the query failed (Unreadable), no row has that rowid
    // (Changed), the row differs from what the window shows (Changed), otherwise Shown.
    const ListedRecord found = !read                  ? ListedRecord::Unreadable
                               : !records.hasRecord() ? ListedRecord::Changed
                               : matches(records)     ? ListedRecord::Shown
                                                      : ListedRecord::Changed;
    return settle(found, records, records.lastError(), why);
}

void sayNotShown(ListedRecord found, const QString& why) {
    forms::messageBox(
        found == ListedRecord::Unreadable ? messages::readFailed(why) : messages::kRecordChanged,
        forms::MessageIcon::Stop);
}

// A list filled at once has no rows to check, so the answer is true and records is not touched.
bool standOnShownRecord(int row, const ListRows& rows, data::记录集& records) {
    if (rows.records() == nullptr) {
        return true;
    }
    QString why;
    const ListedRecord found = rows.standOn(row, records, &why);
    if (found != ListedRecord::Shown) {
        sayNotShown(found, why);
    }
    return found == ListedRecord::Shown;
}

ListRows 通用_填充列表(data::数据库连接& connection, data::记录集& records, const QString& text,
                       data::OpenKind kind, forms::ReportList& list,
                       const QList<ListColumn>& columns, const QVariantList& values) {
    // The busy scope covers the whole fill, from opening the connection until listRecords returns.
    const forms::BusyScope busy(&list);
    connection.open(databasePath(), databasePassword());
    records.bind(connection);
    // When the open fails because another program holds the file, the list is emptied and shows
    // the failure.
    if (!records.open(text, kind, values) && connection.fileBusy()) {
        // Another program holds the file: the list says so and fills itself
        // once the file is free.
        list.clearRows();
        list.readFailed(records.lastError());
        return {};
    }
    // Only a table opened by name passes its name on, so ofTable can match it later; other kinds
    // pass an empty name.
    return listRecords(records, list, columns, kind == data::OpenKind::Table ? text : QString());
}

ListRows listRecords(data::记录集& records, forms::ReportList& list,
                     const QList<ListColumn>& columns, const QString& table) {
    // Columns are rebuilt from scratch on each fill.
    list.clearColumns();
    QList<FieldColumn> fields;
    // A column of dates holds the widest date whole; one of numbers, codes
    // or short texts its longest value, up to a long code.
    const int dateWidth = list.columnWidthFor(年月日文本(forms::widestDate(list.font())));
    // Looks at no more than kRowsMeasured (200) rows and gives each field's longest short value by
    // field index. An empty entry leaves that column's width to the date rule or to `columns`.
    const QStringList codes =
        records.longestShortValues(kRowsMeasured, forms::ReportList::kShortText);
    for (int j = 0; j < records.fieldCount(); ++j) {
        // Past the end of `columns`, value() gives a default ListColumn, so extra fields get its
        // width and no text function.
        const ListColumn column = columns.value(j);
        int width = column.width;
        // A field whose name reads as a date is widened like a date column. Only a column whose
        // format is Date is shown as 年月日文本, though.
        if (column.format == ColumnFormat::Date || namesADate(records.fieldName(j))) {
            width = std::max(width, dateWidth);
        } else if (!codes.value(j).isEmpty()) {
            // The wider width wins: a column width of 40 and a code needing 72 give 72.
            width = std::max(width, list.columnWidthForCode(codes[j]));
        }
        list.addColumn(records.fieldName(j), width);
        fields.append({j, column.format == ColumnFormat::Date, column.text});
    }
    ListRows shown = showRecords(list, records, fields, table);
    // The caller's set is closed after showing. A keyed list keeps reading through the ListRows
    // set, which was opened separately on the same rows.
    records.close();
    return shown;
}

void fillResults(forms::ReportList& list, const data::记录集& records) {
    QList<FieldColumn> fields;
    for (const QString& caption : list.columnCaptions()) {
        // Each column reads the field named by its caption, never as a date.
        fields.append({records.fieldIndex(caption), false});
    }
    // The returned ListRows is dropped. For a keyed set, the list's row source keeps the shared
    // rows alive.
    showRecords(list, records, fields, QString());
}

QString 通用_取字段最大值(data::数据库连接& connection, data::记录集& records, const QString& table,
                          const QString& field) {
    records.bind(connection);
    // The select yields a single column, and text(0) reads it.
    records.open(QStringLiteral("select max(") + field + QStringLiteral(") from ") + table,
                 data::OpenKind::Sql);
    const QString largest = records.text(0);
    records.close();
    return largest;
}

QString nextNumber(data::数据库连接& connection, data::记录集& records, const QString& table) {
    const QString largest = 通用_取字段最大值(connection, records, table, QStringLiteral("编号"));
    // An empty table gives an empty text, which toLongLong turns into 0, so the first number is
    // "1". A largest value of 41 gives "42".
    const qint64 number = largest.toLongLong();
    // At qint64's maximum, adding one would overflow, so an empty text is returned instead.
    if (number == std::numeric_limits<qint64>::max()) {
        return QString();  // the largest number a record can hold is taken
    }
    return QString::number(number + 1);
}

void 通用_填充字典组合框(data::记录集& records, const PickerSource& source, QComboBox& combo) {
    if (records.open(source.table, data::OpenKind::Table)) {
        // Reads exactly recordCount records, stepping with next after each one.
        const qint64 count = records.recordCount();
        QStringList values;
        for (qint64 round = 0; round < count; ++round) {
            values << records.text(source.field);
            records.next();
        }
        // Adding items to an empty combo box selects the first of them and replaces the shown
        // text. The text is therefore saved before the items are added and put back after.
        const QString typed = combo.currentText();
        combo.addItems(values);
        combo.setEditText(typed);
    }
    // Closed whether or not the open succeeded, so the same records can serve the next source.
    records.close();
}

void fillPickers(const forms::Controls& controls, data::记录集& records,
                 const QList<Picker>& pickers) {
    for (const Picker& picker : pickers) {
        // A picker whose control is not a combo box among `controls` is skipped. Several sources
        // append to the same box in order.
        if (auto* combo = controls.get<QComboBox>(picker.control)) {
            for (const PickerSource& source : picker.sources) {
                通用_填充字典组合框(records, source, *combo);
            }
        }
    }
}

QString 查询_模糊条件(const QString& value) {
    // "abc" gives "%abc%", which matches abc anywhere in the field.
    return QLatin1Char('%') + value + QLatin1Char('%');
}

}  // namespace hv::kit
