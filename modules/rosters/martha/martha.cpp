// The roster of the Martha kitchen service. A search whose query does not
// open says so and empties the list; closing the find window trims the
// working set.

#include "modules/rosters/roster_module/roster_module.h"

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return hv::frame::designedModule<hv::rosters::ServiceRoster>(
        {.design = {.number = "008",
                    .name = "马大人员管理",
                    .table = "人员管理_马大人员管理",
                    .addTitle = "马大人员增加",
                    .modifyTitle = "马大人员修改",
                    .findTitle = "马大人员信息查找",
                    .deleteIcon = hv::forms::MessageIcon::Question,
                    .reportTemplate = "马大人员信息表.grf"},
         .groupTitle = "马大人员信息",
         .photoReportTemplate = "马大人员信息表_带照片.grf",
         .findFailure = hv::frame::FindFailure::ReportAndEmpty});
}
