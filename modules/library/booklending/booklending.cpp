// Book lending: one row per lending. A lending takes its copies off the
// shelf, never more than the shelf holds, and keeps its place while returns
// stand against it; the stock lookup fills the form.

#include "modules/library/library_module/library_module.h"

// Defines module "024" on the lending table as a LibraryModule. Its edit window stacks the book
// group over a person group that holds the lookup button. Its find window adds a result list. Its
// lookup searches the stock table by the book fields and carries the listed fields into the form.
// Among the refusals, belowZero and notStocked share one text, aboveOwned uses kLendingHasReturns,
// and guardsReturns is set.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::library;
    // One text serves both belowZero and notStocked below, so either refusal reads the same.
    const QString kShort = QStringLiteral("借出数量不能大于库存数量！");
    // The edit groups sit at y 5 (97 high) and y 107. The find window's person group is only 45
    // high because it has no buttons.
    return hv::frame::designedModule<LibraryModule>({
        .design = {.number = "024",
                   .name = kLendingTable,
                   .table = kLendingTable,
                   .addTitle = "图书借出信息增加",
                   .modifyTitle = "图书借出信息修改",
                   .findTitle = "图书借出信息查找",
                   .listWidths = kLendingWidths,
                   .dateColumns = kLendingDateColumns,
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "图书借出信息表.grf"},
        .editSize = {480, 235},
        .editControls =
            bookInputs(QRect(7, 5, 460, 97)) +
            lendingPersonInputs("借书人信息", QRect(7, 107, 460, 90), "借书日期", "借书日期：",
                                "点出查找书库信息按扭添加图书信息。", "查找书库信息"),
        .personFields = {"姓名", "借书日期", "联系电话"},
        .findSize = {480, 380},
        .findControls = bookInputs(QRect(7, 5, 460, 97)) +
                        personInputs("分组框2", "借书人信息", QRect(7, 105, 460, 45), "借书日期",
                                     "借书日期：") +
                        resultList(QRect(7, 155, 460, 185)),
        .reportDateField = "借书日期",
        .refusals = {.belowZero = kShort, .notStocked = kShort, .aboveOwned = kLendingHasReturns},
        .lookup = {.title = "图书库存信息",
                   .size = {480, 370},
                   .controls =
                       bookInputs(QRect(7, 5, 460, 97)) + lookupList(QRect(7, 107, 460, 225)),
                   .table = kStockTable,
                   .columns = stockColumns(),
                   .criteria = hv::frame::bindingsOf(libraryInputs(bookFields())),
                   .copies = {"书名", "作者", "出版日期", "价格", "出版社", "入库日期",
                              "图书分类"}},
        .guardsReturns = true,
    });
}
