// The church committee's roster. Its main list shows 职业 wider; its find
// list has the believer's main widths.

#include "modules/rosters/common/roster_module.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    const QList<int> mainWidths = {40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 60, 60, 60, 60, 60};
    return hv::rosters::名册定义<hv::rosters::服务名册>(
        {"003", "堂委人员管理", "人员管理_堂委人员管理", "堂委人员增加", "堂委人员修改",
         "堂委人员信息", "堂委人员信息查找", "堂委人员信息表_带照片.grf", "堂委人员信息表.grf",
         hv::forms::MessageIcon::Information, hv::frame::FindFailure::Empty,
         /*查找后整理内存=*/false, mainWidths, hv::rosters::k信徒主列宽});
}
