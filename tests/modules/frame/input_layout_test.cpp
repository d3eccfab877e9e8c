// Where the labelled-input vocabulary puts labels and boxes, and what the
// same inputs bind, pick and require.

#include <gtest/gtest.h>

#include "modules/frame/input_layout.h"

namespace {

using hv::forms::ControlKind;
using hv::forms::ControlSpec;
using hv::frame::Input;
using hv::frame::InputGrid;
using hv::frame::InputWindow;

// The label and the box of each input, in order, without the group box.
struct Placed {
    // Rect of the Label control that comes just before the input's own control.
    QRect label;
    ControlKind kind;
    QString name;
    QRect box;
};

// Skips a leading Group control, then reads the rest two at a time as label then box; e.g. Group,
// Label, Edit, Label, Combo gives pairs (1,2) and (3,4). The i + 1 < size test drops a trailing
// control that has no partner.
QList<Placed> placed(const QList<ControlSpec>& controls) {
    QList<Placed> pairs;
    for (qsizetype i = controls.first().kind == ControlKind::Group ? 1 : 0; i + 1 < controls.size();
         i += 2) {
        // A non-label here means the list stopped alternating label and box, and every pair after
        // it is shifted.
        EXPECT_EQ(controls[i].kind, ControlKind::Label);
        pairs.append(
            {controls[i].rect, controls[i + 1].kind, controls[i + 1].name, controls[i + 1].rect});
    }
    return pairs;
}

// Same four inputs under two grid settings; the fourth, a wide input, gets a row of its own under
// the others.
TEST(InputLayoutTest, GridPlacesRowsLabelsAndWideBoxes) {
    const QList<Input> inputs = {
        hv::frame::textInput("编号", "编号："),  // 2 Chinese characters + full-width colon: 36 wide
        hv::frame::choiceInput("性别", "性别："),
        hv::frame::textInput("年龄", "年龄："),
        hv::frame::wideInput("备注", "备注："),
    };
    // Boxes default to 80x18. Labels sized to their text end 2 pixels before their box and sit 2
    // below it: 50 - 2 - 36 = 12 and 200 - 2 - 36 = 162. Rows step by 24, from 18 to 42.
    const InputGrid textWidth = {.place = {8, 5, 300, 120}, .columns = {50, 200}, .inputs = inputs};
    InputGrid labelColumns = textWidth;
    // Labels now start at their column's x and run to 2 pixels before the box: 8 to 48 is 40 wide,
    // 160 to 198 is 38.
    labelColumns.labelColumns = {8, 160};
    labelColumns.box = {80, 20};
    // Labels sit 3 below their box instead of 2: 18 + 3 = 21.
    labelColumns.labelDrop = 3;

    struct Case {
        const char* what;
        InputGrid grid;
        InputWindow window;
        QList<QRect> labels;
        QList<QRect> boxes;
        ControlKind wideKind;
        // The find window's 30-high box fits the 120-high group; the edit window's 62-high memo is
        // 32 taller and the group grows by the same amount, 120 to 152.
        QRect group;  // grown to hold a multi-line box of three lines
    };
    const QList<Case> cases = {
        {"labels as wide as their text, an edit window",
         textWidth,
         InputWindow::Edit,
         {{12, 20, 36, 16}, {162, 20, 36, 16}, {12, 44, 36, 16}, {10, 66, 280, 16}},
         {{50, 18, 80, 18}, {200, 18, 80, 18}, {50, 42, 80, 18}, {10, 86, 280, 62}},
         ControlKind::Memo,
         {8, 5, 300, 152}},
        {"labels from their column's x to 2 pixels before their box, a find window",
         labelColumns,
         InputWindow::Find,
         {{8, 21, 40, 16}, {160, 21, 38, 16}, {8, 45, 40, 16}, {10, 66, 280, 16}},
         {{50, 18, 80, 20}, {200, 18, 80, 20}, {50, 42, 80, 20}, {10, 86, 280, 30}},
         ControlKind::Edit,
         {8, 5, 300, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gridControls takes a list of grids; each case passes one.
        const QList<ControlSpec> controls = hv::frame::gridControls({c.grid}, c.window);
        ASSERT_EQ(controls.first().kind, ControlKind::Group);
        EXPECT_EQ(controls.first().rect, c.group);
        const QList<Placed> pairs = placed(controls);
        ASSERT_EQ(pairs.size(), c.labels.size());
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].label, c.labels[i]) << i;
            EXPECT_EQ(pairs[i].box, c.boxes[i]) << i;
        }
        // A choice input becomes a Combo named 组合框_ plus its field in both windows, while the wide
        // input keeps the name 编辑框_ plus its field whether it is a Memo or an Edit.
        EXPECT_EQ(pairs[1].kind, ControlKind::Combo);
        EXPECT_EQ(pairs[1].name, "组合框_性别");
        EXPECT_EQ(pairs[3].kind, c.wideKind);
        EXPECT_EQ(pairs[3].name, "编辑框_备注");
    }
}

// Row spacing: the second label starts 10 past the end of the first box (70 + 90 + 10 = 170), and
// its box follows its 58-wide label after 2 pixels (170 + 58 + 2 = 230).
TEST(InputLayoutTest, RowsRunFromTheLeftByEachBoxsWidth) {
    const QList<QList<Input>> rows = {
        {hv::frame::textInput("编号", "编号："),
         {.field = "日期", .label = "日期：", .kind = ControlKind::Date, .control = "日期框1"}},
        {{.field = "备注", .label = "备注：", .kind = ControlKind::Memo, .size = {200, 40}}},
    };
    // The second row's box sits at y 46, which is 26 below the first row's 20.
    const QList<Placed> pairs = placed(hv::frame::inputRows("分组框1", 20, 26, rows));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].label, QRect(10, 22, 58, 18));  // 2 pixels clear of its box
    EXPECT_EQ(pairs[0].box, QRect(70, 20, 90, 20));
    EXPECT_EQ(pairs[1].label, QRect(170, 22, 58, 18));
    EXPECT_EQ(pairs[1].box, QRect(230, 20, 90, 20));
    // A given control name is used as it stands, not built from the field.
    EXPECT_EQ(pairs[1].name, "日期框1");
    // An input with a size keeps it: 200x40 instead of the 90x20 boxes above.
    EXPECT_EQ(pairs[2].box, QRect(70, 46, 200, 40));
    EXPECT_EQ(pairs[2].kind, ControlKind::Memo);
}

// Controls follow input order: a text input gets 编辑框_ plus its field, a choice input 组合框_ plus its
// field, and an input with .control keeps that name.
TEST(InputLayoutTest, InputsGiveBindingsPickersAndRequiredControls) {
    const hv::kit::PickerSource committee = {.table = "人员管理_堂委人员管理", .field = 1};
    const QList<Input> inputs = {
        hv::frame::textInput("编号", "编    号："),
        hv::frame::choiceInput("性别", "性    别：", {hv::frame::dictionaryOf("性别")}),
        hv::frame::choiceInput("领会", "领会：", {committee, hv::frame::dictionaryOf("领会")}),
        hv::frame::choiceInput("是否", "是否："),  // typed or fixed items: no picker
        {.field = "照片", .kind = ControlKind::Picture, .control = "图片框1"},
    };
    const QList<hv::kit::FieldBinding> bindings = hv::frame::bindingsOf(inputs);
    EXPECT_EQ(hv::frame::controlsOf(bindings),
              QStringList({"编辑框_编号", "组合框_性别", "组合框_领会", "组合框_是否", "图片框1"}));
    EXPECT_EQ(bindings[4].field, "照片");

    // Only choice inputs that carry sources get a picker: 是否 has none and the picture has none, so
    // there are two pickers.
    const QList<hv::kit::Picker> pickers = hv::frame::pickersOf(inputs);
    ASSERT_EQ(pickers.size(), 2);
    EXPECT_EQ(pickers[0].control, "组合框_性别");
    ASSERT_EQ(pickers[0].sources.size(), 1);
    EXPECT_EQ(pickers[0].sources[0].table, "字典_性别");
    EXPECT_EQ(pickers[1].control, "组合框_领会");
    ASSERT_EQ(pickers[1].sources.size(), 2);
    // Sources stay in the order given, so the table source comes before the dictionary 字典_领会.
    EXPECT_EQ(pickers[1].sources[0].table, "人员管理_堂委人员管理");
    EXPECT_EQ(pickers[1].sources[1].table, "字典_领会");
}

// A two-character name gets four spaces between its characters; a longer one is kept as it is, and
// both end in a full-width colon.
TEST(InputLayoutTest, FieldLabelsSpaceTwoCharacterNames) {
    EXPECT_EQ(hv::frame::fieldLabel("编号"), "编    号：");
    EXPECT_EQ(hv::frame::fieldLabel("联系电话"), "联系电话：");
}

}  // namespace
