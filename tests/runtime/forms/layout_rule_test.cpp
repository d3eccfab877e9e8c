// The one layout rule of a window's first show (fitTexts): rows and columns
// read from the places controls were drawn at, every edge along x solved
// once as the least position its distances allow.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "runtime/forms/edge_system.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/text_fit.h"

namespace {

using hv::forms::ControlKind;
using hv::forms::Edge;
using hv::forms::EdgeSystem;

int oneCharacter() {
    return QFontMetrics(hv::forms::programFont()).horizontalAdvance(QChar(0x4E00));
}

int rightOf(const QWidget* control) {
    return control->x() + control->width();
}

// Where a control stands in its window.
int windowX(const QWidget* control) {
    return control->mapTo(control->window(), QPoint(0, 0)).x();
}

}  // namespace

// Longest paths: every edge as far left as its distances allow; edges made
// one move together; distances round in a circle are named, not looped on.
TEST(EdgeSystemTest, EdgesStandAsFarLeftAsTheirDistancesAllow) {
    EdgeSystem edges;
    const Edge start = edges.add(0, QStringLiteral("start"));
    const Edge wide = edges.add(10, QStringLiteral("wide"));
    const Edge narrow = edges.add(20, QStringLiteral("narrow"));
    const Edge end = edges.add(30, QStringLiteral("end"));
    const Edge follower = edges.add(40, QStringLiteral("follower"));
    edges.atLeast(start, 5);
    edges.atLeast(wide, start, 100);
    edges.atLeast(narrow, start, 10);
    edges.atLeast(end, wide, 1);
    edges.atLeast(end, narrow, 20);
    EXPECT_TRUE(edges.unite(follower, narrow.shifted(7)));
    EXPECT_FALSE(edges.unite(follower, narrow));  // already one, 7 apart
    EXPECT_EQ(edges.solve(), QStringList());
    EXPECT_EQ(edges.at(start), 5);
    EXPECT_EQ(edges.at(wide), 105);
    EXPECT_EQ(edges.at(narrow), 15);
    EXPECT_EQ(edges.at(end), 106);
    EXPECT_EQ(edges.at(follower), 22);

    EdgeSystem circle;
    const Edge a = circle.add(0, QStringLiteral("甲"));
    const Edge b = circle.add(10, QStringLiteral("乙"));
    circle.atLeast(a, 0);
    circle.atLeast(b, a, 5);
    circle.atLeast(a, b, 5);
    const QStringList faults = circle.solve();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().contains(QStringLiteral("甲, 乙"))) << faults.first().toStdString();
}

// A date box grows for the longest date where no free room is drawn after
// it: the gap after it is one character, no more, and each column right of
// it moves by the same in every row. A gap drawn too narrow opens to one
// character; a box drawn across the rows above widens as far as they moved.
TEST(LayoutRuleTest, AGapOpensAndWhatStandsRightOfItMovesWithIt) {
    QWidget window;
    window.resize(420, 110);
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window, {
                     {ControlKind::Label, {}, "日期：", QRect(8, 12, 40, 16)},
                     {ControlKind::Edit, "编辑框_日期", {}, QRect(50, 10, 70, 20)},
                     {ControlKind::Label, "标签_姓名", "姓名：", QRect(125, 12, 40, 16)},
                     {ControlKind::Edit, "编辑框_姓名", {}, QRect(167, 10, 80, 20)},
                     {ControlKind::Button, "超级按钮1", "查询", QRect(255, 10, 80, 20)},
                     {ControlKind::Label, {}, "职务：", QRect(8, 38, 40, 16)},
                     {ControlKind::Edit, "编辑框_职务", {}, QRect(50, 36, 70, 20)},
                     {ControlKind::Label, "标签_地址", "地址：", QRect(125, 38, 40, 16)},
                     {ControlKind::Edit, "编辑框_地址", {}, QRect(167, 36, 80, 20)},
                     {ControlKind::Edit, "编辑框_备注", {}, QRect(50, 62, 285, 20)},
                 });
    window.show();

    const auto* date = controls.get<QLineEdit>("编辑框_日期");
    const auto* name = controls.get<QLabel>("标签_姓名");
    const auto* button = controls.get<QWidget>("超级按钮1");
    ASSERT_GT(date->width(), 70);
    EXPECT_EQ(name->x(), rightOf(date) + oneCharacter());
    const int moved = name->x() - 125;
    EXPECT_EQ(controls.get<QLabel>("标签_地址")->x(), 125 + moved);
    EXPECT_EQ(controls.get<QWidget>("编辑框_姓名")->x(), 167 + moved);
    EXPECT_EQ(controls.get<QWidget>("编辑框_地址")->x(), 167 + moved);
    EXPECT_EQ(controls.get<QWidget>("编辑框_职务")->x(), 50);
    EXPECT_EQ(button->x(), rightOf(controls.get<QWidget>("编辑框_姓名")) + oneCharacter());
    EXPECT_EQ(rightOf(controls.get<QWidget>("编辑框_备注")), rightOf(button));
    EXPECT_EQ(window.width(), std::max(420, rightOf(button) + 8));
    EXPECT_EQ(hv::forms::layoutFaults(&window), QStringList());
}

// A group keeps as much room right of its controls as left of them: a note
// too long for its place does not grow into the group's left margin, a box
// drawn close to the group's edge gets the margin too, and the window keeps
// its own margin round the group that grew.
TEST(LayoutRuleTest, GroupMarginsAreEven) {
    QWidget window;
    window.resize(300, 110);
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window, {
                     {ControlKind::Group, "分组框1", "信息", QRect(8, 8, 284, 80)},
                     {ControlKind::Label, {}, "编号：", QRect(10, 20, 40, 18), "分组框1"},
                     {ControlKind::Edit, "编辑框_编号", {}, QRect(52, 18, 80, 20), "分组框1"},
                     {ControlKind::Edit, "编辑框_说明", {}, QRect(144, 18, 137, 20), "分组框1"},
                     {ControlKind::Label, "标签_注",
                      "注：编号是唯一的，不用手动输入，会自动增加，删除后不再使用。",
                      QRect(10, 50, 264, 18), "分组框1"},
                 });
    window.show();

    const auto* group = controls.get<QGroupBox>("分组框1");
    const auto* note = controls.get<QLabel>("标签_注");
    EXPECT_LE(hv::forms::sizeForText(note).width(), note->width());
    int left = group->width();
    int right = 0;
    for (const QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        left = std::min(left, control->x());
        right = std::max(right, rightOf(control));
    }
    EXPECT_EQ(left, 10);
    EXPECT_EQ(group->width() - right, 10);
    EXPECT_EQ(window.width() - rightOf(group), 8);
}

// Groups drawn one above the other, within a pixel of one left and one
// right edge, share both; the buttons drawn at one x in them stand at one x
// in the window, however far the controls before each pushed it.
TEST(LayoutRuleTest, StackedGroupsShareTheirEdgesAndTheirButtonsLineUp) {
    QWidget window;
    window.resize(480, 190);
    QList<hv::forms::ControlSpec> specs = {
        {ControlKind::Group, "分组框_方式一", "方式一", QRect(7, 5, 455, 50)},
        {ControlKind::Label, {}, "起始日期：", QRect(8, 20, 60, 18), "分组框_方式一"},
        {ControlKind::Date, "日期框_起始日期", {}, QRect(68, 18, 108, 20), "分组框_方式一"},
        {ControlKind::Label, {}, "截止日期：", QRect(184, 20, 60, 18), "分组框_方式一"},
        {ControlKind::Date, "日期框_截止日期", {}, QRect(244, 18, 108, 20), "分组框_方式一"},
        {ControlKind::Button, "超级按钮1", "生成报表", QRect(366, 18, 80, 20), "分组框_方式一"},
        {ControlKind::Group, "分组框_方式二", "方式二", QRect(8, 60, 455, 50)},
        {ControlKind::Button, "超级按钮2", "生成报表", QRect(366, 18, 80, 20), "分组框_方式二"},
        {ControlKind::Group, "分组框_方式三", "方式三", QRect(8, 115, 455, 50)},
        {ControlKind::Button, "超级按钮3", "生成报表", QRect(366, 18, 80, 20), "分组框_方式三"},
    };
    for (int month = 1; month <= 6; ++month) {
        specs.append({ControlKind::Radio, QStringLiteral("单选框%1").arg(month),
                      QStringLiteral("%1月").arg(month), QRect(10 + (month - 1) * 58, 18, 56, 18),
                      "分组框_方式二"});
    }
    for (int quarter = 1; quarter <= 4; ++quarter) {
        specs.append({ControlKind::Radio, QStringLiteral("单选框%1").arg(12 + quarter),
                      QStringLiteral("第%1季度").arg(quarter),
                      QRect(10 + (quarter - 1) * 96, 20, 84, 18), "分组框_方式三"});
    }
    const hv::forms::Controls controls = hv::forms::buildControls(&window, specs);
    window.show();

    const QStringList groups = {"分组框_方式一", "分组框_方式二", "分组框_方式三"};
    const QStringList lastBefore = {"日期框_截止日期", "单选框6", "单选框16"};
    const auto* first = controls.get<QWidget>(groups.first());
    const int buttonX = windowX(controls.get<QWidget>("超级按钮1"));
    for (int i = 0; i < groups.size(); ++i) {
        const auto* group = controls.get<QWidget>(groups[i]);
        const auto* button = controls.get<QWidget>(QStringLiteral("超级按钮%1").arg(i + 1));
        EXPECT_EQ(group->x(), first->x()) << groups[i].toStdString();
        EXPECT_EQ(rightOf(group), rightOf(first)) << groups[i].toStdString();
        EXPECT_EQ(windowX(button), buttonX) << groups[i].toStdString();
        EXPECT_GE(button->x(), rightOf(controls.get<QWidget>(lastBefore[i])) + oneCharacter())
            << groups[i].toStdString();
    }
    EXPECT_EQ(hv::forms::layoutFaults(&window), QStringList());
}

// What cannot be laid out is said, never passed over: lists drawn across
// each other and meant to end at one edge cannot both keep their gap, and a
// box held narrower than its kind's width cannot reach it.
TEST(LayoutRuleTest, ALayoutThatCannotBeSolvedSaysWhatDoesNotHold) {
    struct Case {
        const char* what;
        QList<hv::forms::ControlSpec> controls;
        QString fault;
    };
    const QList<Case> cases = {
        {"lists across each other",
         {{ControlKind::ReportList, "超级列表框1", {}, QRect(10, 10, 200, 100)},
          {ControlKind::ReportList, "超级列表框2", {}, QRect(100, 50, 111, 100)}},
         "超级列表框2, 超级列表框1 cannot be laid out: their distances lead round in a circle"},
        {"a box held narrow",
         {{ControlKind::Label, {}, "日期：", QRect(10, 12, 36, 16)},
          {ControlKind::Edit, "编辑框_日期", {}, QRect(48, 10, 60, 20)}},
         "编辑框_日期 cannot be"},
    };
    for (const Case& test : cases) {
        QWidget window;
        window.resize(300, 200);
        const hv::forms::Controls controls = hv::forms::buildControls(&window, test.controls);
        if (QWidget* date = window.findChild<QWidget*>(QStringLiteral("编辑框_日期"))) {
            date->setMaximumWidth(60);
        }
        const QStringList faults = hv::forms::fitTexts(&window);
        EXPECT_TRUE(std::any_of(faults.cbegin(), faults.cend(),
                                [&](const QString& fault) { return fault.startsWith(test.fault); }))
            << test.what << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}
