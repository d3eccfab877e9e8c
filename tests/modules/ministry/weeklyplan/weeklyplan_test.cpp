// The weekly meeting plan: its week grid, the inputs a row loads, add,
// modify and delete of the grid's row, and its report.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>

#include "runtime/forms/form_builder.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/text_fit.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/printed_reports.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;

// The seven weekday column names with Sunday first. They serve as the grid's captions from column
// 2 on and as the table's mark columns, so their order is the column order that gridRow compares
// against.
const QStringList kWeekdays = {"星期日", "星期一", "星期二", "星期三",
                               "星期四", "星期五", "星期六"};

// Fixture for mod_weeklyplan.so. Its helpers write rows straight into 事工安排_每周聚会 and read back the
// grid, the inputs and the table, so each test can compare what the window shows with what is
// stored.
class WeeklyPlanTest : public hv::test::ModuleTest {
  public:
    WeeklyPlanTest() : ModuleTest("mod_weeklyplan.so") {}

    // Inserts one meeting with only the given weekday column marked '√'. The weekday is spliced
    // into the column list as text, so it must be one of kWeekdays. The meeting text is bound as a
    // parameter.
    void store(const QString& meeting, const QString& weekday) {
        ASSERT_TRUE(db().execute(QStringLiteral("insert into 事工安排_每周聚会 (聚会名称、时间, ") +
                                     weekday + QStringLiteral(") values (?, '√')"),
                                 {meeting}));
    }

    // Looks the grid up by object name on every call and dereferences the result, so it is only
    // meant for use while the module's main window is open.
    hv::forms::Grid& grid() const {
        return *mainWindow()->findChild<hv::forms::Grid*>("高级表格1");
    }

    // Collects every column's text of one row, including the header row 0, so a whole row can be
    // compared against one QStringList.
    QStringList gridRow(int row) const {
        QStringList cells;
        for (int column = 0; column < grid().columnCount(); ++column) {
            cells << grid().text(row, column);
        }
        return cells;
    }

    // Reads a control's current text by object name through controlText; the tests use it for both
    // the line edits and the weekday combo box.
    QString input(const char* control) const {
        return hv::forms::controlText(mainWindow(), QString::fromUtf8(control));
    }

    // Fills the three inputs as a user would. The weekday is chosen by finding its text in the
    // combo box, so a text that is not in the list gives index -1 and clears the selection.
    void enter(const QString& name, const QString& weekday, const QString& time) {
        type(mainWindow(), "编辑框_聚会名称", name);
        auto* box = mainWindow()->findChild<QComboBox*>("组合框_星期");
        box->setCurrentIndex(box->findText(weekday));
        type(mainWindow(), "编辑框_时间", time);
    }

    // Each meeting as "name time|marked weekdays", in stored order.
    QStringList meetings() {
        // Builds one CASE per weekday that yields the day's own name when its column holds '√'. A
        // meeting marked only on 星期三 therefore reads "name|星期三", and a meeting with no mark reads
        // "name|".
        QStringList marked;
        for (const QString& day : kWeekdays) {
            marked << QStringLiteral("case when %1 = '√' then '%1' else '' end").arg(day);
        }
        return values("select 聚会名称、时间 || '|' || " + marked.join(" || ") +
                      " from 事工安排_每周聚会");
    }
};

TEST_F(WeeklyPlanTest, GridHasAHeaderRowAndOneRowPerMeeting) {
    store("主日崇拜 9:00", "星期日");
    store("祷告会 19:30", "星期三");
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("每周聚会事工安排"));
    // As high as designed, and as much wider as the whole week needs.
    EXPECT_EQ(mainWindow()->height(), 300);
    EXPECT_GE(mainWindow()->width(), 590);
    // Sums every column's width and requires the total to fit inside the viewport, so the whole
    // week shows without horizontal scrolling.
    int week = 0;
    for (int column = 0; column < grid().columnCount(); ++column) {
        week += grid().columnWidth(column);
    }
    EXPECT_LE(week, grid().viewport()->width());
    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(gridRow(0), QStringList({"编号", "聚会名称、时间"}) + kWeekdays);
    EXPECT_EQ(grid().columnWidth(0), 35);
    EXPECT_EQ(grid().columnWidth(1), 150);
    // Only the Sunday caption in column 2 is red; the 星期一 caption in column 3 must have a
    // different colour.
    EXPECT_EQ(grid().color(0, 2), QColor(255, 0, 0));  // 星期日
    EXPECT_NE(grid().color(0, 3), QColor(255, 0, 0));
    // Row 2 holds the second stored meeting: its number 2, its text, and '√' only at index 5.
    // Columns 2 to 8 hold 星期日 to 星期六, so index 5 is 星期三.
    EXPECT_EQ(gridRow(2), QStringList({"2", "祷告会 19:30", "", "", "", "√", "", "", ""}));
}

TEST_F(WeeklyPlanTest, AddSelectModifyAndDeleteKeepNamesAndTimesWithBlanks) {
    ASSERT_NE(openModule(), nullptr);
    // Both the name and the time contain blanks, so the row load further down must recover them
    // from the stored text even with blanks inside.
    enter("青年 团契", "星期三", "周三 晚上 7:30");
    click(mainWindow(), "超级按钮1");
    enter("查经", "星期五", "19:00");
    click(mainWindow(), "超级按钮1");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("添加数据成功！"), QStringLiteral("添加数据成功！")}));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
    ASSERT_EQ(grid().rowCount(), 3);
    // Row 1's weekday cells from column 2 on: only the fourth cell, 星期三, is marked.
    EXPECT_EQ(gridRow(1).mid(2), QStringList({"", "", "", "√", "", "", ""}));

    // A row loads the inputs, whatever blanks its name and time hold.
    grid().setCurrentRow(2);
    grid().setCurrentRow(1);
    EXPECT_EQ(input("编辑框_聚会名称"), QStringLiteral("青年 团契"));
    EXPECT_EQ(input("编辑框_时间"), QStringLiteral("周三 晚上 7:30"));
    EXPECT_EQ(input("组合框_星期"), QStringLiteral("星期三"));

    // Modified to 星期六 unchanged otherwise: one weekday stays marked.
    auto* weekday = mainWindow()->findChild<QComboBox*>("组合框_星期");
    // Only the weekday is changed before 修改 (超级按钮2); the name and time are still the ones loaded
    // from row 1.
    weekday->setCurrentIndex(weekday->findText("星期六"));
    click(mainWindow(), "超级按钮2");
    const QStringList afterModify = meetings();
    ASSERT_EQ(afterModify.size(), 2);
    // Only the weekday part after '|' is checked exactly here; the text part is checked through
    // the grid cell further down.
    EXPECT_TRUE(afterModify[0].endsWith("|星期六"));
    EXPECT_EQ(afterModify[1], QStringLiteral("查经 19:00|星期五"));
    grid().setCurrentRow(2);
    grid().setCurrentRow(1);
    EXPECT_EQ(input("编辑框_聚会名称"), QStringLiteral("青年 团契"));
    EXPECT_EQ(input("编辑框_时间"), QStringLiteral("周三 晚上 7:30"));
    EXPECT_EQ(input("组合框_星期"), QStringLiteral("星期六"));
    // The stored text reads as the name, a blank and the time.
    EXPECT_EQ(grid().text(1, 1).size(), QStringLiteral("青年 团契 周三 晚上 7:30").size());
    EXPECT_TRUE(grid().text(1, 1).startsWith(QStringLiteral("青年 团契 周三")));

    // Deleted only after a Yes.
    user.clear();
    // The first confirmation is answered No, so the first 删除 must leave both meetings stored.
    user.answer(MessageAnswer::No);
    click(mainWindow(), "超级按钮3");
    EXPECT_EQ(meetings().size(), 2);
    // The second confirmation is not answered No, as the final success message shows. Deleting row
    // 1 leaves only 查经, and the grid keeps a header plus one row.
    click(mainWindow(), "超级按钮3");
    EXPECT_EQ(user.texts(), QStringList({"你真的确定要删除此条记录吗?",
                                         "你真的确定要删除此条记录吗?", "删除数据成功！"}));
    EXPECT_EQ(meetings(), QStringList{"查经 19:00|星期五"});
    EXPECT_EQ(grid().rowCount(), 2);
}

// While the window is open another program writes the plan; then the user
// modifies or deletes the meeting 乙 the grid shows. The meeting acted on is
// that one, found by its key and what the row shows, or the action is
// refused with nothing written and the grid shows the plan as it is now.
TEST_F(WeeklyPlanTest, ModifyAndDeleteActOnTheMeetingShownOrAreRefused) {
    // Each case lists the statements another connection runs after the window has loaded, and
    // whether the action on 乙 must be refused. Deleting 甲 or appending 丁 leaves 乙 findable.
    // Deleting or changing 乙 must be refused. The "initialised" case clears sqlite_sequence, so
    // the three new rows are numbered 1 to 3 again and 新二 takes 乙's number 2.
    const hv::test::WriteElsewhere cases[] = {
        {"a meeting above deleted",
         {"delete from 事工安排_每周聚会 where 聚会名称、时间 = '甲'"},
         false},
        {"rows appended, as a restore does",
         {"insert into 事工安排_每周聚会 (聚会名称、时间, 星期五) values ('丁', '√')"},
         false},
        {"deleted", {"delete from 事工安排_每周聚会 where 聚会名称、时间 = '乙'"}, true},
        {"changed",
         {"update 事工安排_每周聚会 set 星期二 = '√' where 聚会名称、时间 = '乙'"},
         true},
        {"initialised",
         {"delete from 事工安排_每周聚会",
          "delete from sqlite_sequence where name = '事工安排_每周聚会'",
          "insert into 事工安排_每周聚会 (聚会名称、时间) values ('新一'), ('新二'), ('新三')"},
         true},
    };
    for (const auto& c : cases) {
        // Each case runs once for 修改 and once for 删除, each time from a freshly filled table and a
        // newly opened window.
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.name).arg(deleting).toStdString());
            ASSERT_TRUE(db().execute("delete from 事工安排_每周聚会"));
            store("甲", "星期日");
            store("乙", "星期一");
            store("丙", "星期三");
            ASSERT_NE(openModule(), nullptr);
            // Row 2 is 乙, the second stored meeting; selecting it loads 乙 into the inputs, as the
            // assertion confirms.
            grid().setCurrentRow(2);
            ASSERT_EQ(input("编辑框_聚会名称"), QStringLiteral("乙"));
            hv::test::OtherProgram(databasePath(), password()).executeAll(c.statements);
            // The expected list is taken after the other program has written, so it is the plan as
            // it is now; it is then adjusted only when the action should succeed.
            QStringList expected = meetings();
            user.clear();
            if (deleting) {
                click(mainWindow(), "超级按钮3");
            } else {
                enter("乙改", "星期四", "晚上");
                click(mainWindow(), "超级按钮2");
            }
            if (c.refused) {
                EXPECT_EQ(user.texts().last(),
                          QStringLiteral("此记录已被删除或修改，请刷新后再试！"));
            } else if (deleting) {
                expected.removeOne(QStringLiteral("乙|星期一"));
            } else {
                // indexOf finds 乙's line, and replace swaps it for the text and weekday that enter
                // typed.
                expected.replace(static_cast<int>(expected.indexOf(QStringLiteral("乙|星期一"))),
                                 QStringLiteral("乙改 晚上|星期四"));
            }
            EXPECT_EQ(meetings(), expected);
            // The grid must show a header plus one row per stored meeting whether the action
            // succeeded or was refused, so a refusal must also reload the grid.
            EXPECT_EQ(grid().rowCount(), expected.size() + 1);
            // Closing the module makes the next pass open a new window on the refilled table.
            closeModule();
        }
    }
}

TEST_F(WeeklyPlanTest, HeaderRowOrNoRowAndEmptyInputsChangeNothing) {
    store("祷告会 19:30", "星期三");
    ASSERT_NE(openModule(), nullptr);
    enter("查经", "星期五", "19:00");
    // Row -1 means no current row and row 0 is the header. Both must make 修改 and 删除 ask for a
    // choice.
    for (int row : {-1, 0}) {
        SCOPED_TRACE(row);
        user.clear();
        grid().setCurrentRow(row);
        click(mainWindow(), "超级按钮2");
        click(mainWindow(), "超级按钮3");
        EXPECT_EQ(user.texts(),
                  QStringList({QStringLiteral("请选择要修改的数据！"), "请选择要删除的数据！"}));
        // The second box, the one for 删除, carries the Stop icon.
        EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    }
    user.clear();
    // Each pass empties one of the two text inputs before 添加. Both attempts are refused with the
    // same message, and the table keeps its single meeting.
    for (const char* empty : {"编辑框_聚会名称", "编辑框_时间"}) {
        enter("查经", "星期五", "19:00");
        type(mainWindow(), empty, "");
        click(mainWindow(), "超级按钮1");
    }
    EXPECT_EQ(user.texts(),
              QStringList(
                  {QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！"),
                   QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！")}));
    EXPECT_EQ(meetings(), QStringList{"祷告会 19:30|星期三"});
}

// After every stored change no meeting is current and the inputs are
// empty: a 修改 that follows acts on no meeting the user did not choose.
TEST_F(WeeklyPlanTest, AfterAChangeNoMeetingIsCurrentAndTheInputsAreEmpty) {
    store("主日 崇拜", "星期日");
    store("查经 19:00", "星期五");
    ASSERT_NE(openModule(), nullptr);
    // Giving the grid focus alone must not make the header or any meeting the current row.
    focus(&grid());
    EXPECT_EQ(grid().currentRow(), -1);  // the focus makes no meeting current
    // Clicks the centre of the row's name cell in the viewport, as a mouse would, instead of
    // setting the current row directly.
    const auto clickRow = [this](int row) {
        mouseClick(grid().viewport(), grid().visualItemRect(grid().item(row, 1)).center());
    };
    const auto expectNothingChosen = [this] {
        EXPECT_EQ(grid().currentRow(), -1);
        for (const char* control : {"编辑框_聚会名称", "组合框_星期", "编辑框_时间"}) {
            EXPECT_EQ(input(control), QString()) << control;
        }
    };
    // Trace of the three changes: 添加 stores 祷告会 20:00, 修改 saves row 2 (查经) with its loaded values
    // unchanged, and 删除 removes row 1 (主日 崇拜). That leaves 查经 and 祷告会 in that order.
    const struct {
        const char* button;
        int row;  // the row chosen first, 0 for none
        QString said;
    } changes[] = {
        {"超级按钮1", 0, QStringLiteral("添加数据成功！")},
        {"超级按钮2", 2, QStringLiteral("修改数据成功！")},
        {"超级按钮3", 1, "删除数据成功！"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.button);
        // For 修改 and 删除 a row is clicked first; for 添加 the inputs are filled instead, with no row
        // current.
        if (change.row > 0) {
            clickRow(change.row);
            ASSERT_EQ(grid().currentRow(), change.row);
        } else {
            enter("祷告会", "星期三", "20:00");
        }
        user.clear();
        click(mainWindow(), change.button);
        EXPECT_EQ(user.texts().last(), change.said);
        expectNothingChosen();
    }
    EXPECT_EQ(meetings(), QStringList({"查经 19:00|星期五", "祷告会 20:00|星期三"}));

    // 修改 now has no meeting to act on.
    enter("主日", "星期日", "崇拜");
    user.clear();
    click(mainWindow(), "超级按钮2");
    click(mainWindow(), "超级按钮3");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("请选择要修改的数据！"), "请选择要删除的数据！"}));
    EXPECT_EQ(meetings(), QStringList({"查经 19:00|星期五", "祷告会 20:00|星期三"}));
}

// The inputs stand below the group's caption, and the time box shows a
// morning's meeting time whole.
TEST_F(WeeklyPlanTest, InputsStandClearOfTheCaptionAndShowATimeWhole) {
    QWidget* window = openModule();
    ASSERT_NE(window, nullptr);
    auto* group = window->findChild<QGroupBox*>("分组框1");
    // The caption height is taken as the line height of the group's font; the top of each direct
    // child must lie below it.
    const int caption = group->fontMetrics().height();
    for (const QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_GT(control->y(), caption)
            << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
    // A morning time span typed into the time box must leave textOverflows reporting no control.
    type(window, "编辑框_时间", QStringLiteral("上午9:00-11:30"));
    EXPECT_TRUE(hv::forms::textOverflows(window).isEmpty());
}

TEST_F(WeeklyPlanTest, ReportListsTheMeetingsByNumberWithTheChurchLine) {
    // The numbers are stored as 5 and then 2, so stored order puts 乙会 first. The report must still
    // list 甲会 (number 2) before 乙会.
    ASSERT_TRUE(
        db().execute("insert into 事工安排_每周聚会 (编号, 聚会名称、时间, 星期日) values (5, "
                     "'乙会 8:00', '√')"));
    ASSERT_TRUE(
        db().execute("insert into 事工安排_每周聚会 (编号, 聚会名称、时间, 星期二) values (2, "
                     "'甲会 9:00', '√')"));
    ASSERT_NE(openModule(), nullptr);
    hv::test::PrintedReports printed;
    click(mainWindow(), "超级按钮4");
    // Exactly one report is printed by 超级按钮4, and its text is searched for the title, the church
    // line and the order.
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& text = printed.texts[0];
    EXPECT_TRUE(text.contains("每周聚会事工安排"));
    EXPECT_TRUE(text.contains("教会名称：本地教会"));
    EXPECT_LT(text.indexOf("甲会"), text.indexOf("乙会"));
}

}  // namespace
