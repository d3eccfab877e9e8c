#pragma once

// The query and binding types of the kit: list columns, the fields bound to
// controls, the pickers that offer a table's values and bound queries.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

#include "runtime/data/record_set.h"
#include "runtime/forms/form_builder.h"

namespace hv::kit {

// A column of a list that shows every field of a table or query in field
// order: its width, and how the field is shown (a date column as 年月日).
enum class ColumnFormat {
    Text,  // the field read as text
    Date,  // the field read as a date, shown as 年月日文本
};

struct ListColumn {
    int width = 60;
    ColumnFormat format = ColumnFormat::Text;
    // When set, the column shows this text of the row the set stands on in
    // place of its field (e.g. the copies of a lending not yet returned).
    std::function<QString(const data::记录集&)> text = {};
};

// One column per width; the columns at `dateColumns` show dates.
QList<ListColumn> listColumns(const QList<int>& widths, const QList<int>& dateColumns = {});

// A field of the module table and the control that edits or searches it.
struct FieldBinding {
    QString field = {};
    QString control = {};  // 编辑框_… / 组合框_… / 图片框1 for 照片
};

// A table whose field (by position or by name) offers values to a picker.
struct PickerSource {
    QString table = {};
    data::FieldRef field = 0;
};

// A combo box offered the values of its sources, appended one after another
// in stored order (repeats kept), e.g. committee names, then choir names.
struct Picker {
    QString control = {};
    QList<PickerSource> sources = {};
};

// The common picker: field 0 of one (dictionary) table.
Picker dictionaryPicker(const QString& control, const QString& table);

// A query with its values bound to the "?" places in order.
struct BoundQuery {
    QString sql = {};
    QVariantList values = {};
};

// The search over `table` by criteria in `controls`: `field like ?` tests
// joined by " and ", each value bound as a substring pattern of its
// control's text.
BoundQuery likeQuery(const QString& table, const QList<FieldBinding>& criteria,
                     const forms::Controls& controls);

// Says "查找内容不能含有空字符！" (stop icon) when a value of the query holds
// a NUL character, which the database's LIKE reads as the pattern's end (it
// would find rows the text does not match); true then: run no search.
bool refusedForNul(const BoundQuery& query);

// Calls `changed` on `receiver` whenever the text of a criterion's control
// changes. A criterion is exactly what was typed: the form runtime's combo
// boxes complete nothing.
void onCriteriaChanged(const forms::Controls& controls, const QList<FieldBinding>& criteria,
                       QObject* receiver, const std::function<void()>& changed);

}  // namespace hv::kit
