// The church committee's roster. Its main list shows 职业 wider; its find
// list has the believer's main widths.

#include "modules/rosters/roster_module/roster_module.h"

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    const QList<int> mainWidths = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 60, 60, 60, 60, 60};
    return hv::frame::designedModule<hv::rosters::ServiceRoster>(
        {.design = {.number = "003",
                    .name = "堂委人员管理",
                    .table = "人员管理_堂委人员管理",
                    .addTitle = "堂委人员增加",
                    .modifyTitle = "堂委人员修改",
                    .findTitle = "堂委人员信息查找",
                    .listWidths = mainWidths,
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "堂委人员信息表.grf"},
         .groupTitle = "堂委人员信息",
         .photoReportTemplate = "堂委人员信息表_带照片.grf",
         .findWidths = hv::rosters::kMemberListWidths});
}
