#pragma once

// Lists and combo boxes filled from tables and queries, the largest value and
// the next running number of a table, and the pattern of a typed search value.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

class QComboBox;

namespace hv::forms {
class Controls;
class ReportList;
}  // namespace hv::forms

namespace hv::kit {

struct ListColumn;
struct Picker;
struct PickerSource;

// A cell of a listed row: the index of its field in the record set (-1:
// none), and whether the field shows as a date (年月日文本).
struct ListedCell {
    int field = -1;
    bool date = false;
    std::function<QString(const data::记录集&)> text = {};  // worked out in place of the field
};

// What standing on a listed row found: the record the list shows there; a
// record gone, or changed since the list showed it (another window or
// program wrote meanwhile); or a read that failed.
enum class ListedRecord { Shown, Changed, Unreadable };

// The rows behind a list that shows a keyed record set (a table, a select
// over one table): a record set of their own on the same rows, which the
// list reads as it shows them (it holds their rowids and a few rows, never
// a photograph), and how each row's cells are read. Their positions are the
// list's rows. A copy shares the same rows; the list keeps one while it
// shows them, and the window that filled it may keep another to stand on a
// shown row.
class ListRows {
  public:
    ListRows() = default;  // no rows: the list was filled at once, or not at all
    // The rows `records` has open, shown as `cells`; `table` names the table
    // they were opened on by name ("" for a query).
    ListRows(const data::记录集& records, const QString& table, QList<ListedCell> cells);

    // The set of the rows, null when there are none.
    data::记录集* records() const;
    // The set when the rows are those of `table` opened by name, else null.
    const data::记录集* ofTable(const QString& table) const;
    // The cells of the current record of `records` as the list shows them.
    QStringList cellsOf(const data::记录集& records) const;
    // Stands `records` on the record at position `row` and reads it again
    // from the file: Shown when it is there and every field of it (its
    // photographs too) is as the list first read it to show it (a row id
    // alone is no proof: the engine gives a deleted row's id to a later
    // row). Otherwise `records` is closed; Unreadable then sets `why`.
    ListedRecord standOn(int row, data::记录集& records, QString* why = nullptr) const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Opens `records` (bound) on the row of `table` whose rowid is `key` and
// reads it: Shown when it is there and `matches` it, the values a window
// shows of that row (a rowid alone is no proof). Otherwise `records` is
// closed; Unreadable then sets `why`.
ListedRecord openByKey(data::记录集& records, const QString& table, qint64 key,
                       const std::function<bool(const data::记录集&)>& matches,
                       QString* why = nullptr);

// Says with a stop box why a record could not be acted on: gone or changed
// (messages::kRecordChanged), or a read that failed.
void sayNotShown(ListedRecord found, const QString& why);

// Stands `records` on the record a list shows in `row` (the rows `rows`
// the list was filled with), checked as ListRows::standOn does; when it is
// not there, says why with a stop box and answers false. A list filled at
// once (no rows) has nothing to check: `records` is left as it is.
bool standOnShownRecord(int row, const ListRows& rows, data::记录集& records);

// Fills a list view from a table or a query: one column per field,
// captioned with its name, as wide as `columns[j]` says (60 past the end of
// `columns`; a date column at least as wide as a date), one row per record with every field as
// text, or as 年月日文本 where its column is a date column. The connection is (re)opened on the
// database; the record set is closed after. The rows of a table, or of a
// select over one table, are read as the list shows them (the rows
// answered); other rows (sums, joins) are read at once (none answered).
ListRows 通用_填充列表(data::数据库连接& connection, data::记录集& records, const QString& text,
                       data::OpenKind kind, forms::ReportList& list,
                       const QList<ListColumn>& columns, const QVariantList& values = {});

// The list filling of 通用_填充列表 from a record set already open: columns
// and rows as it makes them; the record set is closed after. `table` names
// the table the set was opened on by name ("" for a query).
ListRows listRecords(data::记录集& records, forms::ReportList& list,
                     const QList<ListColumn>& columns, const QString& table = QString());

// Shows the rows `records` has open in a list whose columns are captioned
// with field names: each column the field of its caption as text ("" where
// the set has no such field). Keyed rows are read as they are shown.
void fillResults(forms::ReportList& list, const data::记录集& records);

// The largest value of a field as text ("" for an empty table).
QString 通用_取字段最大值(data::数据库连接& connection, data::记录集& records, const QString& table,
                          const QString& field);

// The next running number of a table: max(编号) + 1, "1" for an empty table,
// "" when max(编号) is the largest number a record can hold.
QString nextNumber(data::数据库连接& connection, data::记录集& records, const QString& table);

// Appends the source's field of every record of its table to a combo box's
// list, in stored order; the list is not cleared first and the box keeps the
// text it shows.
void 通用_填充字典组合框(data::记录集& records, const PickerSource& source, QComboBox& combo);

// Fills each picker's combo box among `controls` from its sources in order.
void fillPickers(const forms::Controls& controls, data::记录集& records,
                 const QList<Picker>& pickers);

// The LIKE pattern of a typed search value: a substring anywhere.
QString 查询_模糊条件(const QString& value);

}  // namespace hv::kit
