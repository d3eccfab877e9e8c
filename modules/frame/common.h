#pragma once

// Routines every record module shares.

#include <QList>
#include <QString>
#include <QVariantList>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

class QComboBox;
class QWidget;

namespace hv::forms {
class ReportList;
}

namespace hv::report {
class Report;
}

namespace hv::frame {

struct Picker;

// The module's one report object, kept while the library is loaded.
report::Report& 模块报表();

// Fills a list view from a table or a query: one column per field,
// captioned with its name and `widths[j]` wide (60 without widths, or past
// the array's end), one row per record with every field as text. The
// connection is (re)opened on the database; the record set is closed after.
void 通用_填充列表(data::数据库连接& connection, data::记录集& records, const QString& text,
                   data::OpenKind kind, forms::ReportList& list, const QList<int>& widths,
                   bool useWidths, const QVariantList& values = {});

// The largest value of a field as text ("" for an empty table).
QString 通用_取字段最大值(data::数据库连接& connection, data::记录集& records, const QString& table,
                          const QString& field);

// The next running number of a table: max(编号) + 1, "1" for an empty table.
QString 下一个编号(data::数据库连接& connection, data::记录集& records, const QString& table);

// Appends field 0 of every record of `table` (or the named field) to a
// combo box's list, in stored order; the list is not cleared first.
void 通用_填充字典组合框(data::记录集& records, const QString& table, const QString& field,
                         bool byName, QComboBox& combo);

// Fills each picker's combo box of `window` from field 0 of its table.
void 填充选择列表(QWidget& window, data::记录集& records, const QList<Picker>& pickers);

// The LIKE pattern of a typed search value: a substring anywhere.
QString 查询_模糊条件(const QString& value);

}  // namespace hv::frame
