/*
 * Builds the roster windows as field lists and control specs. The fixed lists give the believer
 * layout, the layout with 侍奉岗位, and the search order. Per-field helpers then choose the control
 * name, label and kind: a combo box for dictionary fields, an edit box otherwise. 增改控件 and 查找控件
 * both start from 分组输入, which emits the group box and then each input row by row, and they append
 * the photo pieces or the result list. 绑定, 字典 and 控件 name controls through 控件名 too, so bindings
 * and pickers match the controls the layouts create.
 */
#include "modules/rosters/common/roster_layout.h"

#include <QSet>

namespace hv::rosters {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Every control built here names this as its parent, and the group box itself carries the same
// name, so the two must stay equal.
const QString kGroup = QStringLiteral("分组框1");

// The group box and its inputs in the order of `inputs`, row by row.
template <int Columns>
QList<ControlSpec> 分组输入(const InputGrid<Columns>& at, const QString& caption,
                            const QStringList& inputs) {
    // Only top and pitch come from the grid; every input is parented to the one group box.
    const Grid grid{at.top, at.pitch, kGroup};
    QList<ControlSpec> controls = {{ControlKind::Group, kGroup, caption, at.group}};
    // Input i goes to column i % Columns on row i / Columns + 1. For example, with Columns 3 and
    // k信徒查找布局 (top 18, pitch 23), i = 4 lands in column 1 on row 2: y = 41, label at 159, box at
    // 225.
    for (int i = 0; i < inputs.size(); ++i) {
        // Each call adds two specs, the label and then its box.
        controls +=
            输入(inputs[i], at.labelX[i % Columns], at.boxX[i % Columns], i / Columns + 1, grid);
    }
    return controls;
}

}  // namespace

// Built once on first use and handed out by reference; 14 inputs plus 照片 at index 14.
const QStringList& 信徒字段() {
    static const QStringList fields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                                       "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                                       "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
    return fields;
}

const QStringList& 岗位字段() {
    // 侍奉类别 sits at index 11, so 侍奉岗位 goes in at 12, 受洗情况 moves to 13, and 照片 stays last at 15.
    static const QStringList fields = [] {
        QStringList withPost = 信徒字段();
        withPost.insert(withPost.indexOf(QStringLiteral("侍奉类别")) + 1,
                        QStringLiteral("侍奉岗位"));
        return withPost;
    }();
    return fields;
}

// Lists 14 fields and leaves out 照片; the order differs from table order and fixes which criterion
// is tested first.
const QStringList& 信徒查询顺序() {
    static const QStringList order = {"编号",     "姓名", "年龄",     "联系电话", "家庭住址",
                                      "受洗时间", "性别", "职务",     "婚姻情况", "籍贯",
                                      "学历",     "职业", "受洗情况", "侍奉类别"};
    return order;
}

// Returns a copy; removeAll drops every 照片, and a list without one comes back unchanged.
QStringList 输入字段(const QStringList& fields) {
    QStringList inputs = fields;
    inputs.removeAll(QStringLiteral("照片"));
    return inputs;
}

// The size counts UTF-16 units, so "编号" becomes "编    号：" with four spaces, while "联系电话" becomes
// "联系电话：".
QString 字段标签(const QString& field) {
    if (field.size() == 2) {
        return field.left(1) + QStringLiteral("    ") + field.right(1) + QStringLiteral("：");
    }
    return field + QStringLiteral("：");
}

// 侍奉岗位 is listed although only 岗位字段 carries it.
bool 是字典字段(const QString& field) {
    static const QSet<QString> dictionaries = {
        QStringLiteral("性别"),     QStringLiteral("职务"),     QStringLiteral("婚姻情况"),
        QStringLiteral("籍贯"),     QStringLiteral("学历"),     QStringLiteral("职业"),
        QStringLiteral("侍奉类别"), QStringLiteral("侍奉岗位"), QStringLiteral("受洗情况"),
    };
    return dictionaries.contains(field);
}

// Examples: "性别" gives "组合框_性别" and "姓名" gives "编辑框_姓名".
QString 控件名(const QString& field) {
    return (是字典字段(field) ? QStringLiteral("组合框_") : QStringLiteral("编辑框_")) + field;
}

QList<ControlSpec> 输入(const QString& field, int labelX, int boxX, int row, const Grid& grid) {
    // Row 1 sits at top. The label drops 3 px below the box and stretches up to the box. For
    // example, labelX 9 and boxX 73 give a label 64 wide.
    const int y = grid.top + (row - 1) * grid.pitch;
    const ControlKind kind = 是字典字段(field) ? ControlKind::Combo : ControlKind::Edit;
    return {
        {ControlKind::Label, QString(), 字段标签(field), QRect(labelX, y + 3, boxX - labelX, 16),
         grid.group},
        {kind, 控件名(field), QString(), QRect(boxX, y, 80, 20), grid.group},
    };
}

// 照片 binds to 图片框1, the picture control that 增改控件 creates; every other field binds to its 控件名.
QList<frame::FieldBinding> 绑定(const QStringList& fields) {
    QList<frame::FieldBinding> bindings;
    for (const QString& field : fields) {
        bindings.append(
            {field, field == QStringLiteral("照片") ? QStringLiteral("图片框1") : 控件名(field)});
    }
    return bindings;
}

// Non-dictionary fields are skipped; each picker reads the dictionary named 字典_<field>.
QList<frame::Picker> 字典(const QStringList& fields) {
    QList<frame::Picker> pickers;
    for (const QString& field : fields) {
        if (是字典字段(field)) {
            pickers.append(frame::字典选择(控件名(field), QStringLiteral("字典_") + field));
        }
    }
    return pickers;
}

// One control name per field, in the given order, with no filtering.
QStringList 控件(const QStringList& fields) {
    QStringList controls;
    for (const QString& field : fields) {
        controls << 控件名(field);
    }
    return controls;
}

// The photo pieces also sit inside kGroup, so their rectangles are relative to the group box.
// buttons[0..2] map to 超级按钮3, 1 and 2 in that order.
QList<ControlSpec> 增改控件(const EditLayout& layout, const QString& caption,
                            const QStringList& inputs) {
    QList<ControlSpec> controls = 分组输入(layout.inputs, caption, inputs);
    controls += {
        {ControlKind::Label, QStringLiteral("标签_照片"), QStringLiteral("照片：双击导入"),
         layout.photo.label, kGroup},
        {ControlKind::Picture, QStringLiteral("图片框1"), QString(), layout.photo.picture, kGroup},
        {ControlKind::Label, QStringLiteral("标签_注"),
         QStringLiteral("注:照片尺寸建议使用证件照。"), layout.photo.note, kGroup},
        {ControlKind::Button, QStringLiteral("超级按钮3"), QStringLiteral("默认照片"),
         layout.photo.buttons[0], kGroup},
        {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
         layout.photo.buttons[1], kGroup},
        {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
         layout.photo.buttons[2], kGroup},
    };
    return controls;
}

// The result list is given no parent group, so layout.results is placed in the window itself.
QList<ControlSpec> 查找控件(const FindLayout& layout, const QString& caption,
                            const QStringList& inputs) {
    QList<ControlSpec> controls = 分组输入(layout.inputs, caption, inputs);
    controls.append(
        {ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), layout.results});
    return controls;
}

}  // namespace hv::rosters
