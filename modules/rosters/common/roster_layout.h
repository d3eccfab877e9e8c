#pragma once

// The layout pieces the roster windows share: labelled inputs on a grid of
// rows and columns, as the roster windows place them.

#include <QList>
#include <QString>
#include <QStringList>

#include "modules/frame/record_module.h"

namespace hv::rosters {

// The label of a field: two-character names are spaced ("编    号："),
// others end in "：".
QString 字段标签(const QString& field);

// Fields whose input is a combo box fed by the dictionary 字典_<field>.
bool 是字典字段(const QString& field);

// A labelled input for `field` at a grid place: the label at `labelX`, the
// box (80 wide) at `boxX`, on row `row` (from 1) of a grid whose first row
// is at `top` with `pitch` between rows, inside the group `group`.
struct Grid {
    int top;
    int pitch;
    QString group;
};
QList<forms::ControlSpec> 输入(const QString& field, int labelX, int boxX, int row,
                               const Grid& grid);

// The control that edits `field`: 组合框_<field> or 编辑框_<field>.
QString 控件名(const QString& field);

// Bindings of fields to their controls, in the given order.
QList<frame::FieldBinding> 绑定(const QStringList& fields);

// Pickers of the given dictionary fields, in order.
QList<frame::Picker> 字典(const QStringList& fields);

}  // namespace hv::rosters
