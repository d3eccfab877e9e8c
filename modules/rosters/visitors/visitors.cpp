// The visitation team's roster; its edit window names the record
// 探访人员信息.

#include "modules/rosters/roster_module/roster_module.h"

// No list or find widths are given, so the kind's widths apply to both lists; setting
// photoReportTemplate makes 打印 ask between the photograph template and the design's, instead of
// printing the design's at once.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<hv::rosters::ServiceRoster>(
        {.design = {.number = "007",
                    .name = "探访人员管理",
                    .table = "人员管理_探访人员管理",
                    .addTitle = "探访人员信息增加",
                    .modifyTitle = "探访人员信息修改",
                    .findTitle = "探访人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "探访人员信息表.grf"},
         .groupTitle = "探访人员信息",
         .photoReportTemplate = "探访人员信息表_带照片.grf"});
}
