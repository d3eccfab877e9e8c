// The band's roster: the believer layout with each member's post, which is
// always open to edit.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::岗位名册>(
        {"006", "乐队人员管理", "人员管理_乐队人员管理", "乐队人员增加", "乐队人员修改",
         "乐队人员信息", "乐队人员信息查找", "乐队人员信息表_带照片.grf", "乐队人员信息表.grf",
         hv::forms::MessageIcon::Information});
}
