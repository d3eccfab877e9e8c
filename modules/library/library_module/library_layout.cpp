/*
 * Builds the control lists shared by the library windows. Field names become inputs through
 * `bookInput` and `libraryInputs`, and `threeColumnGroup` lays those inputs out with
 * `frame::gridControls`. The person groups, result list and lookup list add their own specs to
 * that output. The list columns come from the width and date tables in the header.
 */
#include "modules/library/library_module/library_layout.h"

#include "modules/frame/input_layout.h"
#include "modules/kit/bindings.h"

namespace hv::library {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Three labelled inputs a row inside a group: labels at 8, 160 and 312, the
// 80x20 boxes 64 to their right, rows 25 apart from 18 down.
QList<ControlSpec> threeColumnGroup(const QString& name, const QString& caption, const QRect& group,
                                    const QList<frame::Input>& inputs) {
    // With three inputs a row, the nine book inputs fill rows at 18, 43 and 68 inside the group.
    return frame::gridControls({{.name = name,
                                 .title = caption,
                                 .place = group,
                                 .columns = {72, 224, 376},
                                 .labelColumns = {8, 160, 312},
                                 .top = 18,
                                 .pitch = 25,
                                 .box = {80, 20},
                                 .labelDrop = 3,
                                 .inputs = inputs}},
                               frame::InputWindow::Edit);
}

}  // namespace

// A function-local static, built once on first call; `required` relies on 入库日期 and 图书分类 being at 7
// and 8.
const QStringList& bookFields() {
    static const QStringList fields = {"编号",   "书名", "作者",     "出版日期", "价格",
                                       "出版社", "数量", "入库日期", "图书分类"};
    return fields;
}

frame::Input bookInput(const QString& field) {
    if (field == QStringLiteral("图书分类")) {
        return frame::choiceInput(field, frame::fieldLabel(field));
    }
    // Only 出版社 gets a fixed label with two leading blanks; every other text input uses
    // `fieldLabel`.
    if (field == QStringLiteral("出版社")) {
        return frame::textInput(field, QStringLiteral("  出版社："));
    }
    return frame::textInput(field, frame::fieldLabel(field));
}

QList<frame::Input> libraryInputs(const QStringList& fields) {
    return frame::inputsFor(fields, bookInput);
}

QStringList required(const QStringList& others) {
    QStringList fields = bookFields();
    // Swaps 入库日期 (7) and 图书分类 (8), so the required list checks the category before the stock date.
    fields.swapItemsAt(7, 8);
    return frame::controlsOf(libraryInputs(fields + others));
}

kit::Picker 图书_填充分类() {
    return kit::dictionaryPicker(QStringLiteral("组合框_图书分类"),
                                 QStringLiteral("字典_图书分类"));
}

QList<ControlSpec> bookInputs(const QRect& group) {
    return threeColumnGroup(QStringLiteral("分组框1"), QStringLiteral("图书信息"), group,
                            libraryInputs(bookFields()));
}

QList<ControlSpec> personInputs(const QString& name, const QString& caption, const QRect& group,
                                const QString& dateField, const QString& dateLabel) {
    return threeColumnGroup(
        name, caption, group,
        {bookInput(QStringLiteral("姓名")), frame::textInput(dateField, dateLabel),
         bookInput(QStringLiteral("联系电话"))});
}

// The hint sits under the input row at y 44, and the three 80-wide buttons share y 64, 88 apart at
// 200, 288 and 376.
QList<ControlSpec> lendingPersonInputs(const QString& caption, const QRect& group,
                                       const QString& dateField, const QString& dateLabel,
                                       const QString& hint, const QString& lookup) {
    const QString name = QStringLiteral("分组框2");
    return personInputs(name, caption, group, dateField, dateLabel) +
           QList<ControlSpec>{
               {ControlKind::Label, QStringLiteral("标签_提示"), hint, QRect(8, 44, 300, 16), name},
               {ControlKind::Button, QStringLiteral("超级按钮_查找书库信息"), lookup,
                QRect(200, 64, 80, 20), name},
               {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
                QRect(288, 64, 80, 20), name},
               {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
                QRect(376, 64, 80, 20), name},
           };
}

QList<ControlSpec> resultList(const QRect& list, const QString& group) {
    return {{ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), list, group}};
}

QList<ControlSpec> lookupList(const QRect& group) {
    const QString name = QStringLiteral("分组框3");
    // The list starts at (7, 18) inside the group and is 25 shorter than it. For example, a group
    // 200 high gives a list 175 high, ending at 193.
    return QList<ControlSpec>{
               {ControlKind::Group, name, QStringLiteral("双击导入库存中的图书"), group}} +
           resultList(QRect(7, 18, 445, group.height() - 25), name);
}

// Ten stock columns, with date formatting at indices 3 and 8.
QList<kit::ListColumn> stockColumns() {
    return kit::listColumns(kStockWidths, kStockDateColumns);
}

// Thirteen lending columns, with dates at 4, 8 and 11.
QList<kit::ListColumn> lendingColumns() {
    return kit::listColumns(kLendingWidths, kLendingDateColumns);
}

}  // namespace hv::library
