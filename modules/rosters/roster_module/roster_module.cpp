/*
 * Builds a record module from roster settings. rosterValues starts from the frame's design values
 * and then overrides the edit window, find window and printing with roster fields, inputs and
 * layouts. RosterModule's constructor does nothing else. PostRoster and ServiceRoster are the two
 * preset field/layout combinations. The post helpers enable 组合框_侍奉岗位 by a rule on the text of
 * 组合框_侍奉类别: one applies the rule now, the other on each later change.
 */
#include "modules/rosters/roster_module/roster_module.h"

#include <QComboBox>
#include <QFile>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/picture_box.h"

namespace hv::rosters {
namespace {

// Description|pattern pairs, separated by "|", for the open-file dialog.
const QString kPictureFilter = QStringLiteral(
    "图象文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg|"
    "GIF文件(*.gif)|*.gif");

}  // namespace

// Fills only empty lists, so a roster's own widths win. For example, the committee gives both
// lists and keeps them, while the band gives neither and gets the member widths plus 60.
RosterValues withWidths(RosterValues values, const QList<int>& main, const QList<int>& find) {
    if (values.design.listWidths.isEmpty()) {
        values.design.listWidths = main;
    }
    if (values.findWidths.isEmpty()) {
        values.findWidths = find;
    }
    return values;
}

namespace {

// The design values come first, so settings given here replace theirs.
frame::ModuleValues rosterValues(const RosterValues& values, const QStringList& fields,
                                 const QStringList& queryOrder, const EditLayout& edit,
                                 const FindLayout& find) {
    const QStringList inputs = inputFields(fields);
    // Computed once and shared by both windows, one picker per dictionary input.
    const QList<kit::Picker> pickers = frame::pickersOf(rosterInputs(inputs));
    frame::ModuleValues module = frame::designValues(values.design);
    module.editWindow.size = edit.window;
    module.editWindow.controls = editControls(edit, values.groupTitle, inputs);
    module.editWindow.pickers = pickers;
    module.editWindow.hasPhoto = true;
    // Bindings use the full field list, so 照片 is saved through 图片框1. Required controls cover the
    // inputs only.
    module.editWindow.fields = frame::bindingsOf(rosterInputs(fields));
    module.editWindow.required = frame::controlsOf(rosterInputs(inputs));
    module.findWindow.size = find.window;
    module.findWindow.controls = findControls(find, values.groupTitle, inputs);
    module.findWindow.pickers = pickers;
    module.findWindow.columns = kit::listColumns(values.findWidths);
    // Find criteria follow queryOrder, not table order.
    module.findWindow.criteria = frame::bindingsOf(rosterInputs(queryOrder));
    module.findWindow.failure = values.findFailure;
    // Without a photo template, the printing mode and template stay as designValues set them.
    if (!values.photoReportTemplate.isEmpty()) {
        module.printing.mode = frame::PrintMode::PhotoChoice;
        module.printing.photoTemplate = values.photoReportTemplate;
    }
    return module;
}

}  // namespace

RosterModule::RosterModule(const RosterValues& values, const QStringList& fields,
                           const QStringList& queryOrder, const EditLayout& edit,
                           const FindLayout& find)
    : RecordModule(rosterValues(values, fields, queryOrder, edit, find)) {}

// Cancelling the dialog (empty path) or an unreadable file leaves the picture as it was. Otherwise
// all of the file's bytes go into 图片框1 unchecked.
void RosterModule::photoDoubleClicked(frame::增改窗口& window) const {
    const QString path = forms::chooseFileToOpen(&window, kPictureFilter);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    window.图片框1()->setBytes(file.readAll());
}

// Does nothing where the window has no 组合框_侍奉岗位.
void enablePostByCategory(frame::增改窗口& window, PostRule enabled) {
    if (auto* post = window.controls().get<QComboBox>(QStringLiteral("组合框_侍奉岗位"))) {
        post->setEnabled(enabled(window.text(QStringLiteral("组合框_侍奉类别"))));
    }
}

// The rule is not applied when connecting: the post box keeps its initial state until the category
// first changes. The window is the connection's context, so the reference the lambda captures is
// not used after the window is gone.
void postFollowsCategory(frame::增改窗口& window, PostRule enabled) {
    if (auto* category = window.controls().get<QComboBox>(QStringLiteral("组合框_侍奉类别"))) {
        QObject::connect(category, &QComboBox::currentTextChanged, &window,
                         [&window, enabled] { enablePostByCategory(window, enabled); });
    }
}

// The believer's windows, with a shorter result list; one more column for
// 侍奉岗位 in both lists.
PostRoster::PostRoster(const RosterValues& values)
    : RosterModule(withWidths(values, kMemberListWidths + QList<int>{60},
                              kMemberFindWidths + QList<int>{60}),
                   postFields(), memberQueryOrder() + QStringList{QStringLiteral("侍奉岗位")},
                   kMemberEditLayout,
                   {kMemberFindLayout.window, kMemberFindLayout.inputs, {10, 151, 465, 160}}) {}

// Believer fields and widths with its own layouts. The edit rows start at 16, and the find grid
// uses pitch 24 and its own columns, with a 160-high result list.
ServiceRoster::ServiceRoster(const RosterValues& values)
    : RosterModule(withWidths(values, kMemberListWidths, kMemberFindWidths), memberFields(),
                   memberQueryOrder(),
                   {{440, 260},
                    rosterGrid({8, 5, 420, 215}, 16, 24, {9, 162}, {73, 226}),
                    {{320, 16, 90, 16},
                     {320, 35, 88, 100},
                     {9, 186, 160, 16},
                     {{323, 137, 80, 20}, {323, 160, 80, 20}, {323, 184, 80, 20}}}},
                   {{485, 350},
                    rosterGrid({7, 5, 465, 140}, 16, 24, {9, 162, 314}, {73, 226, 378}),
                    {7, 151, 465, 160}}) {}

}  // namespace hv::rosters
