// The church's expenses, one record a payment.

#include "modules/finance/finance_module/finance_module.h"

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return hv::finance::financeDefinition({
        .design = {.number = "017",
                   .name = "支出管理",
                   .table = "支出管理",
                   .addTitle = "支出信息增加",
                   .modifyTitle = "支出信息修改",
                   .listWidths = {50, 100, 100, 100, 100, 100, 100, 220},
                   .dateColumns = {1},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "财务支出信息表.grf"},
        .窗口大小 = {510, 267},
        .信息 = "支出信息",
        .日期字段 = "支出日期",
        .金额字段 = "支出金额",
        .分类字段 = "支出分类",
        .用途字段 = "支出用途",
        .合计 = {.笔数 = "支出笔数为：", .金额 = " 笔     支出总金额为："},
    });
}
