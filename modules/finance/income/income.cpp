// The church's income, one record a receipt.

#include "modules/finance/finance_module/finance_module.h"

// Describes the income module to financeDefinition: its number, table, add and modify titles, list
// column widths with column 1 as a date, delete icon, report template, window size, and the date,
// amount, category and total texts.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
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
        .windowSize = {510, 242},
        .groupTitle = "收入信息",
        .dateField = "收入日期",
        .amountField = "收入金额",
        .categoryField = "收入来源",
        .totals = {.count = "收入笔数为：", .amount = " 笔     收入总金额为："},
    });
}
