// The church's income, one record a receipt.

#include "modules/finance/common/finance.h"
#include "modules/frame/module_interface.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    static const hv::finance::收支模块 module = hv::finance::收支_记录模块({
        .模块名称 = "收入管理",
        .增加标题 = "收入信息增加",
        .修改标题 = "收入信息修改",
        .窗口大小 = {510, 220},
        .信息 = "收入信息",
        .日期字段 = "收入日期",
        .金额字段 = "收入金额",
        .分类字段 = "收入来源",
        .列宽 = {60, 100, 100, 100, 100, 100, 220},
        .合计 = {.笔数 = "收入笔数为：", .金额 = " 笔     收入总金额为："},
        .报表模板 = "财务收入信息表.grf",
    });
    static const ModuleDefinition definition{"016", module.模块名称,
                                             [] { return new hv::finance::收支主窗口(module); }};
    return definition;
}
