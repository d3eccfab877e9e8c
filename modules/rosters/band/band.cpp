// The band's roster: the believer layout with each member's post, which is
// always open to edit.

#include "modules/rosters/roster_module/roster_module.h"

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<hv::rosters::PostRoster>(
        {.design = {.number = "006",
                    .name = "乐队人员管理",
                    .table = "人员管理_乐队人员管理",
                    .addTitle = "乐队人员增加",
                    .modifyTitle = "乐队人员修改",
                    .findTitle = "乐队人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "乐队人员信息表.grf"},
         .groupTitle = "乐队人员信息",
         .photoReportTemplate = "乐队人员信息表_带照片.grf"});
}
