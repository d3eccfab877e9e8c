#pragma once

// The ministry and fellowship-group record modules: windows of labelled
// inputs in group boxes, two buttons and no photograph, every box required,
// the modify-load by the main list's column captions, one template printed
// at once. A module library is its `事工值` and `事工定义`.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/module_interface.h"
#include "modules/frame/record_module.h"

namespace hv::ministry {

// An input of a ministry window: the field it holds and how it is offered.
struct 输入项 {
    QString 字段 = {};
    QString 标签 = {};                     // beside its box; above a wide box
    bool 组合框 = false;                   // 组合框_<字段>, else 编辑框_<字段>
    QString 选项 = {};                     // a combo box's fixed items, joined by "\n"
    QList<frame::PickerSource> 来源 = {};  // a combo box's items from tables, in order
    bool 宽 = false;  // a box across the group, below the grid, its label above
};

// A typed text; a combo box offered the values of its sources (or none, to
// be typed); a wide box.
输入项 文本(const QString& field, const QString& label);
输入项 选择(const QString& field, const QString& label,
            const QList<frame::PickerSource>& sources = {});
输入项 宽文本(const QString& field, const QString& label);

// The people of the service rosters (their 姓名, at position 1) and a
// dictionary's entries (字典_<field>, position 0).
inline const frame::PickerSource k堂委 = {.table = "人员管理_堂委人员管理", .field = 1};
inline const frame::PickerSource k诗班 = {.table = "人员管理_诗班人员管理", .field = 1};
inline const frame::PickerSource k证道 = {.table = "人员管理_证道人员管理", .field = 1};
frame::PickerSource 字典(const QString& field);

// A group box and its inputs in table order: the narrow ones on a grid, row
// by row, a box at each x of `列`; the wide ones below them.
struct 分组 {
    QString 名称 = QStringLiteral("分组框1");
    QString 标题 = {};
    QRect 位置 = {};
    QList<int> 列 = {};
    int 首行 = 18;
    int 行距 = 24;
    QSize 框 = {80, 18};
    int 宽框高 = 30;
    QList<输入项> 输入 = {};
};

// What tells one ministry module from another.
struct 事工值 {
    QString 模块编号 = {};
    QString 模块名称 = {};  // main window and report title
    QString 表名 = {};
    QList<int> 列宽 = {};    // main and find list
    QList<int> 日期列 = {};  // date fields: shown as dates, typed as text, checked
    forms::MessageIcon 删除成功图标 = {};
    QString 报表模板 = {};

    QString 增加标题 = {};
    QString 修改标题 = {};
    QSize 增改大小 = {};
    QList<分组> 增改分组 = {};
    // The save button's place (返回 stands 136 to its right), in the group
    // of that name or, without one, in the window.
    QPoint 按钮 = {};
    QString 按钮分组 = {};
    // The order in which the boxes are required; empty: table order.
    QStringList 必填 = {};

    QString 查找标题 = {};
    QSize 查找大小 = {};
    QList<分组> 查找分组 = {};  // the criteria; empty: those of the edit window
    QRect 结果 = {};            // the find window's result list
};

// A ministry record module. Its modify-load takes the main list's column
// captions as field names, each into the input of its position; its save
// refuses a typed date that names no real day, naming the box.
class 事工模块 : public frame::记录模块 {
  public:
    explicit 事工模块(const 事工值& values);

    void 填充修改数据(frame::增改窗口& window, data::记录集& records) const override;
    frame::HookResult 保存前检查(frame::增改窗口& window, data::记录集& records) const override;
};

// The definition of a ministry library, its module made once from its values.
const frame::ModuleDefinition& 事工定义(const 事工值& values);

}  // namespace hv::ministry
