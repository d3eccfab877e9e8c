// The Sunday school: a shorter record than the other rosters, smaller
// buttons and one report, printed at once.

#include "modules/rosters/roster_module/roster_module.h"

namespace hv::rosters {
namespace {

// The edit window: five rows of inputs, then the note and the three
// buttons side by side.
const EditLayout kEditLayout = {{440, 210},
                                rosterGrid({8, 5, 420, 165}, 16, 24, {9, 162}, {73, 225}),
                                {{320, 16, 90, 16},
                                 {320, 35, 88, 100},
                                 {9, 139, 160, 16},
                                 {{225, 136, 60, 20}, {289, 136, 60, 20}, {353, 136, 60, 20}}}};
const FindLayout kFindLayout = {{485, 320},
                                rosterGrid({7, 5, 465, 118}, 16, 24, {9, 161, 313}, {73, 225, 377}),
                                {7, 129, 465, 155}};

class SundaySchoolModule : public RosterModule {
  public:
    explicit SundaySchoolModule(const RosterValues& values)
        : RosterModule(values,
                       {"编号", "姓名", "性别", "年龄", "联系电话", "家庭住址", "籍贯", "学历",
                        "受洗情况", "受洗时间", "照片"},
                       {"编号", "姓名", "年龄", "联系电话", "家庭住址", "受洗时间", "性别", "籍贯",
                        "学历", "受洗情况"},
                       kEditLayout, kFindLayout) {
        editWindow.buttonFaces = QStringLiteral("60X20");
    }
};

}  // namespace
}  // namespace hv::rosters

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    const QList<int> widths = {40, 60, 60, 60, 120, 120, 80, 80, 80, 80, 60};
    return hv::frame::designedModule<hv::rosters::SundaySchoolModule>(
        {.design = {.number = "010",
                    .name = "主日学管理",
                    .table = "小组管理_主日学管理",
                    .addTitle = "主日学人员信息增加",
                    .modifyTitle = "主日学人员信息修改",
                    .findTitle = "主日学人员信息查找",
                    .listWidths = widths,
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "主日学信息表.grf"},
         .groupTitle = "主日学人员信息",
         .findWidths = widths});
}
