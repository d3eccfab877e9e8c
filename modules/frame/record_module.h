#pragma once

// What a record module tells the frame: its table of values, and the few
// routines in which it differs from the frame's own.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "runtime/data/record_set.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"

namespace hv::frame {

class 主窗口;
class 增改窗口;
class 查找窗口;

// A field of the module table and the control that edits or searches it.
struct FieldBinding {
    QString field;
    QString control;  // 编辑框_… / 组合框_… / 图片框1 for 照片
};

// A combo box filled from field 0 of a dictionary (or another) table.
struct Picker {
    QString control;
    QString table;
};

// A query with its values bound to the "?" places in order.
struct BoundQuery {
    QString sql;
    QVariantList values;
};

struct EditWindowValues {
    QSize size;
    QString addTitle;                    // e.g. "信徒人员增加"
    QString modifyTitle;                 // e.g. "信徒人员修改"
    QList<forms::ControlSpec> controls;  // inputs, labels, photo and buttons
    QList<Picker> pickers;               // filled in this order at creation
    QString buttonFaces = QStringLiteral("80X20");
    bool hasPhoto = false;
    // Fields and their controls, in table order: the modify-load fills the
    // controls from them and the save writes them back.
    QList<FieldBinding> fields;
    // Controls that must not be empty at a save, in the order they are tested.
    QStringList required;
};

// A search whose query does not open: the frame refills the results from it
// (they end empty) without a word; a module may say "查找失败！" first, or say
// it and keep the rows the results had.
enum class FindFailure { Empty, ReportAndEmpty, ReportAndKeep };

struct FindWindowValues {
    QString title;
    QSize size;
    QList<forms::ControlSpec> controls;  // criteria and their labels
    QList<Picker> pickers;
    QList<int> widths;  // one per field of the module table
    // The searched fields in query order, each matched as a substring of
    // the text in its control (named 编辑框_ or 组合框_ + field).
    QList<FieldBinding> criteria;
    FindFailure failure = FindFailure::Empty;
    bool trimOnClose = false;  // the working-set trim when the window goes
};

class 记录模块 {
  public:
    virtual ~记录模块() = default;

    QString 模块名称;   // title of the main window
    QString 表名;       // the module table, opened by name
    QList<int> 主列宽;  // one width per field
    forms::MessageIcon 删除成功图标 = forms::MessageIcon::Question;
    EditWindowValues 增改;
    FindWindowValues 查找;
    bool 有查找窗口 = true;
    // The report templates below 报表: two (with photographs, without) make
    // 打印 ask which; one prints at once.
    QStringList 报表模板;

    // The list of the main window: every record of the module table.
    virtual void 填充主列表(主窗口& window) const;
    // After the edit window's frame steps (mode, number or modify-load,
    // pickers): the module's own connections, e.g. enabled states.
    virtual void 增改窗口_创建完毕(增改窗口& /*window*/) const {}
    // Modify-load: the controls from the record `records` stands on.
    virtual void 填充修改数据(增改窗口& window, data::记录集& records) const;
    // Writes the record being added or modified from the controls.
    virtual void 写入字段(const 增改窗口& window, data::记录集& records) const;
    // After a new record was stored: further records it implies.
    virtual void 添加之后(增改窗口& /*window*/, data::记录集& /*records*/) const {}
    // The photo box was double-clicked.
    virtual void 照片被双击(增改窗口& /*window*/) const {}
    // The search of the find window, from its criteria.
    virtual BoundQuery 查询(const 查找窗口& window) const;
};

}  // namespace hv::frame
