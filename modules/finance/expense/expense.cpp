// The church's expenses, one record a payment.

#include "modules/finance/finance_module/finance_module.h"

// The expense module fills the shared income-and-expense layout; because purposeField is set, its
// edit window gains a full-width 支出用途 row between the first row and the row holding 支出分类.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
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
        .windowSize = {510, 267},
        .groupTitle = "支出信息",
        .dateField = "支出日期",
        .amountField = "支出金额",
        .categoryField = "支出分类",
        .purposeField = "支出用途",
        .totals = {.count = "支出笔数为：", .amount = " 笔     支出总金额为："},
    });
}
