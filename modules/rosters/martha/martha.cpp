// The roster of the Martha kitchen service. A search whose query does not
// open says so and empties the list; closing the find window trims the
// working set.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {"008", "马大人员管理", "人员管理_马大人员管理", "马大人员增加", "马大人员修改",
         "马大人员信息", "马大人员信息查找", "马大人员信息表_带照片.grf", "马大人员信息表.grf",
         hv::forms::MessageIcon::Question, hv::frame::FindFailure::ReportAndEmpty,
         /*查找后整理内存=*/true});
}
