// Book lending: one row per lending. A lending takes its copies off the
// shelf, never more than the shelf holds, and keeps its place while returns
// stand against it; the stock lookup fills the form.

#include "modules/library/library_module/library_module.h"

namespace hv::library {

const frame::记录模块& 借出管理() {
    const QStringList person = {"姓名", "借书日期", "联系电话"};
    const QString kShort = QStringLiteral("借出数量不能大于库存数量！");
    static const 借还模块 module(
        {
            .模块名称 = k借出表,
            .表名 = k借出表,
            .主列表 = 借出列(),
            .删除成功图标 = forms::MessageIcon::Information,
            .增改 = {.size = {480, 235},
                     .addTitle = QStringLiteral("图书借出信息增加"),
                     .modifyTitle = QStringLiteral("图书借出信息修改"),
                     .controls =
                         图书信息(QRect(7, 5, 460, 97)) +
                         借还人员信息(QStringLiteral("借书人信息"), QRect(7, 107, 460, 90),
                                      QStringLiteral("借书日期"), QStringLiteral("借书日期："),
                                      QStringLiteral("点出查找书库信息按扭添加图书信息。"),
                                      QStringLiteral("查找书库信息")),
                     .pickers = {图书_填充分类()},
                     .fields = frame::bindingsOf(libraryInputs(图书字段() + person)),
                     .required = 必填(person)},
            .查找 = {.title = QStringLiteral("图书借出信息查找"),
                     .size = {480, 380},
                     .controls = 图书信息(QRect(7, 5, 460, 97)) +
                                 人员信息(QStringLiteral("分组框2"), QStringLiteral("借书人信息"),
                                          QRect(7, 105, 460, 45), QStringLiteral("借书日期"),
                                          QStringLiteral("借书日期：")) +
                                 结果列表(QRect(7, 155, 460, 185)),
                     .pickers = {图书_填充分类()},
                     .columns = 借出列(),
                     .criteria = frame::bindingsOf(libraryInputs(图书字段() + person))},
            .打印 = {.mode = frame::PrintMode::Period,
                     .templateName = QStringLiteral("图书借出信息表.grf"),
                     .dateField = QStringLiteral("借书日期")},
        },
        {
            .选书 = {.title = QStringLiteral("图书库存信息"),
                     .size = {480, 370},
                     .controls = 图书信息(QRect(7, 5, 460, 97)) + 选书列表(QRect(7, 107, 460, 225)),
                     .table = k库存表,
                     .columns = 库存列(),
                     .criteria = frame::bindingsOf(libraryInputs(图书字段())),
                     .copies = {"书名", "作者", "出版日期", "价格", "出版社", "入库日期",
                                "图书分类"}},
            .拒绝 = {.belowZero = kShort, .notStocked = kShort, .aboveOwned = kLendingHasReturns},
            .guardsReturns = true,
        });
    return module;
}

}  // namespace hv::library

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return hv::frame::记录模块定义(QStringLiteral("024"), hv::library::借出管理());
}
