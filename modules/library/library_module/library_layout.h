#pragma once

// The layout pieces the library windows share: the tables, the book inputs
// and their layouts, the category picker, and the stock and lending lists.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "modules/frame/input_layout.h"
#include "modules/kit/bindings.h"

namespace hv::library {

inline const QString kStockTable = QStringLiteral("图书库存管理");
inline const QString kLendingTable = QStringLiteral("图书借出管理");
inline const QString kReturnTable = QStringLiteral("图书还入管理");
inline const QString kReturnedMark = QStringLiteral("√");

// The nine book inputs, in the order of the layout (three a row) and of the
// searches.
const QStringList& bookFields();
// The input of a library field, labelled by its name: 图书分类 a combo box,
// the others text boxes.
frame::Input bookInput(const QString& field);
QList<frame::Input> libraryInputs(const QStringList& fields);
// The required inputs: the nine book inputs with 图书分类 before 入库日期,
// then `others`.
QStringList required(const QStringList& others = {});

// `图书_填充分类`: the category picker of every library window.
kit::Picker 图书_填充分类();

// The group "bookInputs" with the nine book inputs, three a row, at `group`.
QList<forms::ControlSpec> bookInputs(const QRect& group);
// A group of one row of three inputs: 姓名, the date field (labelled
// `dateLabel`) and 联系电话.
QList<forms::ControlSpec> personInputs(const QString& name, const QString& caption,
                                       const QRect& group, const QString& dateField,
                                       const QString& dateLabel);
// The person group of a lending or return edit window: its inputs, the hint
// and the buttons 超级按钮_查找书库信息 (`lookup`), 超级按钮1 and 超级按钮2 "返回".
QList<forms::ControlSpec> lendingPersonInputs(const QString& caption, const QRect& group,
                                              const QString& dateField, const QString& dateLabel,
                                              const QString& hint, const QString& lookup);
// The result list 超级列表框1, inside `group` when it is given.
QList<forms::ControlSpec> resultList(const QRect& list, const QString& group = {});

// The lookup's list in its group "双击导入库存中的图书" at `group`.
QList<forms::ControlSpec> lookupList(const QRect& group);

// The stock list's widths (dates: 出版日期, 入库日期) and the lending list's
// (dates: 出版日期, 入库日期, 借书日期), in their main lists and in the lookups
// over their tables.
inline const QList<int> kStockWidths = {50, 100, 80, 100, 80, 100, 60, 60, 100, 80};
inline const QList<int> kStockDateColumns = {3, 8};
inline const QList<int> kLendingWidths = {40, 60, 80, 60, 100, 50, 80, 50, 100, 60, 60, 100, 80};
inline const QList<int> kLendingDateColumns = {4, 8, 11};
inline constexpr int kLendingQuantityColumn = 7;  // 数量
QList<kit::ListColumn> stockColumns();
QList<kit::ListColumn> lendingColumns();

}  // namespace hv::library
