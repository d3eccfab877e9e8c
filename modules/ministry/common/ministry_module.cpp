/*
 * Turns a 事工值 into the frame's record-module values. Each 分组 is laid out into group, label and
 * input controls, and the same inputs give the field bindings, the pickers and the required list.
 * All of these share the control names made by 控件名. 事工模块 then loads a row for modifying by column
 * position and refuses a date that names no real day before saving. 事工定义 builds the module once
 * and registers it under the module number.
 */
#include "modules/ministry/common/ministry_module.h"

#include <QWidget>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::ministry {

using forms::ControlKind;
using forms::ControlSpec;

输入项 文本(const QString& field, const QString& label) {
    return {.字段 = field, .标签 = label};
}

输入项 选择(const QString& field, const QString& label, const QList<frame::PickerSource>& sources) {
    return {.字段 = field, .标签 = label, .组合框 = true, .来源 = sources};
}

输入项 宽文本(const QString& field, const QString& label) {
    return {.字段 = field, .标签 = label, .宽 = true};
}

// Only the table is set: the dictionary table of `field` is 字典_ followed by the field name, as in
// 字典_性别.
frame::PickerSource 字典(const QString& field) {
    return {.table = QStringLiteral("字典_") + field};
}

namespace {

constexpr int kLabelHeight = 16;
constexpr int kWideMargin = 10;
constexpr int kButtonSpacing = 136;

// The laid-out control, its binding and its picker all take their name from here, so they stay
// matched; for example a combo input of 性别 becomes 组合框_性别.
QString 控件名(const 输入项& input) {
    return (input.组合框 ? QStringLiteral("组合框_") : QStringLiteral("编辑框_")) + input.字段;
}

// About as wide as the label is drawn: a Chinese character 12, else 4.
int 标签宽(const QString& label) {
    int width = 0;
    for (const QChar c : label) {
        // For example, "编号：" gives 36, since the full-width colon counts as wide too.
        width += c.unicode() >= 0x2E80 ? 12 : 4;
    }
    return width;
}

// The group boxes with their labels and inputs; the wide boxes of an edit
// window hold several lines.
enum class 窗口 { 增改, 查找 };
QList<ControlSpec> 分组控件(const QList<分组>& groups, 窗口 window) {
    QList<ControlSpec> controls;
    for (const 分组& group : groups) {
        controls.append({ControlKind::Group, group.名称, group.标题, group.位置});
        int narrow = 0;
        for (const 输入项& input : group.输入) {
            narrow += input.宽 ? 0 : 1;
        }
        const int columns = static_cast<int>(group.列.size());
        // The wide inputs start below as many grid rows as the narrow ones need, rounded up. For
        // example, 5 narrow inputs on 3 columns fill 2 rows, so with 首行 18 and 行距 24 the first
        // wide input starts at 66.
        int wideTop = group.首行 + (narrow + columns - 1) / columns * group.行距;
        int place = 0;
        for (const 输入项& input : group.输入) {
            // A combo box stays a combo even when wide. A wide input is a multi-line memo only in
            // the edit window; in the find window it is a single-line edit that still spans the
            // group.
            const ControlKind kind = input.组合框                       ? ControlKind::Combo
                                     : input.宽 && window == 窗口::增改 ? ControlKind::Memo
                                                                        : ControlKind::Edit;
            QRect box;
            QRect label;
            if (input.宽) {
                label = {kWideMargin, wideTop, group.位置.width() - 2 * kWideMargin, kLabelHeight};
                box = {kWideMargin, wideTop + kLabelHeight + 4,
                       group.位置.width() - 2 * kWideMargin, group.宽框高};
                // QRect::bottom() is top + height − 1. With wideTop 66 and 宽框高 30, the label
                // covers 66–81, the box starts at 86 and ends at 115, and the next wide input
                // starts at 119.
                wideTop = box.bottom() + 4;
            } else {
                // Narrow inputs fill the grid row by row: input number `place` goes to column
                // place % columns and row place / columns.
                box = {group.列[place % columns], group.首行 + place / columns * group.行距,
                       group.框.width(), group.框.height()};
                const int width = 标签宽(input.标签);
                // The label ends 2 pixels left of its box and sits 2 pixels lower, so labels line
                // up on their right edge.
                label = {box.x() - width - 2, box.y() + 2, width, kLabelHeight};
                ++place;
            }
            // Each input adds an unnamed label and then its box, both placed in the group.
            controls.append({ControlKind::Label, QString(), input.标签, label, group.名称});
            controls.append({kind, 控件名(input), input.选项, box, group.名称});
        }
    }
    return controls;
}

// The bindings follow the groups and their inputs in order. 填充修改数据 and 保存前检查 pair the j-th binding
// with the j-th list column, so this order must match the table's column order.
QList<frame::FieldBinding> 绑定(const QList<分组>& groups) {
    QList<frame::FieldBinding> bindings;
    for (const 分组& group : groups) {
        for (const 输入项& input : group.输入) {
            bindings.append({input.字段, 控件名(input)});
        }
    }
    return bindings;
}

QList<frame::Picker> 选择列表(const QList<分组>& groups) {
    QList<frame::Picker> pickers;
    for (const 分组& group : groups) {
        for (const 输入项& input : group.输入) {
            // Only inputs with table sources get a picker; a combo with fixed 选项 or none gets its
            // items elsewhere or is typed.
            if (!input.来源.isEmpty()) {
                pickers.append({控件名(input), input.来源});
            }
        }
    }
    return pickers;
}

QStringList 控件列表(const QList<frame::FieldBinding>& bindings) {
    QStringList controls;
    for (const frame::FieldBinding& binding : bindings) {
        controls << binding.control;
    }
    return controls;
}

frame::模块值 事工模块值(const 事工值& values) {
    const QList<分组>& criteria = values.查找分组.isEmpty() ? values.增改分组 : values.查找分组;
    const QList<frame::ListColumn> columns = frame::列表列(values.列宽, values.日期列);
    const QList<frame::FieldBinding> fields = 绑定(values.增改分组);
    const QPoint save = values.按钮;
    // The 返回 button stands 136 to the right of the save button: a save button at {134, 262} puts
    // 返回 at {270, 262}.
    const QPoint back = save + QPoint(kButtonSpacing, 0);
    return {
        .模块名称 = values.模块名称,
        .表名 = values.表名,
        .主列表 = columns,
        .删除成功图标 = values.删除成功图标,
        .增改 = {.size = values.增改大小,
                 .addTitle = values.增加标题,
                 .modifyTitle = values.修改标题,
                 .controls =
                     分组控件(values.增改分组, 窗口::增改) +
                     QList<ControlSpec>{
                         {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
                          QRect(save, QSize(80, 20)), values.按钮分组},
                         {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
                          QRect(back, QSize(80, 20)), values.按钮分组}},
                 .pickers = 选择列表(values.增改分组),
                 .fields = fields,
                 .required = values.必填.isEmpty() ? 控件列表(fields) : values.必填},
        .查找 = {.title = values.查找标题,
                 .size = values.查找大小,
                 .controls =
                     分组控件(criteria, 窗口::查找) +
                     QList<ControlSpec>{{ControlKind::ReportList, QStringLiteral("超级列表框1"),
                                         QString(), values.结果}},
                 .pickers = 选择列表(criteria),
                 .columns = columns,
                 .criteria = 绑定(criteria),
                 .failure = frame::FindFailure::ReportAndKeep,
                 .failureText = messages::kQueryFailed},
        .打印 = {.mode = frame::PrintMode::Single, .templateName = values.报表模板},
    };
}

}  // namespace

事工模块::事工模块(const 事工值& values) : 记录模块(事工模块值(values)) {}

// Each main-list caption is read as a field name from the record set, and its value goes into the
// input at the same position. The loop stops at the shorter of the caption list and the binding
// list.
void 事工模块::填充修改数据(frame::增改窗口& window, data::记录集& records) const {
    const QStringList captions = window.主().超级列表框1().columnCaptions();
    for (int j = 0; j < captions.size() && j < 增改.fields.size(); ++j) {
        window.setText(增改.fields[j].control, records.text(captions[j]));
    }
    frame::修改后聚焦编号(window);
}

// Each column whose format is Date is checked against the input at the same position. The first
// typed text that does not parse as a date refuses the save, naming that column's field.
frame::HookResult 事工模块::保存前检查(frame::增改窗口& window, data::记录集& /*records*/) const {
    for (int j = 0; j < 主列表.size() && j < 增改.fields.size(); ++j) {
        const frame::FieldBinding& binding = 增改.fields[j];
        if (主列表[j].format == frame::ColumnFormat::Date &&
            !parseDateText(window.text(binding.control)).isValid()) {
            return frame::HookResult::refused(binding.field + QStringLiteral("不是有效的日期！"));
        }
    }
    return frame::HookResult::ok();
}

const frame::ModuleDefinition& 事工定义(const 事工值& values) {
    // The function-local static is built on the first call only, from that call's values. Later
    // calls reuse that module, though each call still passes its own 模块编号.
    static const 事工模块 module(values);
    return frame::记录模块定义(values.模块编号, module);
}

}  // namespace hv::ministry
