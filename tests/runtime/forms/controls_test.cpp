#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "runtime/forms/form_builder.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/text_fit.h"
#include "runtime/text/dates.h"
#include "tests/support/forms_harness.h"
#include "tests/support/qt_printers.h"
#include "tests/support/user_input.h"

namespace {

using hv::forms::ControlKind;
using hv::forms::Grid;

TEST(ControlsTest, BuildingReturnsTheNamedControlsTyped) {
    QWidget window;
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window, {
                     {ControlKind::Group, "分组框1", "信息", QRect(0, 0, 300, 200)},
                     {ControlKind::Label, QString(), "姓名：", QRect(5, 5, 40, 16), "分组框1"},
                     {ControlKind::Edit, "编辑框_姓名", QString(), QRect(50, 5, 80, 20), "分组框1"},
                     {ControlKind::Combo, "组合框_性别", "男\n女", QRect(50, 30, 80, 20)},
                     {ControlKind::Radio, "单选框1", "1月", QRect(5, 60, 50, 20), "分组框1"},
                     {ControlKind::Radio, "单选框2", "2月", QRect(60, 60, 50, 20), "分组框1"},
                     {ControlKind::Grid, "高级表格1", QString(), QRect(5, 90, 200, 100)},
                 });
    auto* name = controls.find<QLineEdit>("编辑框_姓名");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->parentWidget(), controls.find("分组框1"));
    EXPECT_EQ(name, window.findChild<QLineEdit*>("编辑框_姓名"));
    EXPECT_NE(controls.get<Grid>("高级表格1"), nullptr);
    // Another kind, or no such control: null, never a wrong cast.
    EXPECT_EQ(controls.find<QComboBox>("编辑框_姓名"), nullptr);
    EXPECT_EQ(controls.find("编辑框_无此"), nullptr);
    EXPECT_FALSE(controls.contains("编辑框_无此"));
    EXPECT_EQ(controls.text("编辑框_无此"), QString());
    controls.setText("编辑框_无此", "x");  // nothing to write into

    controls.setText("组合框_性别", "未知");
    EXPECT_EQ(controls.text("组合框_性别"), QStringLiteral("未知"));
    EXPECT_EQ(controls.find<QComboBox>("组合框_性别")->count(), 2);

    // Radio buttons of one group exclude each other; their text is the caption.
    auto* january = controls.get<QRadioButton>("单选框1");
    auto* february = controls.get<QRadioButton>("单选框2");
    january->click();
    february->click();
    EXPECT_FALSE(january->isChecked());
    EXPECT_TRUE(february->isChecked());
    EXPECT_EQ(controls.text("单选框2"), QStringLiteral("2月"));

    // A control deleted later is no longer found.
    delete name;
    EXPECT_EQ(controls.find("编辑框_姓名"), nullptr);
}

// A whole date typed into a date box however the box was entered (a click,
// Tab, a click then Ctrl+A), in each form the program reads; the box then
// shows the date it understood. A text that is no date is said, and the
// date stays; Esc drops what was typed.
TEST(DateBoxTest, TakesADateTypedHoweverTheBoxWasEntered) {
    hv::test::FormsHarness user;
    QWidget window;
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window, {
                     {ControlKind::Edit, "编辑框_前", QString(), QRect(5, 5, 100, 20)},
                     {ControlKind::Date, "日期框1", QString(), QRect(5, 30, 120, 20)},
                 });
    window.show();
    auto* before = controls.get<QLineEdit>("编辑框_前");
    auto* box = controls.get<QDateEdit>("日期框1");
    const auto enter = [&](const char* how) {
        window.activateWindow();
        before->setFocus();
        if (QString::fromUtf8(how) == QStringLiteral("Tab")) {
            hv::test::postKey(before, Qt::Key_Tab);
        } else {
            hv::test::postClick(box);
        }
        if (QString::fromUtf8(how) == QStringLiteral("Ctrl+A")) {
            hv::test::postKey(box, Qt::Key_A, Qt::ControlModifier);
        }
    };
    const struct {
        const char* how;
        const char* typed;
        const char* stored;  // none: the date stays and the user is told
    } cases[] = {
        {"click", "20261103", "2026-11-03"},  {"Tab", "20261103", "2026-11-03"},
        {"Ctrl+A", "20261103", "2026-11-03"}, {"click", "2026-11-3", "2026-11-03"},
        {"click", "2026/1/30", "2026-01-30"}, {"click", "2026年2月8日", "2026-02-08"},
        {"click", "2026-2-30", nullptr},      {"click", "2026", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.typed);
        hv::forms::setControlText(&window, "日期框1", "2000-01-01");
        user.clear();
        enter(c.how);
        hv::test::postText(box, QString::fromUtf8(c.typed));
        // Leaves the box: what was typed is taken, or refused.
        hv::test::postKey(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QString stored =
            c.stored ? QString::fromUtf8(c.stored) : QStringLiteral("2000-01-01");
        EXPECT_EQ(hv::forms::controlText(&window, "日期框1"), stored);
        EXPECT_EQ(box->text(), stored);
        EXPECT_EQ(user.texts().size(), c.stored ? 0 : 1) << user.texts().join('|').toStdString();
    }
    // A date being typed is what a save reads; Esc drops it.
    enter("click");
    hv::test::postText(box, QStringLiteral("2026-7-4"));
    QCoreApplication::processEvents();
    EXPECT_EQ(hv::forms::controlText(&window, "日期框1"), QStringLiteral("2026-07-04"));
    hv::test::postKey(box, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(hv::forms::controlText(&window, "日期框1"), QStringLiteral("2000-01-01"));
    EXPECT_EQ(box->text(), QStringLiteral("2000-01-01"));
}

TEST(GridTest, HeaderRowCellsColoursAndSelection) {
    Grid grid;
    grid.resize(400, 200);
    grid.setCounts(3, 4);
    grid.setText(0, 2, "星期日");
    grid.setText(1, 1, "晨祷 6:00");
    grid.setRangeColor(0, 2, 0, 2, Qt::red);
    grid.setColumnWidth(1, 150);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("星期日"));
    EXPECT_EQ(grid.color(0, 2), QColor(Qt::red));
    EXPECT_EQ(grid.columnWidth(1), 150);
    EXPECT_EQ(grid.text(2, 3), QString());
    EXPECT_EQ(grid.currentRow(), -1);

    // Outside the grid: reads give "", writes and colours do nothing.
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, 4}, {0, -1}}) {
        grid.setText(row, column, "x");
        grid.setRangeColor(row, column, row, column, Qt::blue);
        EXPECT_EQ(grid.text(row, column), QString());
    }

    QList<int> selected;
    QObject::connect(&grid, &Grid::cellSelected, [&](int row, int) { selected << row; });
    grid.setCurrentRow(2);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(selected, QList<int>{2});
    // The header row is no data row: no selection signal, and a click on it
    // does not make it current.
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEnabled);
    grid.setCurrentRow(-1);
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_EQ(selected, QList<int>{2});

    // A refill with fewer rows drops the old cells and keeps the header style.
    grid.setCounts(0, 0);
    grid.setCounts(2, 2);
    EXPECT_EQ(grid.text(1, 1), QString());
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEnabled);
    // Captions are drawn as text, not in the greyed colour of disabled cells.
    grid.setText(0, 0, "编号");
    EXPECT_EQ(grid.color(0, 0), grid.palette().color(QPalette::ButtonText));
}

TEST(ControlsTest, MultiLineBoxesKeepLineBreaksAndBoxesShowTheStartOfASetValue) {
    QWidget window;
    const QString value =
        QStringLiteral("受洗情况：二零零九年十一月八日在本堂受洗，由牧师主礼施洗情况值");
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window, {
                     {ControlKind::Memo, "编辑框_备注", QString(), QRect(5, 5, 200, 60)},
                     {ControlKind::Edit, "编辑框_情况", QString(), QRect(5, 70, 80, 20)},
                     {ControlKind::Combo, "组合框_情况", value, QRect(5, 95, 80, 20)},
                 });
    controls.setText("编辑框_备注", "第一行\n第二行\n");
    EXPECT_EQ(controls.text("编辑框_备注"), QStringLiteral("第一行\n第二行\n"));
    EXPECT_EQ(hv::forms::controlText(&window, "编辑框_备注"), QStringLiteral("第一行\n第二行\n"));

    // Set by the window, typed into, chosen from the list: a box not being
    // typed into shows the start of its value.
    auto* edit = controls.get<QLineEdit>("编辑框_情况");
    edit->setText(value);
    EXPECT_EQ(edit->cursorPosition(), 0);
    auto* combo = controls.get<QComboBox>("组合框_情况");
    combo->setEditText(value);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    combo->setEditText(QString());
    combo->setCurrentIndex(0);
    EXPECT_EQ(combo->currentText(), value);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
}

namespace {

// One character of the program font: the gap between controls side by side.
int oneCharacter() {
    return QFontMetrics(hv::forms::programFont()).horizontalAdvance(QChar(0x4E00));
}

}  // namespace

// A window laid out for narrower texts: each label too wide for its place.
TEST(TextFitTest, LabelsWrapAndControlsGrowIntoTheRoomOfTheirWindow) {
    QWidget window;
    window.resize(380, 250);
    const QString steps = QStringLiteral(
        "第1步：初始化数据库；第2步：选择欲恢复的文件；第3步：点恢复数据库按钮！注：如没有数据库"
        "备份，请不要初始化数据库，以免数据丢失！");
    hv::forms::Controls controls = hv::forms::buildControls(
        &window,
        {
            {ControlKind::Group, "分组框1", "备份文件列表", QRect(7, 5, 360, 205)},
            {ControlKind::Edit, "编辑框_前", QString(), QRect(10, 20, 100, 20), "分组框1"},
            {ControlKind::Label, "标签_名称", "名称：", QRect(118, 22, 28, 16), "分组框1"},
            {ControlKind::Edit, "编辑框_后", QString(), QRect(152, 20, 60, 20), "分组框1"},
            {ControlKind::Label, "标签_步骤", steps, QRect(10, 163, 343, 40), "分组框1"},
            {ControlKind::Label, "标签_窗口", "一二三四五六七八九十", QRect(10, 232, 60, 16)},
        });
    EXPECT_FALSE(hv::forms::textOverflows(&window).isEmpty());
    window.show();  // the fit runs when the window is first shown

    for (const auto& cut : hv::forms::textOverflows(&window)) {
        ADD_FAILURE() << cut.control.toStdString() << " " << cut.size.width() << "x"
                      << cut.size.height() << " needs " << cut.needed.width() << "x"
                      << cut.needed.height();
    }
    // The step text wraps, and its group grows down for it, inside the window.
    auto* stepsLabel = controls.get<QLabel>("标签_步骤");
    auto* group = controls.get<QGroupBox>("分组框1");
    EXPECT_TRUE(stepsLabel->wordWrap());
    EXPECT_GT(stepsLabel->height(), 40);
    EXPECT_LE(stepsLabel->geometry().bottom(), group->height());
    EXPECT_LE(group->geometry().bottom(), window.height());
    // Between two boxes a label takes the free pixels on either side first,
    // a character apart from the box before it and close to its own.
    auto* name = controls.get<QLabel>("标签_名称");
    EXPECT_FALSE(name->wordWrap());
    EXPECT_EQ(name->x(), 110 + oneCharacter());
    EXPECT_EQ(name->x() + name->width() + 2, controls.get<QLineEdit>("编辑框_后")->x());
    // A label on the window itself grows to the right.
    EXPECT_EQ(controls.get<QLabel>("标签_窗口")->height(), 16);
}

}  // namespace

namespace {

// An edit window's controls: a narrow date box between labels, a name box
// with a label beside it, a wide box across the group below them.
QList<hv::forms::ControlSpec> editWindowControls() {
    return {
        {ControlKind::Group, "分组框1", "信息", QRect(5, 5, 300, 80)},
        {ControlKind::Label, {}, "日期：", QRect(8, 20, 40, 16), "分组框1"},
        {ControlKind::Edit, "编辑框_日期", QString(), QRect(48, 18, 64, 20), "分组框1"},
        {ControlKind::Label, {}, "职务：", QRect(116, 20, 40, 16), "分组框1"},
        {ControlKind::Edit, "编辑框_职务", QString(), QRect(156, 18, 80, 20), "分组框1"},
        {ControlKind::Edit, "编辑框_备注", QString(), QRect(8, 44, 288, 20), "分组框1"},
        {ControlKind::Button, "超级按钮1", "返回", QRect(200, 90, 80, 20)},
    };
}

QList<QRect> places(const QWidget& window) {
    QList<QRect> found;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        found << control->geometry();
    }
    return found;
}

}  // namespace

// Boxes are sized by what they hold, never by the value shown: a window
// filled before it is shown (modify) is laid out as an empty one (add); a
// date box makes room for the longest date, its row moving right and the
// group and window growing with it, and no two controls touch.
TEST(TextFitTest, BoxesAreSizedByTheirKindNotByTheirValue) {
    QWidget empty;
    empty.resize(310, 120);
    hv::forms::buildControls(&empty, editWindowControls());
    empty.show();

    QWidget filled;
    filled.resize(310, 120);
    const hv::forms::Controls controls = hv::forms::buildControls(&filled, editWindowControls());
    controls.setText("编辑框_日期", QStringLiteral("2001年12月31日"));
    controls.setText("编辑框_职务", QStringLiteral("欧阳慕容司马长名字弟兄"));
    controls.setText("编辑框_备注", QString(80, QChar(0x4E00)));
    filled.show();

    EXPECT_EQ(places(filled), places(empty));
    EXPECT_EQ(hv::forms::layoutFaults(&filled), QStringList());
    auto* date = controls.get<QLineEdit>("编辑框_日期");
    EXPECT_TRUE(hv::forms::holdsDate(date));
    EXPECT_GE(date->width(), hv::forms::widthForText(date, QStringLiteral("2001年12月31日")));
    EXPECT_EQ(controls.get<QLineEdit>("编辑框_职务")->width(), 80);
    EXPECT_EQ(controls.get<QLineEdit>("编辑框_职务")->cursorPosition(), 0);
    // No free room before the next label: the date box made room for all it
    // grew, and for a character's gap in place of the 4 pixels drawn.
    const int moved = date->width() - 64 + oneCharacter() - 4;
    EXPECT_EQ(controls.get<QLineEdit>("编辑框_职务")->x(), 156 + moved);
    EXPECT_EQ(controls.get<QLineEdit>("编辑框_备注")->width(), 288 + moved);
    const auto* group = controls.get<QGroupBox>("分组框1");
    EXPECT_LE(group->geometry().right(), filled.width() - 1);
    EXPECT_GE(filled.minimumWidth(), group->geometry().right() + 1);
    EXPECT_EQ(controls.get<QWidget>("超级按钮1")->x(), 200);  // left of the group's old edge
    const QList<QWidget*> row = {date, controls.get<QLineEdit>("编辑框_职务")};
    for (const QLabel* label : group->findChildren<QLabel*>()) {
        EXPECT_LE(hv::forms::sizeForText(label).width(), label->width());
        for (const QWidget* box : row) {
            EXPECT_FALSE(label->geometry().adjusted(-1, -1, 1, 1).intersects(box->geometry()))
                << label->text().toStdString() << " touches " << box->objectName().toStdString();
        }
    }
}

// Two groups drawn one above the other with one right edge: the upper one
// grows for a date, the lower one and the list drawn to its edge follow,
// and the window keeps as much room right of them as left.
TEST(TextFitTest, StackedGroupsKeepOneRightEdgeAndTheWindowEvenMargins) {
    QWidget window;
    window.resize(316, 200);
    const hv::forms::Controls controls = hv::forms::buildControls(
        &window,
        {
            {ControlKind::Group, "分组框1", "信息", QRect(8, 5, 300, 50)},
            {ControlKind::Label, {}, "日期：", QRect(8, 20, 40, 16), "分组框1"},
            {ControlKind::Edit, "编辑框_日期", QString(), QRect(48, 18, 64, 20), "分组框1"},
            {ControlKind::Label, {}, "姓名：", QRect(116, 20, 40, 16), "分组框1"},
            {ControlKind::Edit, "编辑框_姓名", QString(), QRect(158, 18, 136, 20), "分组框1"},
            {ControlKind::Group, "分组框2", "列表", QRect(8, 60, 300, 130)},
            {ControlKind::ReportList, "超级列表框1", QString(), QRect(7, 18, 286, 105), "分组框2"},
        });
    window.show();

    const auto* upper = controls.get<QGroupBox>("分组框1");
    const auto* lower = controls.get<QGroupBox>("分组框2");
    const auto* list = controls.get<QWidget>("超级列表框1");
    EXPECT_GT(upper->width(), 300);
    EXPECT_EQ(lower->geometry().right(), upper->geometry().right());
    EXPECT_EQ(lower->width() - list->geometry().right() - 1, 7);
    EXPECT_EQ(window.width() - upper->geometry().right() - 1, 8);
    EXPECT_EQ(window.minimumSize(), window.size());
}

// A box named for a kind of value holds the longest value of that kind
// whole, a drop-down box under its arrow too; a box of free text keeps the
// width it was drawn.
TEST(TextFitTest, BoxesHoldTheLongestValueOfTheirKind) {
    const QList<std::pair<QString, QString>> kinds = {
        {"编辑框_存入金额", "123456789012.89"},
        {"编辑框_支票编号", "ZP20011231000171"},
        {"组合框_存款帐号", "622202100111222333444555"},
        {"编辑框_联系电话", "0571-88886666-8012"},
        {"组合框_存款银行", "中国工商银行"},
        {"编辑框_丧者姓名", "欧阳慕容司马"},
        {"组合框_经手人", "欧阳慕容司马"},
    };
    QWidget window;
    window.resize(200, 40 + 24 * static_cast<int>(kinds.size()));
    QList<hv::forms::ControlSpec> specs;
    int y = 8;
    for (const auto& [name, value] : kinds) {
        const ControlKind kind =
            name.startsWith(QStringLiteral("组合框")) ? ControlKind::Combo : ControlKind::Edit;
        specs.append({ControlKind::Label, {}, "名称：", QRect(8, y + 2, 40, 16)});
        specs.append({kind, name, QString(), QRect(50, y, 70, 20)});
        y += 24;
    }
    specs.append({ControlKind::Edit, "编辑框_备注", QString(), QRect(50, y, 70, 20)});
    const hv::forms::Controls controls = hv::forms::buildControls(&window, specs);
    window.show();

    for (const auto& [name, value] : kinds) {
        const auto* box = controls.get<QWidget>(name);
        EXPECT_LE(hv::forms::widthForText(box, value), box->width()) << name.toStdString();
    }
    EXPECT_EQ(controls.get<QWidget>("编辑框_备注")->width(), 70);
}

// Every date of the years the program writes, measured whole, is no wider
// than the widest date: characters are laid out at fractions of a pixel.
TEST(TextFitTest, TheWidestDateIsWidestAsAWholeText) {
    const QFont font = hv::forms::programFont();
    const QFontMetricsF metrics(font);
    const qreal widest = metrics.horizontalAdvance(hv::年月日文本(hv::forms::widestDate(font)));
    QDate found;
    for (QDate day(1900, 1, 1); day.year() <= 2099 && !found.isValid(); day = day.addDays(1)) {
        if (metrics.horizontalAdvance(hv::年月日文本(day)) > widest) {
            found = day;
        }
    }
    EXPECT_FALSE(found.isValid()) << found.toString(Qt::ISODate).toStdString();
}

// A window that cannot grow for a date box's whole date cannot be laid out:
// the fit says what does not hold rather than stopping silently.
TEST(TextFitTest, ALayoutThatCannotBeKeptSaysSo) {
    QWidget window;
    window.setObjectName(QStringLiteral("窗口"));
    window.setFixedSize(100, 40);
    hv::forms::buildControls(&window,
                             {{ControlKind::Label, {}, "日期：", QRect(4, 10, 30, 16)},
                              {ControlKind::Edit, "编辑框_日期", QString(), QRect(36, 8, 60, 20)}});
    const QStringList faults = hv::forms::fitTexts(&window);
    EXPECT_EQ(faults, QStringList{QStringLiteral("编辑框_日期 stands outside 窗口")});
}
