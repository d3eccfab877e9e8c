/*
 * Describes the roster windows in the frame's input terms. rosterInput maps each field to a
 * frame::Input: a picture box for 照片, a dictionary choice, or a text box. groupInputs then fills
 * an InputGrid with a caption and those inputs and leaves the placement to frame::gridControls.
 * editControls adds the photograph and buttons to the grid's controls, and findControls adds the
 * result list. The field lists are built once and shared by reference.
 */
#include "modules/rosters/roster_module/roster_layout.h"

#include <QSet>

namespace hv::rosters {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Must match the group name that gridControls gives the group box, since the photo pieces below
// name it as their parent.
const QString kGroup = QStringLiteral("分组框1");

// The group box and its inputs in the order of `inputs`, row by row.
QList<ControlSpec> groupInputs(frame::InputGrid grid, const QString& caption,
                               const QStringList& inputs, frame::InputWindow window) {
    // The grid arrives by copy, so the shared layout constants keep no caption or inputs.
    grid.title = caption;
    grid.inputs = rosterInputs(inputs);
    // The window kind tells gridControls whether it is building an edit window or a find window.
    return frame::gridControls({grid}, window);
}

}  // namespace

// Table order: 14 inputs, then 照片 at index 14.
const QStringList& memberFields() {
    static const QStringList fields = {"编号",     "姓名",     "性别",     "职务",     "年龄",
                                       "联系电话", "家庭住址", "婚姻情况", "籍贯",     "学历",
                                       "职业",     "侍奉类别", "受洗情况", "受洗时间", "照片"};
    return fields;
}

// Computed once. 侍奉岗位 goes in at index 12, right after 侍奉类别, giving 16 fields with 照片 still last.
const QStringList& postFields() {
    static const QStringList fields = [] {
        QStringList withPost = memberFields();
        withPost.insert(withPost.indexOf(QStringLiteral("侍奉类别")) + 1,
                        QStringLiteral("侍奉岗位"));
        return withPost;
    }();
    return fields;
}

// Holds 14 fields, no 照片; this order decides the sequence in which criteria are tested.
const QStringList& memberQueryOrder() {
    static const QStringList order = {"编号",     "姓名", "年龄",     "联系电话", "家庭住址",
                                      "受洗时间", "性别", "职务",     "婚姻情况", "籍贯",
                                      "学历",     "职业", "受洗情况", "侍奉类别"};
    return order;
}

// Works on a copy and removes every 照片 entry.
QStringList inputFields(const QStringList& fields) {
    QStringList inputs = fields;
    inputs.removeAll(QStringLiteral("照片"));
    return inputs;
}

// Includes 侍奉岗位, which only postFields adds.
bool isDictionaryField(const QString& field) {
    static const QSet<QString> dictionaries = {
        QStringLiteral("性别"),     QStringLiteral("职务"),     QStringLiteral("婚姻情况"),
        QStringLiteral("籍贯"),     QStringLiteral("学历"),     QStringLiteral("职业"),
        QStringLiteral("侍奉类别"), QStringLiteral("侍奉岗位"), QStringLiteral("受洗情况"),
    };
    return dictionaries.contains(field);
}

// 照片 is checked first and becomes 图片框1, the same name editControls gives the picture box and
// photoDoubleClicked fills.
frame::Input rosterInput(const QString& field) {
    if (field == QStringLiteral("照片")) {
        return {.field = field, .kind = ControlKind::Picture, .control = QStringLiteral("图片框1")};
    }
    if (isDictionaryField(field)) {
        // Each dictionary field offers one choice source, its own dictionary.
        return frame::choiceInput(field, frame::fieldLabel(field), {frame::dictionaryOf(field)});
    }
    return frame::textInput(field, frame::fieldLabel(field));
}

// One input per field, in order, so bindings, pickers and controls derived from the result keep
// the field order.
QList<frame::Input> rosterInputs(const QStringList& fields) {
    return frame::inputsFor(fields, rosterInput);
}

// labelX and boxX are passed as parallel lists, one entry per column. Every box is 80x20 and every
// label drops 3 px, so kMemberEditLayout's {9, 162}/{73, 226} gives two columns.
frame::InputGrid rosterGrid(const QRect& group, int top, int pitch, const QList<int>& labelX,
                            const QList<int>& boxX) {
    return {.place = group,
            .columns = boxX,
            .labelColumns = labelX,
            .top = top,
            .pitch = pitch,
            .box = {80, 20},
            .labelDrop = 3};
}

// The photo pieces are parented to kGroup, so their rectangles are relative to the group box.
QList<ControlSpec> editControls(const EditLayout& layout, const QString& caption,
                                const QStringList& inputs) {
    QList<ControlSpec> controls =
        groupInputs(layout.inputs, caption, inputs, frame::InputWindow::Edit);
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

// The result list has no parent group and is placed in window coordinates.
QList<ControlSpec> findControls(const FindLayout& layout, const QString& caption,
                                const QStringList& inputs) {
    QList<ControlSpec> controls =
        groupInputs(layout.inputs, caption, inputs, frame::InputWindow::Find);
    controls.append(
        {ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), layout.results});
    return controls;
}

}  // namespace hv::rosters
