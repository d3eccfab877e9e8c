/*
 * Turns criterion bindings into a LIKE search with bound values, refuses a search whose values
 * hold a NUL, and connects the criteria's change signals. It also makes list columns from widths
 * and the one-table dictionary picker.
 */
#include "modules/kit/bindings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "modules/kit/list_filling.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"

namespace hv::kit {

BoundQuery likeQuery(const QString& table, const QList<FieldBinding>& criteria,
                     const forms::Controls& controls) {
    QStringList tests;
    QVariantList values;
    for (const FieldBinding& criterion : criteria) {
        // Each criterion adds one test and one value in the same order, so placeholders and values
        // line up; criteria 姓名 and 地址 over t give "SELECT * FROM t WHERE 姓名 like ? and 地址 like ?".
        tests << criterion.field + QStringLiteral(" like ?");
        values << 查询_模糊条件(controls.text(criterion.control));
    }
    return {QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                tests.join(QStringLiteral(" and ")),
            values};
}

bool refusedForNul(const BoundQuery& query) {
    // Only values of string type are checked; values of other types pass.
    const bool nul = std::any_of(query.values.cbegin(), query.values.cend(), [](const QVariant& v) {
        return v.typeId() == QMetaType::QString && v.toString().contains(QChar(0));
    });
    if (nul) {
        forms::messageBox(QStringLiteral("查找内容不能含有空字符！"), forms::MessageIcon::Stop);
    }
    return nul;
}

void onCriteriaChanged(const forms::Controls& controls, const QList<FieldBinding>& criteria,
                       QObject* receiver, const std::function<void()>& changed) {
    for (const FieldBinding& criterion : criteria) {
        // A line edit is tried first with find, which may answer null; otherwise get fetches a
        // combo box, and whichever is found has its text signal connected.
        if (auto* edit = controls.find<QLineEdit>(criterion.control)) {
            QObject::connect(edit, &QLineEdit::textChanged, receiver, changed);
        } else if (auto* combo = controls.get<QComboBox>(criterion.control)) {
            QObject::connect(combo, &QComboBox::currentTextChanged, receiver, changed);
        }
    }
}

QList<ListColumn> listColumns(const QList<int>& widths, const QList<int>& dateColumns) {
    QList<ListColumn> columns;
    for (int j = 0; j < widths.size(); ++j) {
        columns.append(
            {.width = widths[j],
             .format = dateColumns.contains(j) ? ColumnFormat::Date : ColumnFormat::Text});
    }
    return columns;
}

Picker dictionaryPicker(const QString& control, const QString& table) {
    // The source's field stays at its default 0, the table's first field.
    return {.control = control, .sources = {{.table = table}}};
}

}  // namespace hv::kit
