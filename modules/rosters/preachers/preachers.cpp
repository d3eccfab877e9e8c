// The preachers' roster, from which the preaching plan and the Sunday
// services pick their preachers. A search whose query does not open says so
// and leaves the results as they were.

#include "modules/rosters/roster_module/roster_module.h"

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<hv::rosters::ServiceRoster>(
        {.design = {.number = "004",
                    .name = "证道人员管理",
                    .table = "人员管理_证道人员管理",
                    .addTitle = "证道人员增加",
                    .modifyTitle = "证道人员修改",
                    .findTitle = "证道人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Information,
                    .reportTemplate = "证道人员信息表.grf"},
         .groupTitle = "证道人员信息",
         .photoReportTemplate = "证道人员信息表_带照片.grf",
         .findFailure = hv::frame::FindFailure::ReportAndKeep});
}
