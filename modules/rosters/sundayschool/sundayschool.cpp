// The Sunday school: a shorter record than the other rosters, smaller
// buttons and one report, printed at once.

#include "modules/rosters/roster_module/roster_module.h"

namespace hv::rosters {
namespace {

// The edit window: five rows of inputs, then the note and the three
// buttons side by side.
const EditLayout k增改布局 = {{440, 210},
                              rosterGrid({8, 5, 420, 165}, 16, 24, {9, 162}, {73, 225}),
                              {{320, 16, 90, 16},
                               {320, 35, 88, 100},
                               {9, 139, 160, 16},
                               {{225, 136, 60, 20}, {289, 136, 60, 20}, {353, 136, 60, 20}}}};
const FindLayout k查找布局 = {{485, 320},
                              rosterGrid({7, 5, 465, 118}, 16, 24, {9, 161, 313}, {73, 225, 377}),
                              {7, 129, 465, 155}};

class 主日学模块 : public 名册模块 {
  public:
    explicit 主日学模块(const RosterValues& values)
        : 名册模块(values,
                   {"编号", "姓名", "性别", "年龄", "联系电话", "家庭住址", "籍贯", "学历",
                    "受洗情况", "受洗时间", "照片"},
                   {"编号", "姓名", "年龄", "联系电话", "家庭住址", "受洗时间", "性别", "籍贯",
                    "学历", "受洗情况"},
                   k增改布局, k查找布局) {
        增改.buttonFaces = QStringLiteral("60X20");
    }
};

}  // namespace
}  // namespace hv::rosters

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    const QList<int> widths = {40, 60, 60, 60, 120, 120, 80, 80, 80, 80, 60};
    return hv::frame::designedModule<hv::rosters::主日学模块>(
        {.design = {.number = "010",
                    .name = "主日学管理",
                    .table = "小组管理_主日学管理",
                    .addTitle = "主日学人员信息增加",
                    .modifyTitle = "主日学人员信息修改",
                    .findTitle = "主日学人员信息查找",
                    .listWidths = widths,
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "主日学信息表.grf"},
         .信息 = "主日学人员信息",
         .查找列宽 = widths});
}
