// The church's income, one record a receipt.

#include "modules/finance/finance_module/finance_module.h"

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return hv::finance::financeDefinition({
        .design = {.number = "016",
                   .name = "收入管理",
                   .table = "收入管理",
                   .addTitle = "收入信息增加",
                   .modifyTitle = "收入信息修改",
                   .listWidths = {60, 100, 100, 100, 100, 100, 220},
                   .dateColumns = {1},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "财务收入信息表.grf"},
        .窗口大小 = {510, 242},
        .信息 = "收入信息",
        .日期字段 = "收入日期",
        .金额字段 = "收入金额",
        .分类字段 = "收入来源",
        .合计 = {.笔数 = "收入笔数为：", .金额 = " 笔     收入总金额为："},
    });
}
