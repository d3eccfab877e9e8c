/*
 * Drives the dictionary module's window through its own widgets and checks both the table rows and
 * what the window shows. DictionaryTest finds the dictionary list and the entry list by object
 * name and reads them back as string lists; choose() and chooseEntry() select by text, and press()
 * can type into a box before clicking a button. Each test seeds or alters tables with
 * db().execute(), opens the module, acts, and compares rows read with values() against the lists
 * and against the message boxes that user records and answers.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QToolTip>

#include "runtime/data/catalog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// The dictionary tables the seeded database holds, oldest first; the first test reverses this
// because the list puts the newest table on top.
const QStringList kDictionaries = {"性别", "职务",     "婚姻情况", "籍贯",     "学历",
                                   "职业", "侍奉类别", "侍奉岗位", "受洗情况", "图书分类",
                                   "年份", "出纳",     "存款帐号", "存款银行", "支出分类",
                                   "审核", "收入来源", "聚会时间"};

class DictionaryTest : public ModuleTest {
  public:
    // Names the module library; nothing is shown until a test calls openModule().
    DictionaryTest() : ModuleTest("mod_dictionary.so") {}

    // Looked up on every call, so it needs the module window open and holding a list of this name,
    // because the found pointer is dereferenced directly.
    hv::forms::ReportList& dictionaries() const {
        return *mainWindow()->findChild<hv::forms::ReportList*>("超级列表框_参数管理");
    }
    QListWidget& entries() const { return *mainWindow()->findChild<QListWidget*>("列表框1"); }

    // Rereads column 0 of every row on each call, so it reflects any refresh the module made since
    // the last read.
    QStringList listed() const {
        QStringList names;
        for (int r = 0; r < dictionaries().rowCount(); ++r) {
            names << dictionaries().cell(r, 0);
        }
        return names;
    }
    QStringList shown() const {
        QStringList texts;
        for (int i = 0; i < entries().count(); ++i) {
            texts << entries().item(i)->text();
        }
        return texts;
    }
    // A name that is not listed gives index -1, which is passed to selectRow unchanged.
    void choose(const QString& dictionary) {
        dictionaries().selectRow(static_cast<int>(listed().indexOf(dictionary)));
    }
    // Same lookup as choose(): an entry not shown gives row -1.
    void chooseEntry(const QString& entry) {
        entries().setCurrentRow(static_cast<int>(shown().indexOf(entry)));
    }
    // Typing comes before the click so the button reads the new text; with no box only the click
    // happens, and an empty text still types and so empties the box.
    void press(const char* button, const char* box = nullptr, const QString& text = QString()) {
        if (box != nullptr) {
            type(mainWindow(), QString::fromUtf8(box), text);
        }
        click(mainWindow(), QString::fromUtf8(button));
    }
};

TEST_F(DictionaryTest, ListsEveryDictionaryAndNothingElse) {
    // An extra table that is not a 字典_ table, created before the module opens, so it is the newest
    // table.
    ASSERT_TRUE(db().execute("create table 我的字典 (名称 text)"));
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("数据字典"));
    // Each table goes on top of the list: the newest first.
    QStringList expected = kDictionaries;
    std::reverse(expected.begin(), expected.end());
    // That table heads the list under its column name 名称.
    expected.prepend(QStringLiteral("名称"));
    EXPECT_EQ(listed(), expected);
    choose("名称");  // named otherwise than 字典_<field>: listed, without entries
    EXPECT_EQ(shown(), QStringList());
    choose("性别");
    EXPECT_EQ(shown(), QStringList({"男", "女"}));
    // The group box title follows the chosen dictionary.
    EXPECT_EQ(mainWindow()->findChild<QGroupBox*>("分组框2")->title(),
              QStringLiteral("字典：性别"));

    QStringList tables;
    // A call given "wrong" as its second argument must fail and must add no names to the out list.
    EXPECT_FALSE(hv::data::数据库_取表名列表(databasePath(), QStringLiteral("wrong"), &tables));
    EXPECT_TRUE(tables.isEmpty());
}

// Rows with empty text are hidden, so list rows no longer line up with table rows: here 女 is list
// row 1 but table row 3, and a modify or delete must still reach table row 3.
TEST_F(DictionaryTest, EachListedEntryStaysTiedToItsRecord) {
    ASSERT_TRUE(db().execute("delete from 字典_性别"));
    ASSERT_TRUE(db().execute("insert into 字典_性别 values ('男'), (''), ('女'), (''), ('不详')"));
    ASSERT_NE(openModule(), nullptr);
    choose("性别");
    EXPECT_EQ(shown(), QStringList({"男", "女", "不详"}));

    chooseEntry("女");
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_修改"), QStringLiteral("女"));
    // 女 becomes 女士 in its own record.
    press("超级按钮2", "编辑框_修改", "女士");
    chooseEntry("不详");
    // Only the next confirmation is answered No; the second press below is confirmed and deletes
    // 不详.
    user.answer(MessageAnswer::No);
    press("超级按钮3");  // answered No: nothing changes
    press("超级按钮3");
    press("超级按钮1", "编辑框_增加", "男");  // repeats are allowed
    // Empty rows stay where they were, the modified record keeps its place, and the added 男 goes
    // at the end.
    EXPECT_EQ(values("select 性别 from 字典_性别"), QStringList({"男", "", "女士", "", "男"}));
    EXPECT_EQ(shown(), QStringList({"男", "女士", "男"}));
    EXPECT_EQ(user.texts(), QStringList({"修改成功！", "你确定要删除这条记录吗？",
                                         "你确定要删除这条记录吗？", "删除成功！", "增加成功！"}));
    // Box 1 is the first delete question; box 4 is the add report.
    EXPECT_EQ(user.boxes()[1].title, QStringLiteral("删除提示"));
    EXPECT_EQ(user.boxes()[4].icon, MessageIcon::Information);
    // A successful add empties the add box.
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_增加"), QString());
}

// While the window is open another program writes the dictionary; then the
// user modifies or deletes the entry 农民 the list shows. The entry acted on
// is that one, found by its key and its text, or the action is refused with
// nothing written and the list shows the entries as they are now.
TEST_F(DictionaryTest, ModifyAndDeleteActOnTheEntryShownOrAreRefused) {
    // Each case gives a name, the statements another connection runs, and whether the action must
    // be refused. With rows 无, 工人 and 农民 taking rowids 1 to 3, deleting 农民 and inserting 新来的 gives
    // the new row rowid 3 again in SQLite, so the key still matches while the text does not.
    const hv::test::WriteElsewhere cases[] = {
        {"an entry above deleted", {"delete from 字典_职业 where 职业 = '无'"}, false},
        {"rows appended, as a restore does", {"insert into 字典_职业 values ('渔夫')"}, false},
        {"deleted", {"delete from 字典_职业 where 职业 = '农民'"}, true},
        {"changed", {"update 字典_职业 set 职业 = '农夫' where 职业 = '农民'"}, true},
        {"rowid reused",
         {"delete from 字典_职业 where 职业 = '农民'", "insert into 字典_职业 values ('新来的')"},
         true},
        {"initialised",
         {"delete from 字典_职业", "insert into 字典_职业 values ('甲'), ('乙'), ('丙')"},
         true},
    };
    for (const auto& c : cases) {
        // Every case runs twice, first modifying and then deleting.
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.name).arg(deleting).toStdString());
            // Reseeded each round because the previous round changed the table.
            ASSERT_TRUE(db().execute("delete from 字典_职业"));
            ASSERT_TRUE(db().execute("insert into 字典_职业 values ('无'), ('工人'), ('农民')"));
            ASSERT_NE(openModule(), nullptr);
            choose("职业");
            chooseEntry("农民");
            hv::test::OtherProgram(databasePath(), password()).executeAll(c.statements);
            // Read after the outside write, so it holds the rows the module should find when it
            // acts.
            QStringList expected = values("select 职业 from 字典_职业");
            // Cleared so that last() below is the message from this action only.
            user.clear();
            if (deleting) {
                press("超级按钮3");
            } else {
                press("超级按钮2", "编辑框_修改", "农民改");
            }
            // A refused action writes nothing, so expected stays the current table, and the list
            // must still be refreshed to match it.
            if (c.refused) {
                EXPECT_EQ(user.texts().last(),
                          QStringLiteral("此记录已被删除或修改，请刷新后再试！"));
            } else if (deleting) {
                expected.removeOne("农民");
            } else {
                // 农民 is still present here because only refused cases remove or change it.
                expected.replace(static_cast<int>(expected.indexOf("农民")), "农民改");
            }
            EXPECT_EQ(values("select 职业 from 字典_职业"), expected);
            EXPECT_EQ(shown(), expected);
            // Closed so the next round opens a fresh window with a fresh list.
            closeModule();
        }
    }
}

// An empty box adds an empty entry and empties a chosen one; neither is
// listed, and the entries listed stay tied to their records.
TEST_F(DictionaryTest, EmptyInputAddsAnEmptyEntryOrEmptiesOneAndFailedWritesAreReported) {
    ASSERT_NE(openModule(), nullptr);
    choose("职务");
    const QStringList before = values("select 职务 from 字典_职务");
    ASSERT_GE(before.size(), 2);
    // An empty add appends an empty row that is not listed.
    press("超级按钮1", "编辑框_增加", "");
    chooseEntry(before[0]);
    // Emptying before[0] keeps its row and hides it. With rows [A, B, C] the table becomes ["", B,
    // C, ""] and the list shows [B, C].
    press("超级按钮2", "编辑框_修改", "");
    EXPECT_EQ(user.texts(), QStringList({"增加成功！", "修改成功！"}));
    EXPECT_EQ(values("select 职务 from 字典_职务"),
              QStringList{""} + before.mid(1) + QStringList{""});
    EXPECT_EQ(shown(), before.mid(1));
    // before[1] is now list row 0, yet the edit must land on table row 1.
    chooseEntry(before[1]);
    press("超级按钮2", "编辑框_修改", "改");
    EXPECT_EQ(values("select 职务 from 字典_职务").value(1), QStringLiteral("改"));

    user.clear();
    // With the table gone the next add fails, reported with a Stop icon.
    ASSERT_TRUE(db().execute("drop table 字典_职务"));
    press("超级按钮1", "编辑框_增加", "长老");
    EXPECT_EQ(user.texts(), QStringList{"增加失败！"});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
}

// The list takes the focus before any row is chosen: a current row without a
// selection chooses no dictionary, and the buttons then change nothing.
TEST_F(DictionaryTest, FocusWithoutAChoiceChoosesNothing) {
    ASSERT_NE(openModule(), nullptr);
    // Focus gives the list a current row without a selection.
    focus(&dictionaries());
    EXPECT_EQ(dictionaries().selectedRow(), -1);
    EXPECT_EQ(shown(), QStringList());
    const QStringList before = values("select 性别 from 字典_性别");
    // None of these presses may write or show a message while no dictionary is chosen.
    press("超级按钮1", "编辑框_增加", "其他");
    press("超级按钮2", "编辑框_修改", "其他");
    press("超级按钮3");
    EXPECT_EQ(user.texts(), QStringList());
    EXPECT_EQ(values("select 性别 from 字典_性别"), before);

    // The same for the entries: the first becomes current, none is chosen.
    choose("性别");
    // Emptied first, so any text found after focusing would have come from the module.
    type(mainWindow(), "编辑框_修改", "");
    focus(&entries());
    ASSERT_NE(entries().currentItem(), nullptr);
    EXPECT_TRUE(entries().selectedItems().isEmpty());
    // Focus alone does not copy the current entry into the modify box.
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_修改"), QString());
    press("超级按钮2", "编辑框_修改", "其他");
    press("超级按钮3");
    EXPECT_EQ(user.texts(), QStringList());
    EXPECT_EQ(values("select 性别 from 字典_性别"), before);
}

TEST_F(DictionaryTest, AddedValuesReachThePickers) {
    ASSERT_NE(openModule(), nullptr);
    choose("性别");
    press("超级按钮1", "编辑框_增加", "其他");
    // Closes the dictionary window before another module is opened.
    mainWindow()->close();

    QStringList offered;
    ASSERT_NE(openModule("mod_members.so"), nullptr);
    // Registered before the click because the dialog it catches is modal; the handler reads the
    // picker while the dialog is open.
    inNextModal([&](QDialog& window) {
        auto* combo = window.findChild<QComboBox*>("组合框_性别");
        for (int i = 0; i < combo->count(); ++i) {
            offered << combo->itemText(i);
        }
    });
    clickTool("增加");
    // The picker offers the table rows in order, with the new value last.
    EXPECT_EQ(offered, QStringList({"男", "女", "其他"}));
}

// An entry wider than the list ends in "…" within the list's width, nothing
// scrolls sideways, and a pointer resting on it shows the whole text; a
// short entry shows whole and has no tooltip.
TEST_F(DictionaryTest, ALongEntryEndsInAnEllipsisAndShowsWholeOnHover) {
    const QString longName = QStringLiteral("中国工商银行杭州市西湖区文三路支行");
    ASSERT_TRUE(db().execute("delete from 字典_存款银行"));
    insertRow("字典_存款银行", {longName});
    insertRow("字典_存款银行", {QStringLiteral("中国银行")});
    ASSERT_NE(openModule(), nullptr);
    choose("存款银行");
    ASSERT_EQ(shown(), QStringList({longName, "中国银行"}));
    // Layout is done from the event loop, so item rectangles and scroll ranges are valid only
    // after this.
    QApplication::processEvents();  // the list lays its items out

    QListWidget& list = entries();
    // The viewport width is the room every item rectangle must fit in.
    const int room = list.viewport()->width();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
    const struct {
        int row;
        bool cut;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& [row, cut] : cases) {
        const QRect place = list.visualItemRect(list.item(row));
        EXPECT_LE(place.right(), room - 1) << row;
        // An item counts as cut when its full text is wider than its rectangle.
        EXPECT_EQ(list.fontMetrics().horizontalAdvance(list.item(row)->text()) > place.width(), cut)
            << row;
        // Posts a tooltip request at the item's centre; the next processEvents delivers it.
        QApplication::postEvent(list.viewport(),
                                new QHelpEvent(QEvent::ToolTip, place.center(),
                                               list.viewport()->mapToGlobal(place.center())));
        QApplication::processEvents();
        // A tooltip with the full text is expected only for a cut item; otherwise none is shown.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(),
                  cut ? list.item(row)->text() : QString())
            << row;
    }
}

}  // namespace
