/*
 * Turns a MinistryValues into the frame's ModuleValues and hands it to RecordModule. The edit
 * window gets the edit groups' controls plus an 增加 and a 返回 button. The find window gets the
 * criteria groups' controls plus a result list. The same input lists feed both a window's controls
 * and its pickers and field bindings, so these stay in step. The two overrides then pair the main
 * list's columns with the edit window's field bindings by position.
 */
#include "modules/ministry/ministry_module/ministry_module.h"

#include <QWidget>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::ministry {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Horizontal gap from the save button to 返回: a save button at (147, 290) puts 返回 at (283, 290).
constexpr int kButtonSpacing = 136;

frame::ModuleValues ministryModuleValues(const MinistryValues& values) {
    // A reference to whichever list is chosen; with no find groups, the find window searches on
    // the edit window's inputs.
    const QList<InputGrid>& criteria =
        values.findGroups.isEmpty() ? values.editGroups : values.findGroups;
    const QList<Input> inputs = frame::inputsOf(values.editGroups);
    const QList<Input> criteriaInputs = frame::inputsOf(criteria);
    const QList<kit::FieldBinding> fields = frame::bindingsOf(inputs);
    const QPoint save = values.saveButton;
    const QPoint back = save + QPoint(kButtonSpacing, 0);
    // Fills the design's parts, including mainList, which the find window's columns copy further
    // down.
    frame::ModuleValues module = frame::designValues(values.design);
    module.editWindow.size = values.editSize;
    module.editWindow.controls =
        frame::gridControls(values.editGroups, frame::InputWindow::Edit) +
        QList<ControlSpec>{
            {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
             QRect(save, QSize(80, 20)), values.buttonGroup},
            {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
             QRect(back, QSize(80, 20)), values.buttonGroup}};
    module.editWindow.pickers = frame::pickersOf(inputs);
    module.editWindow.fields = fields;
    // With no order given, every bound edit control is required, in field order.
    module.editWindow.required =
        values.required.isEmpty() ? frame::controlsOf(fields) : values.required;
    module.findWindow.size = values.findSize;
    module.findWindow.controls =
        frame::gridControls(criteria, frame::InputWindow::Find) +
        QList<ControlSpec>{
            {ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), values.results}};
    module.findWindow.pickers = frame::pickersOf(criteriaInputs);
    module.findWindow.columns = module.mainList;
    module.findWindow.criteria = frame::bindingsOf(criteriaInputs);
    module.findWindow.failure = frame::FindFailure::ReportAndKeep;
    module.findWindow.failureText = messages::kQueryFailed;
    return module;
}

}  // namespace

MinistryModule::MinistryModule(const MinistryValues& values)
    : RecordModule(ministryModuleValues(values)) {}

void MinistryModule::loadForModify(frame::增改窗口& window, data::记录集& records) const {
    const QStringList captions = window.mainWindow().超级列表框1().columnCaptions();
    // The j-th caption goes into the j-th bound field; the loop stops at the shorter list, so
    // extra columns or fields are skipped.
    for (int j = 0; j < captions.size() && j < editWindow.fields.size(); ++j) {
        window.setText(editWindow.fields[j].control, records.text(captions[j]));
    }
    frame::focusNumberAfterModify(window);
}

frame::HookResult MinistryModule::checkBeforeSave(frame::增改窗口& window,
                                                  data::记录集& /*records*/) const {
    // Only fields whose column at the same position is a date column are checked; the first bad
    // one refuses the save.
    for (int j = 0; j < mainList.size() && j < editWindow.fields.size(); ++j) {
        const kit::FieldBinding& binding = editWindow.fields[j];
        if (mainList[j].format == kit::ColumnFormat::Date &&
            !parseDateText(window.text(binding.control)).isValid()) {
            return frame::HookResult::refused(binding.field + QStringLiteral("不是有效的日期！"));
        }
    }
    return frame::HookResult::ok();
}

}  // namespace hv::ministry
