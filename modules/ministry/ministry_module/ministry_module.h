#pragma once

// The ministry and fellowship-group record modules: windows of labelled
// inputs in group boxes, two buttons and no photograph, every box required,
// the modify-load by the main list's column captions, one template printed
// at once. A module library is its `MinistryValues`, made into a `MinistryModule`.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/input_layout.h"
#include "modules/frame/record_design.h"
#include "modules/frame/record_module.h"

namespace hv::ministry {

using frame::choiceInput;
using frame::dictionaryOf;
using frame::Input;
using frame::InputGrid;
using frame::textInput;
using frame::wideInput;

// The people of the service rosters (their 姓名, at position 1).
inline const kit::PickerSource kCommittee = {.table = "人员管理_堂委人员管理", .field = 1};
inline const kit::PickerSource kChoir = {.table = "人员管理_诗班人员管理", .field = 1};
inline const kit::PickerSource kPreachers = {.table = "人员管理_证道人员管理", .field = 1};

// What tells one ministry module from another beside its design: its
// groups of inputs and the places of its buttons and lists.
struct MinistryValues {
    frame::RecordDesign design = {};

    QSize editSize = {};
    QList<InputGrid> editGroups = {};
    // The save button's place (返回 stands 136 to its right), in the group
    // of that name or, without one, in the window.
    QPoint saveButton = {};
    QString buttonGroup = {};
    // The order in which the boxes are required; empty: table order.
    QStringList required = {};

    QSize findSize = {};
    QList<InputGrid> findGroups = {};  // the criteria; empty: those of the edit window
    QRect results = {};                // the find window's result list
};

// A ministry record module. Its modify-load takes the main list's column
// captions as field names, each into the input of its position; its save
// refuses a typed date that names no real day, naming the box.
class MinistryModule : public frame::RecordModule {
  public:
    using Values = MinistryValues;
    explicit MinistryModule(const MinistryValues& values);

    void loadForModify(frame::增改窗口& window, data::记录集& records) const override;
    frame::HookResult checkBeforeSave(frame::增改窗口& window,
                                      data::记录集& records) const override;
};

}  // namespace hv::ministry
