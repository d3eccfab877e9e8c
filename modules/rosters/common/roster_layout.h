#pragma once

// The layout pieces the roster windows share: labelled inputs on a grid of
// rows and columns, as the roster windows place them.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/record_module.h"

namespace hv::rosters {

// The believer layout, in table order, the photograph last.
const QStringList& 信徒字段();
// The choir and band layout: the believer layout with 侍奉岗位 after 侍奉类别.
const QStringList& 岗位字段();
// The order in which the believer searches test their fields.
const QStringList& 信徒查询顺序();
// The fields a window has inputs for: all but the photograph.
QStringList 输入字段(const QStringList& fields);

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

// Pickers of the dictionary fields among the given ones, in order.
QList<frame::Picker> 字典(const QStringList& fields);

// Controls of the given fields, in order.
QStringList 控件(const QStringList& fields);

// Inputs in a group box, `Columns` a row on a grid: the first row at `top`,
// `pitch` between rows, the labels and boxes of each column at labelX, boxX.
template <int Columns>
struct InputGrid {
    QRect group;
    int top;
    int pitch;
    int labelX[Columns];
    int boxX[Columns];
};

// Where an edit window puts the photograph, under its label, the note, and
// the buttons 默认照片 (超级按钮3), the save (超级按钮1) and 返回 (超级按钮2).
struct PhotoPlaces {
    QRect label;
    QRect picture;
    QRect note;
    QRect buttons[3];
};

// Where an edit window puts its pieces: the inputs two a row, then the
// photograph and the buttons.
struct EditLayout {
    QSize window;
    InputGrid<2> inputs;
    PhotoPlaces photo;
};

// Where a find window puts its criteria (three a row) and its result list.
struct FindLayout {
    QSize window;
    InputGrid<3> inputs;
    QRect results;
};

// The windows of the believer roster, which the choir and the band share.
inline constexpr EditLayout k信徒增改布局 = {
    {440, 260},
    {{10, 5, 420, 215}, 20, 24, {9, 162}, {73, 226}},
    {{322, 23, 90, 16},
     {319, 44, 88, 100},
     {162, 191, 160, 16},
     {{322, 140, 80, 20}, {322, 164, 80, 20}, {322, 188, 80, 20}}}};
inline constexpr FindLayout k信徒查找布局 = {
    {485, 350}, {{10, 5, 465, 140}, 18, 23, {8, 159, 311}, {74, 225, 377}}, {10, 151, 465, 165}};

// The edit window, with the inputs of `inputs` in their order, two a row.
QList<forms::ControlSpec> 增改控件(const EditLayout& layout, const QString& caption,
                                   const QStringList& inputs);
// The criteria of a find window, three a row, in the order of `inputs`, and
// its result list.
QList<forms::ControlSpec> 查找控件(const FindLayout& layout, const QString& caption,
                                   const QStringList& inputs);

}  // namespace hv::rosters
