// The Sunday preaching plan: what it adds to the frame (its pickers from
// two rosters, the communion mark, its search and its period report).

#include <gtest/gtest.h>
#include <QComboBox>

#include "runtime/forms/form_builder.h"
#include "tests/support/module_fixture.h"
#include "tests/support/printed_reports.h"

namespace {

using hv::forms::MessageIcon;

// The four people combo boxes. The last four characters of each name, such as "上午主礼", are its
// role.
const QStringList kPeople = {"组合框_上午主礼", "组合框_上午证道", "组合框_晚上主礼",
                             "组合框_晚上证道"};

class PreachingPlanTest : public hv::test::ModuleTest {
  public:
    PreachingPlanTest() : ModuleTest("mod_preachingplan.so") {}

    void addPerson(const char* roster, int number, const char* name) {
        // Only 编号 and 姓名 are written, as bound values. A failed ASSERT here returns from this
        // helper only.
        ASSERT_TRUE(db().execute(
            QStringLiteral("insert into ") + roster + QStringLiteral(" (编号, 姓名) values (?, ?)"),
            {number, QString::fromUtf8(name)}));
    }

    // A plan through the edit window: the date, the four people, the remark.
    static void fill(QDialog& window, const QString& date, const QString& who = "甲",
                     const QString& remark = "无") {
        // The date goes in through setControlText on the date box, not through type.
        hv::forms::setControlText(&window, "日期框1", date);
        for (const QString& combo : kPeople) {
            // Each combo box gets the person followed by its role. For example, "王" gives "王晚上证道"
            // for "组合框_晚上证道".
            type(&window, combo, who + combo.right(4));
        }
        type(&window, "编辑框_备注", remark);
    }

    void add(const QString& date, const QString& who = "甲") {
        inNextModal([&](QDialog& window) {
            fill(window, date, who);
            click(&window, "超级按钮1");
        });
        clickTool("增加");
    }

    // Selects the row and changes only the date, so any change in the mark comes from the date
    // alone.
    void modify(int row, const QString& date) {
        selectRow(row);
        inNextModal([&](QDialog& window) {
            hv::forms::setControlText(&window, "日期框1", date);
            click(&window, "超级按钮1");
        });
        clickTool("修改");
    }

    QStringList marks() {
        // Joins each stored date with its mark. coalesce turns a null mark into an empty text.
        return values("select 日期 || '|' || coalesce(是否圣餐, '') from 事工安排_主日事工");
    }
};

// Returns an empty list when the combo box does not exist.
QStringList items(const QWidget& window, const QString& combo) {
    QStringList texts;
    const auto* box = window.findChild<QComboBox*>(combo);
    for (int i = 0; box != nullptr && i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

TEST_F(PreachingPlanTest, PickersOfferThePreachersAndTheCommittee) {
    addPerson("人员管理_证道人员管理", 1, "王");
    addPerson("人员管理_证道人员管理", 2, "王");
    addPerson("人员管理_证道人员管理", 3, "李");
    addPerson("人员管理_堂委人员管理", 1, "张");
    ASSERT_NE(openModule(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("主日证道事工安排"));
    for (const char* tool : {"增加", "查找"}) {
        inNextModal([&](QDialog& window) {
            for (const QString& combo : kPeople) {
                const QStringList expected =
                    combo.endsWith("证道") ? QStringList({"王", "王", "李"}) : QStringList({"张"});
                EXPECT_EQ(items(window, combo), expected) << tool << combo.toStdString();
            }
        });
        clickTool(tool);
    }
}

TEST_F(PreachingPlanTest, CommunionMarkFollowsTheDateOnEverySave) {
    ASSERT_NE(openModule(), nullptr);
    // The 1st and the 7th get the mark. The 8th and the 29th do not.
    for (const char* date : {"2009-11-01", "2009-11-07", "2009-11-08", "2009-11-29"}) {
        add(date);
    }
    EXPECT_EQ(marks(), QStringList({"2009-11-01|√", "2009-11-07|√", "2009-11-08|", "2009-11-29|"}));
    modify(0, "2009-11-20");  // the mark goes with a date past the 7th
    // Moving row 3 to 6 December gives it the mark.
    modify(3, "2009-12-06");
    EXPECT_EQ(marks(), QStringList({"2009-11-20|", "2009-11-07|√", "2009-11-08|", "2009-12-06|√"}));
    // The list shows the date as a date and the mark as stored.
    EXPECT_EQ(rows().value(3).mid(1, 2), QStringList({"2009年12月6日", "√"}));

    // Every person and the remark are required; nothing is written.
    user.clear();
    inNextModal([](QDialog& window) {
        // All four people are filled but the remark is empty, which is enough for a refusal.
        fill(window, "2009-11-01", "甲", "");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(
        user.texts(),
        QStringList{QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！")});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    // Still four rows, so the refused save wrote nothing.
    EXPECT_EQ(marks().size(), 4);
}

TEST_F(PreachingPlanTest, SearchesByThePeopleAndTheRemark) {
    ASSERT_NE(openModule(), nullptr);
    add("2009-11-01", "王");
    add("2009-11-08", "李");
    ASSERT_TRUE(
        db().execute("update 事工安排_主日事工 set 备注 = '洗礼' where 日期 = '2009-11-08'"));
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("主日证道事工信息查找"));
        // Unfiltered, the date column is shown in Chinese form. The filtered rows below show it as
        // stored.
        EXPECT_EQ(column(1, &window), QStringList({"2009年11月1日", "2009年11月8日"}));
        // "王" matches part of the stored "王晚上证道".
        type(&window, "组合框_晚上证道", "王");
        EXPECT_EQ(column(1, &window), QStringList({"2009-11-01"}));
        type(&window, "组合框_晚上证道", "");
        type(&window, "编辑框_备注", "洗");
        EXPECT_EQ(column(1, &window), QStringList({"2009-11-08"}));
    });
    clickTool("查找");
}

TEST_F(PreachingPlanTest, PrintsTheChosenMonthWithSubtitleAndChurchLine) {
    ASSERT_NE(openModule(), nullptr);
    add("2009-10-25", "赵");
    add("2009-11-01", "王");
    add("2009-11-29", "李");
    hv::test::PrintedReports printed;
    inNextModal([](QDialog& window) {
        auto* types = window.findChild<QComboBox*>("组合框_报表类型");
        types->setCurrentIndex(types->findText("按月份生成"));
        // The October record, by "赵", falls outside the chosen month and must not appear in the
        // report.
        type(&window, "组合框_报表年份", "2009年");
        auto* range = window.findChild<QComboBox*>("组合框_时间范围");
        range->setCurrentIndex(range->findText("11月"));
        click(&window, "超级按钮1");
    });
    clickTool("打印");
    ASSERT_EQ(printed.texts.size(), 1);
    const QString& text = printed.texts[0];
    for (const char* shown : {"主日证道事工安排", "2009年11月", "教会名称：本地教会",
                              "2009年11月1日", "王上午证道", "李晚上主礼", "2009年11月29日"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains("赵"));
}

}  // namespace
