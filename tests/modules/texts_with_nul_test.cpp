// A NUL inside a typed or pasted text is a character like any other on its
// way from an input through a record set into the database and back into the
// windows: nothing after it is lost. Each case enters such texts in one
// window and reads what is stored and what the window shows afterwards.

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <ostream>

#include "runtime/forms/form_builder.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/report_list.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::test::ModuleTest;

// A cut at the NUL would leave "甲" alone.
const QString kName = QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙");
const QString kTime = QStringLiteral("晚") + QChar(u'\0') + QStringLiteral("上");

struct NulCase {
    const char* name;
    const char* library;
    // Enters the texts and stores them; gives what the window shows then.
    std::function<QStringList(ModuleTest&)> enter;
    QStringList queries;  // each gives stored texts, in turn
    QStringList stored;
    QStringList shown;
    QStringList said;
};

void PrintTo(const NulCase& c, std::ostream* out) {
    *out << c.name;
}

class TextsWithNulTest : public ModuleTest, public ::testing::WithParamInterface<NulCase> {
  public:
    TextsWithNulTest() : ModuleTest(GetParam().library) {}
};

// The dictionary window with 性别 chosen.
QListWidget& chooseGender(QWidget* window) {
    auto* dictionaries = window->findChild<hv::forms::ReportList*>("超级列表框_参数管理");
    for (int row = 0; row < dictionaries->rowCount(); ++row) {
        if (dictionaries->cell(row, 0) == QStringLiteral("性别")) {
            dictionaries->selectRow(row);
        }
    }
    return *window->findChild<QListWidget*>("列表框1");
}

QStringList entriesOf(const QListWidget& entries) {
    QStringList texts;
    for (int i = 0; i < entries.count(); ++i) {
        texts << entries.item(i)->text();
    }
    return texts;
}

QStringList addDictionaryEntry(ModuleTest& test) {
    QListWidget& entries = chooseGender(test.mainWindow());
    // Pasted, as a NUL mostly comes.
    QApplication::clipboard()->setText(kName);
    test.mainWindow()->findChild<QLineEdit*>("编辑框_增加")->paste();
    ModuleTest::click(test.mainWindow(), "超级按钮1");
    return entriesOf(entries);
}

QStringList modifyDictionaryEntry(ModuleTest& test) {
    QListWidget& entries = chooseGender(test.mainWindow());
    entries.setCurrentRow(1);
    ModuleTest::type(test.mainWindow(), "编辑框_修改", kName);
    ModuleTest::click(test.mainWindow(), "超级按钮2");
    // Chosen again, the entry comes back into the box whole.
    entries.setCurrentRow(1);
    return entriesOf(entries) << hv::forms::controlText(test.mainWindow(), "编辑框_修改");
}

QStringList addWeeklyMeeting(ModuleTest& test) {
    QWidget* window = test.mainWindow();
    ModuleTest::type(window, "编辑框_聚会名称", kName);
    auto* weekday = window->findChild<QComboBox*>("组合框_星期");
    weekday->setCurrentIndex(weekday->findText("星期三"));
    ModuleTest::type(window, "编辑框_时间", kTime);
    ModuleTest::click(window, "超级按钮1");
    auto* grid = window->findChild<hv::forms::Grid*>("高级表格1");
    const QString cell = grid->text(1, 1);
    // The row loads the inputs with the name and the time as entered.
    grid->setCurrentRow(1);
    return {cell, hv::forms::controlText(window, "编辑框_聚会名称"),
            hv::forms::controlText(window, "编辑框_时间")};
}

// An entry of the dictionary offered by a record module's picker, and a
// typed name, saved by its edit window.
QStringList addBeliever(ModuleTest& test) {
    EXPECT_TRUE(test.db().execute("insert into 字典_性别 values (?)", {kTime}));
    QStringList offered;
    test.inNextModal([&](QDialog& window) {
        offered = ModuleTest::comboItems(window, "组合框_性别");
        ModuleTest::type(&window, "编辑框_姓名", kName);
        for (const char* control :
             {"编辑框_年龄", "编辑框_联系电话", "编辑框_家庭住址", "组合框_婚姻情况", "组合框_籍贯",
              "组合框_学历", "组合框_职业", "组合框_受洗情况", "编辑框_受洗时间", "组合框_职务",
              "组合框_侍奉类别"}) {
            ModuleTest::type(&window, QString::fromUtf8(control), QStringLiteral("无"));
        }
        auto* gender = window.findChild<QComboBox*>("组合框_性别");
        gender->setCurrentIndex(gender->findText(kTime));
        ModuleTest::click(&window, "超级按钮1");
    });
    test.clickTool("增加");
    const QStringList captions = test.captions();
    const QStringList row = test.rows().value(0);
    return offered << row.value(static_cast<int>(captions.indexOf("姓名")))
                   << row.value(static_cast<int>(captions.indexOf("性别")));
}

// A search text with a NUL: the database's LIKE would stop at the NUL and
// find "甲丙" too, so the find window says so and lists nothing.
QStringList searchBelievers(ModuleTest& test) {
    for (const QString& name : {QStringLiteral("甲丙"), kName}) {
        EXPECT_TRUE(test.db().execute(
            "insert into 人员管理_信徒人员管理 (编号, 姓名) values ((select count(*) + 1 from "
            "人员管理_信徒人员管理), ?)",
            {name}));
    }
    test.clickTool("恢复显示");
    QStringList found;
    test.inNextModal([&](QDialog& window) {
        ModuleTest::type(&window, "编辑框_姓名", kName);
        found = test.column(1, &window);
    });
    test.clickTool("查找");
    return found;
}

TEST_P(TextsWithNulTest, AreStoredAndShownWhole) {
    const NulCase& c = GetParam();
    ASSERT_NE(openModule(), nullptr);
    const QStringList shown = c.enter(*this);
    QStringList stored;
    for (const QString& query : c.queries) {
        stored << values(query);
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(user.texts(), c.said);
}

INSTANTIATE_TEST_SUITE_P(Windows, TextsWithNulTest,
                         ::testing::Values(NulCase{"DictionaryAdd",
                                                   "mod_dictionary.so",
                                                   addDictionaryEntry,
                                                   {"select 性别 from 字典_性别"},
                                                   {"男", "女", kName},
                                                   {"男", "女", kName},
                                                   {"增加成功！"}},
                                           NulCase{"DictionaryModify",
                                                   "mod_dictionary.so",
                                                   modifyDictionaryEntry,
                                                   {"select 性别 from 字典_性别"},
                                                   {"男", kName},
                                                   {"男", kName, kName},
                                                   {"修改成功！"}},
                                           NulCase{"WeeklyPlan",
                                                   "mod_weeklyplan.so",
                                                   addWeeklyMeeting,
                                                   {"select 聚会名称、时间 from 事工安排_每周聚会",
                                                    "select 星期三 from 事工安排_每周聚会"},
                                                   {kName + " " + kTime, "√"},
                                                   {kName + " " + kTime, kName, kTime},
                                                   {QStringLiteral("添加数据成功！")}},
                                           NulCase{"MembersWithADictionaryEntry",
                                                   "mod_members.so",
                                                   addBeliever,
                                                   {"select 姓名 from 人员管理_信徒人员管理",
                                                    "select 性别 from 人员管理_信徒人员管理"},
                                                   {kName, kTime},
                                                   {"男", "女", kTime, kName, kTime},
                                                   {QStringLiteral("添加数据成功！")}},
                                           NulCase{"SearchIsRefused",
                                                   "mod_members.so",
                                                   searchBelievers,
                                                   {"select 姓名 from 人员管理_信徒人员管理"},
                                                   {"甲丙", kName},
                                                   {},
                                                   {"查找内容不能含有空字符！"}}),
                         [](const ::testing::TestParamInfo<NulCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
