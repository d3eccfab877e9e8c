// Book lending: one row per lending. A lending takes its copies off the
// shelf, never more than the shelf holds, and keeps its place while returns
// stand against it; the stock lookup fills the form.

#include "modules/library/library_module/library_module.h"

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    using namespace hv::library;
    const QString kShort = QStringLiteral("借出数量不能大于库存数量！");
    return hv::frame::designedModule<借还模块>({
        .design = {.number = "024",
                   .name = k借出表,
                   .table = k借出表,
                   .addTitle = "图书借出信息增加",
                   .modifyTitle = "图书借出信息修改",
                   .findTitle = "图书借出信息查找",
                   .listWidths = k借出列宽,
                   .dateColumns = k借出日期列,
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "图书借出信息表.grf"},
        .增改大小 = {480, 235},
        .增改控件 = 图书信息(QRect(7, 5, 460, 97)) +
                    借还人员信息("借书人信息", QRect(7, 107, 460, 90), "借书日期", "借书日期：",
                                 "点出查找书库信息按扭添加图书信息。", "查找书库信息"),
        .人员 = {"姓名", "借书日期", "联系电话"},
        .查找大小 = {480, 380},
        .查找控件 =
            图书信息(QRect(7, 5, 460, 97)) +
            人员信息("分组框2", "借书人信息", QRect(7, 105, 460, 45), "借书日期", "借书日期：") +
            结果列表(QRect(7, 155, 460, 185)),
        .报表日期字段 = "借书日期",
        .拒绝 = {.belowZero = kShort, .notStocked = kShort, .aboveOwned = kLendingHasReturns},
        .选书 = {.title = "图书库存信息",
                 .size = {480, 370},
                 .controls = 图书信息(QRect(7, 5, 460, 97)) + 选书列表(QRect(7, 107, 460, 225)),
                 .table = k库存表,
                 .columns = 库存列(),
                 .criteria = hv::frame::bindingsOf(libraryInputs(图书字段())),
                 .copies = {"书名", "作者", "出版日期", "价格", "出版社", "入库日期", "图书分类"}},
        .guardsReturns = true,
    });
}
