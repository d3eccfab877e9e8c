// The preachers' roster, from which the preaching plan and the Sunday
// services pick their preachers. A search whose query does not open says so
// and leaves the results as they were.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {.模块编号 = "004",
         .模块名称 = "证道人员管理",
         .表名 = "人员管理_证道人员管理",
         .增加标题 = "证道人员增加",
         .修改标题 = "证道人员修改",
         .信息 = "证道人员信息",
         .查找标题 = "证道人员信息查找",
         .照片报表模板 = "证道人员信息表_带照片.grf",
         .报表模板 = "证道人员信息表.grf",
         .删除成功图标 = hv::forms::MessageIcon::Information,
         .查找失败 = hv::frame::FindFailure::ReportAndKeep});
}
