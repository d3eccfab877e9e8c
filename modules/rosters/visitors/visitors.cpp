// The visitation team's roster; its edit window names the record
// 探访人员信息.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {.模块编号 = "007",
         .模块名称 = "探访人员管理",
         .表名 = "人员管理_探访人员管理",
         .增加标题 = "探访人员信息增加",
         .修改标题 = "探访人员信息修改",
         .信息 = "探访人员信息",
         .查找标题 = "探访人员信息查找",
         .照片报表模板 = "探访人员信息表_带照片.grf",
         .报表模板 = "探访人员信息表.grf",
         .删除成功图标 = hv::forms::MessageIcon::Information});
}
