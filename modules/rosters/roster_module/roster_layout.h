#pragma once

// The layout pieces the roster windows share: the roster field lists, the
// input each field gets, and the places of the inputs, the photograph and
// the buttons of the roster windows.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/input_layout.h"
#include "modules/frame/record_module.h"

namespace hv::rosters {

// The believer layout, in table order, the photograph last.
const QStringList& memberFields();
// The choir and band layout: the believer layout with 侍奉岗位 after 侍奉类别.
const QStringList& postFields();
// The order in which the believer searches test their fields.
const QStringList& memberQueryOrder();
// The fields a window has inputs for: all but the photograph.
QStringList inputFields(const QStringList& fields);

// Fields whose input is a combo box fed by the dictionary 字典_<field>.
bool isDictionaryField(const QString& field);

// The input of a roster field: labelled by its name, a combo box fed by its
// dictionary or a text box; 照片 is the picture box 图片框1.
frame::Input rosterInput(const QString& field);
// The inputs of the given fields, in order.
QList<frame::Input> rosterInputs(const QStringList& fields);

// Inputs on a grid in a group box, the first row at `top`, `pitch` between
// rows, the labels and 80x20 boxes of each column at `labelX`, `boxX`.
frame::InputGrid rosterGrid(const QRect& group, int top, int pitch, const QList<int>& labelX,
                            const QList<int>& boxX);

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
    frame::InputGrid inputs;
    PhotoPlaces photo;
};

// Where a find window puts its criteria (three a row) and its result list.
struct FindLayout {
    QSize window;
    frame::InputGrid inputs;
    QRect results;
};

// The windows of the believer roster, which the choir and the band share.
inline const EditLayout kMemberEditLayout = {
    {440, 260},
    rosterGrid({10, 5, 420, 215}, 20, 24, {9, 162}, {73, 226}),
    {{322, 23, 90, 16},
     {319, 44, 88, 100},
     {162, 191, 160, 16},
     {{322, 140, 80, 20}, {322, 164, 80, 20}, {322, 188, 80, 20}}}};
inline const FindLayout kMemberFindLayout = {
    {485, 350},
    rosterGrid({10, 5, 465, 140}, 18, 23, {8, 159, 311}, {74, 225, 377}),
    {10, 151, 465, 165}};

// The edit window, with the inputs of `inputs` in their order, two a row.
QList<forms::ControlSpec> editControls(const EditLayout& layout, const QString& caption,
                                       const QStringList& inputs);
// The criteria of a find window, three a row, in the order of `inputs`, and
// its result list.
QList<forms::ControlSpec> findControls(const FindLayout& layout, const QString& caption,
                                       const QStringList& inputs);

}  // namespace hv::rosters
