// Book return: one row per return. A return puts its copies back on the
// shelf, never above the copies owned nor more than its borrower has out,
// and marks the lending it closes; the lending lookup fills the form with
// the copies still out and refuses lendings already returned.

#include "modules/library/library_module/library_module.h"

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::library;
    const QString kShort =
        QStringLiteral("库存数量不足，不能删除或减少还入数量！请先还入借出未还的图书。");
    return hv::frame::designedModule<LibraryModule>({
        .design = {.number = "025",
                   .name = kReturnTable,
                   .table = kReturnTable,
                   .addTitle = "图书还入信息增加",
                   .modifyTitle = "图书还入信息修改",
                   .findTitle = "图书还入信息查找",
                   .listWidths = {40, 80, 60, 100, 50, 80, 50, 100, 60, 60, 100, 80},
                   .dateColumns = {3, 7, 10},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "图书还入信息表.grf"},
        .editSize = {480, 235},
        .editControls =
            bookInputs(QRect(8, 5, 460, 97)) +
            lendingPersonInputs("还书人信息", QRect(8, 106, 460, 90), "还书日期", "借书日期：",
                                "点出查找借出信息按扭添加图书信息。", "查找借出信息"),
        .personFields = {"姓名", "还书日期", "联系电话"},
        .findSize = {480, 360},
        .findControls = bookInputs(QRect(7, 5, 460, 97)) +
                        personInputs("分组框2", "还书人信息", QRect(7, 106, 460, 45), "还书日期",
                                     "借书日期：") +
                        resultList(QRect(7, 157, 460, 165)),
        .reportDateField = "还书日期",
        .refusals = {.belowZero = kShort,
                     .notStocked = kShort,
                     .aboveOwned = kReturnAboveOwned,
                     .returnedAboveLent = kReturnAboveLent},
        .lookup = {.title = "图书借出信息",
                   .size = {480, 390},
                   .controls = bookInputs(QRect(7, 5, 460, 97)) +
                               personInputs("分组框2", "借书人信息", QRect(7, 105, 460, 45),
                                            "借书日期", "借书日期：") +
                               lookupList(QRect(7, 154, 460, 200)),
                   .table = kLendingTable,
                   .columns = lendingColumns(),
                   .criteria = hv::frame::bindingsOf(
                       libraryInputs(bookFields() + QStringList{"姓名", "借书日期", "联系电话"})),
                   .copies = {"书名", "作者", "出版日期", "价格", "出版社", "数量", "入库日期",
                              "图书分类", "姓名", "联系电话"},
                   .refuseReturned = true},
    });
}
