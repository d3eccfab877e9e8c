#pragma once

// The roster modules: record modules over people with a photograph, told
// apart by a few values and laid out by the shared layouts.

#include <QList>
#include <QString>
#include <QStringList>

#include "modules/frame/record_design.h"
#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"
#include "modules/rosters/roster_module/roster_layout.h"

namespace hv::rosters {

// What tells one roster module from another of its kind beside its design
// (whose main-list widths, when empty, are those of the kind).
struct RosterValues {
    frame::RecordDesign design = {};
    QString groupTitle = {};  // the group box of the edit and find windows
    // The report template with photographs: 打印 asks between it and the
    // design's; a roster without it prints the design's at once.
    QString photoReportTemplate = {};
    frame::FindFailure findFailure = frame::FindFailure::Empty;
    QList<int> findWidths = {};  // the find list's widths; empty: those of the kind
};

// The widths of the believer layout's main list and of its find list, in
// which 侍奉类别 is narrower.
inline const QList<int> kMemberListWidths = {40, 50, 40, 80, 40, 80, 90, 60,
                                             40, 40, 40, 60, 60, 60, 60};
inline const QList<int> kMemberFindWidths = {40, 50, 40, 80, 40, 80, 90, 60,
                                             40, 40, 40, 40, 60, 60, 60};

// The values with these widths where they give none.
RosterValues withWidths(RosterValues values, const QList<int>& main, const QList<int>& find);

// Enables 组合框_侍奉岗位 of an edit window when `enabled` holds for the text of
// 组合框_侍奉类别: once, or at every change of that text from now on.
using PostRule = bool (*)(const QString& category);
void enablePostByCategory(frame::增改窗口& window, PostRule enabled);
void postFollowsCategory(frame::增改窗口& window, PostRule enabled);

// A roster over a table of `fields` (table order, 照片 last). Its windows
// have an input for every field but the photograph, all of them required
// at a save, the combo boxes filled from their dictionaries in table order;
// the find window tests its criteria in `queryOrder`. A double click on the
// photograph imports a picture file.
class RosterModule : public frame::RecordModule {
  public:
    using Values = RosterValues;
    RosterModule(const RosterValues& values, const QStringList& fields,
                 const QStringList& queryOrder, const EditLayout& edit, const FindLayout& find);

    void photoDoubleClicked(frame::增改窗口& window) const override;
};

// The choir and the band: the believer's windows with 侍奉岗位, which they
// keep, search last and require.
class PostRoster : public RosterModule {
  public:
    explicit PostRoster(const RosterValues& values);
};

// The Martha, preacher, committee and visitation-team rosters: the believer
// layout in windows of their own.
class ServiceRoster : public RosterModule {
  public:
    explicit ServiceRoster(const RosterValues& values);
};

}  // namespace hv::rosters
