// Book return: one row per return. A return puts its copies back on the
// shelf, never above the copies owned, and marks the lending it closes; the
// lending lookup fills the form and refuses lendings already returned.

#include "modules/library/library_module/library_module.h"

namespace hv::library {

const frame::记录模块& 还入管理() {
    const QStringList person = {"姓名", "还书日期", "联系电话"};
    const QStringList borrower = {"姓名", "借书日期", "联系电话"};
    const QString kShort = QStringLiteral("库存数量不足，不能删除或减少还入数量！");
    const QList<kit::ListColumn> columns =
        kit::列表列({40, 80, 60, 100, 50, 80, 50, 100, 60, 60, 100, 80}, {3, 7, 10});
    static const 借还模块 module(
        {
            .模块名称 = k还入表,
            .表名 = k还入表,
            .主列表 = columns,
            .删除成功图标 = forms::MessageIcon::Information,
            .增改 = {.size = {480, 235},
                     .addTitle = QStringLiteral("图书还入信息增加"),
                     .modifyTitle = QStringLiteral("图书还入信息修改"),
                     .controls =
                         图书信息(QRect(8, 5, 460, 97)) +
                         借还人员信息(QStringLiteral("还书人信息"), QRect(8, 106, 460, 90),
                                      QStringLiteral("还书日期"), QStringLiteral("借书日期："),
                                      QStringLiteral("点出查找借出信息按扭添加图书信息。"),
                                      QStringLiteral("查找借出信息")),
                     .pickers = {图书_填充分类()},
                     .fields = frame::bindingsOf(libraryInputs(图书字段() + person)),
                     .required = 必填(person)},
            .查找 = {.title = QStringLiteral("图书还入信息查找"),
                     .size = {480, 360},
                     .controls = 图书信息(QRect(7, 5, 460, 97)) +
                                 人员信息(QStringLiteral("分组框2"), QStringLiteral("还书人信息"),
                                          QRect(7, 106, 460, 45), QStringLiteral("还书日期"),
                                          QStringLiteral("借书日期：")) +
                                 结果列表(QRect(7, 157, 460, 165)),
                     .pickers = {图书_填充分类()},
                     .columns = columns,
                     .criteria = frame::bindingsOf(libraryInputs(图书字段() + person))},
            .打印 = {.mode = frame::PrintMode::Period,
                     .templateName = QStringLiteral("图书还入信息表.grf"),
                     .dateField = QStringLiteral("还书日期")},
        },
        {
            .选书 = {.title = QStringLiteral("图书借出信息"),
                     .size = {480, 390},
                     .controls = 图书信息(QRect(7, 5, 460, 97)) +
                                 人员信息(QStringLiteral("分组框2"), QStringLiteral("借书人信息"),
                                          QRect(7, 105, 460, 45), QStringLiteral("借书日期"),
                                          QStringLiteral("借书日期：")) +
                                 选书列表(QRect(7, 154, 460, 200)),
                     .table = k借出表,
                     .columns = 借出列(),
                     .criteria = frame::bindingsOf(libraryInputs(图书字段() + borrower)),
                     .copies = {"书名", "作者", "出版日期", "价格", "出版社", "数量", "入库日期",
                                "图书分类", "姓名", "联系电话"},
                     .refuseReturned = true},
            .拒绝 = {.belowZero = kShort, .notStocked = kShort, .aboveOwned = kReturnAboveOwned},
        });
    return module;
}

}  // namespace hv::library

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return hv::frame::记录模块定义(QStringLiteral("025"), hv::library::还入管理());
}
