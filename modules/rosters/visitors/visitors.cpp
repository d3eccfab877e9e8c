// The visitation team's roster; its edit window names the record
// 探访人员信息.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {"007", "探访人员管理", "人员管理_探访人员管理", "探访人员信息增加", "探访人员信息修改",
         "探访人员信息", "探访人员信息查找", "探访人员信息表_带照片.grf", "探访人员信息表.grf",
         hv::forms::MessageIcon::Information});
}
