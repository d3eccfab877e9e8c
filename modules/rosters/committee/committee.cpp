// The church committee's roster. Its main list shows 职业 wider; its find
// list has the believer's main widths.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    const QList<int> mainWidths = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 60, 60, 60, 60, 60};
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {.模块编号 = "003",
         .模块名称 = "堂委人员管理",
         .表名 = "人员管理_堂委人员管理",
         .增加标题 = "堂委人员增加",
         .修改标题 = "堂委人员修改",
         .信息 = "堂委人员信息",
         .查找标题 = "堂委人员信息查找",
         .照片报表模板 = "堂委人员信息表_带照片.grf",
         .报表模板 = "堂委人员信息表.grf",
         .删除成功图标 = hv::forms::MessageIcon::Information,
         .主列宽 = mainWidths,
         .查找列宽 = hv::rosters::k信徒主列宽});
}
