// The preachers' roster, from which the preaching plan and the Sunday
// services pick their preachers. A search whose query does not open says so
// and leaves the results as they were.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {"004", "证道人员管理", "人员管理_证道人员管理", "证道人员增加", "证道人员修改",
         "证道人员信息", "证道人员信息查找", "证道人员信息表_带照片.grf", "证道人员信息表.grf",
         hv::forms::MessageIcon::Information, hv::frame::FindFailure::ReportAndKeep});
}
