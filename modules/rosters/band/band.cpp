// The band's roster: the believer layout with each member's post, which is
// always open to edit.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::岗位名册>(
        {.模块编号 = "006",
         .模块名称 = "乐队人员管理",
         .表名 = "人员管理_乐队人员管理",
         .增加标题 = "乐队人员增加",
         .修改标题 = "乐队人员修改",
         .信息 = "乐队人员信息",
         .查找标题 = "乐队人员信息查找",
         .照片报表模板 = "乐队人员信息表_带照片.grf",
         .报表模板 = "乐队人员信息表.grf",
         .删除成功图标 = hv::forms::MessageIcon::Information});
}
