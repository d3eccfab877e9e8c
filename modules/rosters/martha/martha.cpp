// The roster of the Martha kitchen service. A search whose query does not
// open says so and empties the list; closing the find window trims the
// working set.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {.模块编号 = "008",
         .模块名称 = "马大人员管理",
         .表名 = "人员管理_马大人员管理",
         .增加标题 = "马大人员增加",
         .修改标题 = "马大人员修改",
         .信息 = "马大人员信息",
         .查找标题 = "马大人员信息查找",
         .照片报表模板 = "马大人员信息表_带照片.grf",
         .报表模板 = "马大人员信息表.grf",
         .删除成功图标 = hv::forms::MessageIcon::Question,
         .查找失败 = hv::frame::FindFailure::ReportAndEmpty,
         .查找后整理内存 = true});
}
