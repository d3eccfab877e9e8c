// The church's expenses, one record a payment.

#include "modules/finance/common/finance.h"
#include "modules/frame/module_interface.h"

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    static const hv::finance::收支模块 module = hv::finance::收支_记录模块({
        .模块名称 = "支出管理",
        .增加标题 = "支出信息增加",
        .修改标题 = "支出信息修改",
        .窗口大小 = {510, 245},
        .信息 = "支出信息",
        .日期字段 = "支出日期",
        .金额字段 = "支出金额",
        .分类字段 = "支出分类",
        .用途字段 = "支出用途",
        .列宽 = {50, 100, 100, 100, 100, 100, 100, 220},
        .合计 = {.笔数 = "支出笔数为：", .金额 = " 笔     支出总金额为："},
        .报表模板 = "财务支出信息表.grf",
    });
    static const ModuleDefinition definition{"017", module.模块名称,
                                             [] { return new hv::finance::收支主窗口(module); }};
    return definition;
}
