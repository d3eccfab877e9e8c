// The fellowship-group and ministry record modules: what each adds to the
// frame (its windows, save, modify-load, find criteria, pickers, template).

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "runtime/data/record_set.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "tests/support/module_fixture.h"
#include "tests/support/printed_reports.h"

namespace {

using hv::forms::MessageIcon;
using hv::test::ModuleTest;

// A table whose field at a position offers its values to a picker.
struct Source {
    // Name of the table that sourceValues reads whole, in stored order.
    const char* table;
    // Zero-based column passed to records.text. The rosters below use 1 and the dictionaries use
    // 0.
    int field;
};
// The three roster sources. PickersOfferTheirSourcesInOrder writes rows into these tables through
// addPerson, so their values are known when the pickers are checked.
const Source kCommittee = {"人员管理_堂委人员管理", 1};
const Source kChoir = {"人员管理_诗班人员管理", 1};
const Source kPreachers = {"人员管理_证道人员管理", 1};
const Source kSex = {"字典_性别", 0};
const Source kMarriage = {"字典_婚姻情况", 0};
const Source kBaptism = {"字典_受洗情况", 0};

// A combo box: its fixed items, then its sources' values in order.
struct Pick {
    // Object name that expectPickers looks up with findChild on the window.
    const char* control;
    // Values are concatenated in list order. When the list is empty, the combo box must offer only
    // its fixed items, which for the group modules means nothing at all.
    QList<Source> sources;
    // Items expected ahead of any source value. Defaults to none.
    QStringList fixed = {};
};

// One parameter of MinistryTest. Every TEST_P runs once for each entry of kMinistries and loads
// the library named here.
struct Ministry {
    const char* library;
    // Compared, together with the title, against the first two lines of versionText.
    const char* number;
    const char* title;  // module name, main window and report title
    const char* table;
    QStringList controls;  // the edit window's inputs, in table order
    // One expected width per control, in the same order. They are checked after passing through
    // listedWidths.
    QList<int> widths;
    int dateColumn;  // a date typed as text, shown as a date; -1: none
    const char* addTitle;
    const char* modifyTitle;
    // Checked by expectDesignedSize on the add window. findSize is checked the same way on the
    // find window.
    QSize editSize;
    const char* findTitle;
    QSize findSize;
    QStringList criteria;  // the find window's inputs
    QList<Pick> pickers;   // every combo box of the edit window
    // Icon of the second message box after a delete, the success notice. The confirmation box
    // comes first.
    MessageIcon deleted;
};

// Names take the form kind_field. fieldOf keeps the part after the underscore, which gives both
// the column caption and the suffix of every stored test value.
const QStringList kMeetingControls = {
    "编辑框_编号",   "组合框_聚会点名称", "编辑框_成立日期",      "组合框_组长",
    "组合框_副组长", "组合框_聚会时间",   "编辑框_聚会点情况备注"};
const QStringList kCanteenControls = {"编辑框_编号", "组合框_食堂小组名称", "编辑框_成立日期",
                                      "组合框_组长", "组合框_副组长",       "编辑框_食堂小组成员"};
const QStringList kSundayControls = {
    "编辑框_编号",         "编辑框_日期",           "组合框_是否圣餐记念", "组合框_晨祷领会人",
    "编辑框_晨祷开始时间", "编辑框_晨祷结束时间",   "编辑框_参加晨祷人员", "组合框_早上教唱诗歌人",
    "编辑框_早上教唱诗歌", "组合框_早上弹琴",       "组合框_早上领会",     "组合框_早上证道",
    "组合框_早上结束祷告", "组合框_晚上教唱诗歌人", "编辑框_晚上教唱诗歌", "组合框_晚上弹琴",
    "组合框_晚上领会",     "组合框_晚上证道",       "组合框_晚上结束祷告"};
const QStringList kFuneralControls = {
    "编辑框_编号",        "编辑框_日期",     "编辑框_丧者姓名",     "组合框_性别",
    "编辑框_年龄",        "编辑框_联系电话", "编辑框_家庭住址",     "编辑框_家庭信仰情况",
    "组合框_婚姻情况",    "组合框_受洗情况", "编辑框_信主年数",     "组合框_丧事礼拜证道",
    "组合框_丧事领会",    "编辑框_丧事出席", "编辑框_丧事乐队出席", "编辑框_送殡出席",
    "编辑框_送殡乐队出席"};
const QStringList kVisitControls = {
    "编辑框_编号",     "编辑框_日期",     "编辑框_被探访人姓名", "组合框_性别",
    "编辑框_年龄",     "编辑框_家庭住址", "编辑框_家庭信仰情况", "组合框_婚姻情况",
    "组合框_受洗情况", "编辑框_探访原因", "编辑框_参加探访人员"};

// Takes the list by value, so the shared constant stays intact. removeAll drops every copy of the
// control.
QStringList without(QStringList controls, const QString& control) {
    controls.removeAll(control);
    return controls;
}

// Only the two group modules have a date column, at position 2. Their pickers list no sources, so
// they are expected to be empty. The meeting-point find window leaves out the meeting-time combo
// box, while every other module searches on all of its controls.
const Ministry kMinistries[] = {
    {"mod_meetingpoints.so",
     "014",
     "聚会点管理",
     "小组管理_聚会点",
     kMeetingControls,
     {60, 100, 100, 100, 100, 100, 220},
     2,
     "聚会点增加",
     "聚会点修改",
     QSize(520, 255),
     "聚会点信息查找",
     QSize(500, 350),
     without(kMeetingControls, "组合框_聚会时间"),
     {{"组合框_聚会点名称", {}},
      {"组合框_组长", {}},
      {"组合框_副组长", {}},
      {"组合框_聚会时间", {{"字典_聚会时间", 0}}}},
     MessageIcon::Information},
    {"mod_canteen.so",
     "015",
     "食堂小组管理",
     "小组管理_食堂",
     kCanteenControls,
     {70, 100, 100, 100, 100, 300},
     2,
     "食堂小组信息增加",
     "食堂小组信息修改",
     QSize(520, 250),
     "食堂小组信息查找",
     QSize(520, 410),
     kCanteenControls,
     {{"组合框_食堂小组名称", {}}, {"组合框_组长", {}}, {"组合框_副组长", {}}},
     MessageIcon::Question},
    {"mod_sundayservice.so",
     "011",
     "主日圣工管理",
     "圣工管理_主日圣工",
     kSundayControls,
     {40, 70, 85, 75, 85, 85, 85, 100, 100, 60, 60, 60, 85, 100, 85, 60, 60, 60, 85},
     -1,
     "主日圣工信息增加",
     "主日圣工信息修改",
     QSize(510, 350),
     "主日圣工信息查找",
     QSize(510, 500),
     kSundayControls,
     {{"组合框_是否圣餐记念", {}, {"是", "否"}},
      {"组合框_晨祷领会人", {kCommittee, kChoir}},
      {"组合框_早上教唱诗歌人", {kChoir}},
      {"组合框_早上弹琴", {kChoir}},
      {"组合框_早上领会", {kCommittee}},
      {"组合框_早上证道", {kPreachers}},
      {"组合框_早上结束祷告", {kCommittee, kChoir}},
      {"组合框_晚上教唱诗歌人", {kChoir}},
      {"组合框_晚上弹琴", {kChoir}},
      {"组合框_晚上领会", {kCommittee}},
      {"组合框_晚上证道", {kPreachers}},
      {"组合框_晚上结束祷告", {kCommittee, kChoir}}},
     MessageIcon::Information},
    {"mod_funerals.so",
     "012",
     "丧事圣工管理",
     "圣工管理_丧事圣工",
     kFuneralControls,
     {40, 70, 60, 40, 40, 85, 85, 90, 60, 60, 60, 90, 80, 120, 80, 80, 120},
     -1,
     "丧事圣工信息增加",
     "丧事圣工信息修改",
     QSize(485, 350),
     "丧事圣工信息查找",
     QSize(485, 480),
     kFuneralControls,
     {{"组合框_性别", {kSex}},
      {"组合框_婚姻情况", {kMarriage}},
      {"组合框_受洗情况", {kBaptism}},
      {"组合框_丧事礼拜证道", {kPreachers}},
      {"组合框_丧事领会", {kCommittee}}},
     MessageIcon::Question},
    {"mod_visitations.so",
     "013",
     "探访圣工管理",
     "圣工管理_探访圣工",
     kVisitControls,
     {40, 70, 90, 40, 40, 85, 85, 90, 60, 80, 100},
     -1,
     "探访圣工增加",
     "探访圣工修改",
     QSize(510, 338),
     "探访圣工信息查找",
     QSize(510, 420),
     kVisitControls,
     {{"组合框_性别", {kSex}}, {"组合框_婚姻情况", {kMarriage}}, {"组合框_受洗情况", {kBaptism}}},
     MessageIcon::Information},
};

// gtest uses this overload when it prints a failing parameter. It shows the library name rather
// than the bytes of the struct.
void PrintTo(const Ministry& ministry, std::ostream* out) {
    *out << ministry.library;
}

// Returns everything after the first underscore. For example, "组合框_早上教唱诗歌人" gives "早上教唱诗歌人".
QString fieldOf(const QString& control) {
    return control.section('_', 1);
}

// The names of a window's inputs, in the order of creation.
QStringList inputsOf(const QWidget& window) {
    QStringList names;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        // A QLineEdit whose parent is a QComboBox is an editable combo's own line edit. It is
        // skipped so each combo box is counted once.
        if ((qobject_cast<const QLineEdit*>(child) != nullptr &&
             qobject_cast<const QComboBox*>(child->parent()) == nullptr) ||
            qobject_cast<const QComboBox*>(child) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(child) != nullptr) {
            names << child->objectName();
        }
    }
    // Sorted so the result can be compared with sorted(controls), whatever order the widgets were
    // created in.
    names.sort();
    return names;
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

class MinistryTest : public ModuleTest, public ::testing::WithParamInterface<Ministry> {
  public:
    // gtest allows GetParam in the constructor of a TEST_P fixture, so each instance opens its own
    // module library.
    MinistryTest() : ModuleTest(GetParam().library) {}

    const Ministry& ministry() const { return GetParam(); }
    QString table() const { return QString::fromUtf8(ministry().table); }
    // A dateColumn of -1 matches no column, so modules without a date never take the date branch.
    bool isDate(int column) const { return column == ministry().dateColumn; }

    // What record `number` holds in the field of a control: the number, a
    // date of that year, or the prefix and the field's name.
    QString valueOf(int column, int number, const QString& prefix) const {
        // Example for the meeting points with number 7 and prefix "甲": column 0 gives "7", column
        // 2 gives "2007-03-01", and column 1 gives "甲聚会点名称".
        if (column == 0) {
            return QString::number(number);
        }
        if (isDate(column)) {
            return QStringLiteral("%1-03-01").arg(2000 + number);
        }
        return prefix + fieldOf(ministry().controls[column]);
    }

    // One text per control, in table order. This is also what record() must read back after a
    // save.
    QStringList expected(int number, const QString& prefix) const {
        QStringList texts;
        for (int j = 0; j < ministry().controls.size(); ++j) {
            texts << valueOf(j, number, prefix);
        }
        return texts;
    }

    void store(int number, const QString& prefix) {
        // The number is stored as an integer. The other fields come from expected with its first
        // entry, the number as text, dropped.
        QVariantList values = {number};
        for (const QString& value : expected(number, prefix).mid(1)) {
            values << value;
        }
        insertRow(table(), values);
    }

    // Texts of the row at a zero-based position, for comparison with expected().
    QStringList record(int position) { return recordTexts(table(), position); }

    // Reads every control through controlText, so edit boxes and combo boxes compare alike.
    static QStringList shown(const QWidget& window, const QStringList& controls) {
        QStringList texts;
        for (const QString& control : controls) {
            texts << hv::forms::controlText(&window, control);
        }
        return texts;
    }

    // Pairs texts[j] with controls[j]. texts must be no longer than controls.
    void typeAll(QWidget& window, const QStringList& texts) {
        for (int j = 0; j < texts.size(); ++j) {
            type(&window, ministry().controls[j], texts[j]);
        }
    }

    // A source's values in stored order.
    QStringList sourceValues(const Source& source) {
        hv::data::记录集 records;
        records.bind(db());
        QStringList found;
        // A table that fails to open is reported but does not stop the test. In that case the loop
        // simply collects what eof allows.
        EXPECT_TRUE(records.open(QString::fromUtf8(source.table), hv::data::OpenKind::Table));
        for (; !records.eof(); records.next()) {
            found << records.text(source.field);
        }
        return found;
    }

    // Every combo box offers its fixed items, then its sources in order.
    void expectPickers(const QWidget& window) {
        for (const Pick& pick : ministry().pickers) {
            // The find window can lack some edit-window combo boxes, for example the meeting time.
            if (window.findChild<QComboBox*>(pick.control) == nullptr) {
                continue;  // not a criterion of the find window
            }
            // Fixed items come first, then each source in order, with duplicates kept. In the
            // pickers test, "晨祷领会人" gets the committee's "委甲" and "同名", then the choir's "同名",
            // "诗乙" and "诗乙".
            QStringList offered = pick.fixed;
            for (const Source& source : pick.sources) {
                offered += sourceValues(source);
            }
            EXPECT_EQ(comboItems(window, pick.control), offered) << pick.control;
        }
    }

    void addPerson(const Source& roster, int number, const QString& name) {
        // Only 编号 and 姓名 are written, as bound values. A failed ASSERT here returns from this
        // helper only, not from the whole test.
        ASSERT_TRUE(db().execute(QStringLiteral("insert into ") + roster.table +
                                     QStringLiteral(" (编号, 姓名) values (?, ?)"),
                                 {number, name}));
    }
};

TEST_P(MinistryTest, OpensItsWindowsWithItsValues) {
    // Stored before the module opens so the list, the suggested number and the date column all
    // have something to show.
    store(7, "甲");
    ASSERT_NE(openModule(), nullptr);
    // The version text must begin with the number line and the name line, each ended by CRLF.
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("模块编号：") + ministry().number +
                                         QStringLiteral("\r\n模块名称：") + ministry().title +
                                         "\r\n"));
    EXPECT_EQ(mainWindow()->windowTitle(), QString::fromUtf8(ministry().title));
    QStringList fields;
    for (const QString& control : ministry().controls) {
        fields << fieldOf(control);
    }
    EXPECT_EQ(captions(), fields);
    EXPECT_EQ(columnWidths(), listedWidths(ministry().widths));
    if (ministry().dateColumn >= 0) {
        // The stored "2007-03-01" is shown in the list as a Chinese date.
        EXPECT_EQ(column(ministry().dateColumn), QStringList{"2007年3月1日"});
    }

    // The handler is registered before the tool click that opens the modal window.
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(ministry().addTitle));
        expectDesignedSize(window, ministry().editSize);
        EXPECT_EQ(inputsOf(window), sorted(ministry().controls));
        // The suggested number follows the stored 7.
        EXPECT_EQ(hv::forms::controlText(&window, "编辑框_编号"), QStringLiteral("8"));
        EXPECT_EQ(window.findChild<QAbstractButton*>("超级按钮1")->text(), QStringLiteral("增加"));
        EXPECT_EQ(window.findChild<QAbstractButton*>("超级按钮2")->text(), QStringLiteral("返回"));
        // The ministry form: two buttons, no photograph.
        EXPECT_EQ(window.findChild<QWidget*>("超级按钮3"), nullptr);
        EXPECT_EQ(window.findChild<QWidget*>("图片框1"), nullptr);
    });
    clickTool("增加");

    // A row must be selected before 修改 opens the modify window.
    selectRow(0);
    QString modifyTitle;
    inNextModal([&](QDialog& window) { modifyTitle = window.windowTitle(); });
    clickTool("修改");
    EXPECT_EQ(modifyTitle, QString::fromUtf8(ministry().modifyTitle));

    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(ministry().findTitle));
        expectDesignedSize(window, ministry().findSize);
        EXPECT_EQ(inputsOf(window), sorted(ministry().criteria));
        EXPECT_EQ(captions(&window), fields);
        EXPECT_EQ(columnWidths(&window), listedWidths(ministry().widths, &window));
        // The find window starts out listing the same rows as the main list.
        EXPECT_EQ(rows(&window), rows());
    });
    clickTool("查找");
    // None of the three windows raised a message box.
    EXPECT_TRUE(user.texts().isEmpty());
}

TEST_P(MinistryTest, SaveRequiresEveryBoxAndStoresEachInItsField) {
    store(4, "旧");
    ASSERT_NE(openModule(), nullptr);
    QStringList typed = expected(5, "新");
    // The date is typed in Chinese form, but it must be stored as "2005-03-01", so record(1) still
    // equals expected(5).
    if (ministry().dateColumn >= 0) {
        typed[ministry().dateColumn] = QStringLiteral("2005年3月1日");  // typed as text
    }
    inNextModal([&](QDialog& window) {
        typeAll(window, typed);
        // Blanks one control at a time, clicks save, then restores it. Each pass adds exactly one
        // empty-input message, so the count of those messages equals the number of controls.
        for (const QString& control : ministry().controls) {
            const QString kept = hv::forms::controlText(&window, control);
            type(&window, control, "");
            click(&window, "超级按钮1");
            type(&window, control, kept);
        }
        click(&window, "超级按钮1");
        click(&window, "超级按钮1");  // the window stays open: another record, numbered next
    });
    clickTool("增加");

    QStringList boxes(ministry().controls.size(),
                      QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！"));
    boxes << QStringLiteral("添加数据成功！") << QStringLiteral("添加数据成功！");
    EXPECT_EQ(user.texts(), boxes);
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(user.boxes().last().icon, MessageIcon::Information);
    // The stored record plus the two saves.
    EXPECT_EQ(list().rowCount(), 3);
    EXPECT_EQ(record(1), expected(5, "新"));
    QStringList next = record(1);
    next[0] = QStringLiteral("6");
    // The second save keeps every field and only advances the number from 5 to 6.
    EXPECT_EQ(record(2), next);
}

TEST_P(MinistryTest, ModifyShowsTheSelectedRecordByColumnAndSavesIt) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(openModule(), nullptr);
    // Row 1 is record 2, "乙".
    selectRow(1);
    QStringList loaded;
    // Control 1 is never the number and never the date, which sits at column 2, so typing "改" into
    // it stays valid.
    const QString changed = ministry().controls[1];
    inNextModal([&](QDialog& window) {
        loaded = shown(window, ministry().controls);
        expectPickers(window);  // filled after the load, which they keep
        type(&window, "编辑框_编号", "9");
        type(&window, changed, "改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    // Each control shows its own column as stored. A date appears as "2002-03-01", not in its list
    // form.
    EXPECT_EQ(loaded, expected(2, "乙"));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("修改数据成功！")});
    QStringList after = expected(2, "乙");
    after[0] = QStringLiteral("9");
    after[1] = QStringLiteral("改");
    EXPECT_EQ(record(1), after);
    // The other record is left untouched.
    EXPECT_EQ(record(0), expected(1, "甲"));
}

TEST_P(MinistryTest, FindsByEachCriterionInItsOwnField) {
    store(3, "甲");
    store(4, "乙");
    ASSERT_NE(openModule(), nullptr);
    inNextModal([&](QDialog& window) {
        for (const QString& control : ministry().criteria) {
            // The control's index in the table order gives its column, so valueOf rebuilds record
            // 3's value for that field. Each criterion on its own must narrow the list to row 3,
            // and clearing it must bring back both rows.
            const int j = static_cast<int>(ministry().controls.indexOf(control));
            // A date is matched as stored: part of "2003-03-01".
            const QString typed = isDate(j) ? QStringLiteral("2003-03") : valueOf(j, 3, "甲");
            type(&window, control, typed);
            EXPECT_EQ(column(0, &window), QStringList{"3"}) << control.toStdString();
            type(&window, control, "");
            EXPECT_EQ(column(0, &window), QStringList({"3", "4"})) << control.toStdString();
        }
        // The values are bound: a quote is a character like any other.
        type(&window, ministry().criteria.last(), "'");
        EXPECT_TRUE(column(0, &window).isEmpty());
        type(&window, ministry().criteria.last(), "");

        // A query that does not open says so and keeps the rows.
        ASSERT_TRUE(db().execute(QStringLiteral("alter table ") + table() +
                                 QStringLiteral(" rename to 别处")));
        type(&window, "编辑框_编号", "4");
        ASSERT_TRUE(db().execute(QStringLiteral("alter table 别处 rename to ") + table()));
        EXPECT_EQ(column(0, &window), QStringList({"3", "4"}));
    });
    clickTool("查找");
    // The failure notice is the only message raised during the whole find session.
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("查询失败！")});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
}

TEST_P(MinistryTest, PickersOfferTheirSourcesInOrder) {
    // A name on two rosters, and twice on one, is offered each time.
    addPerson(kCommittee, 1, "委甲");
    addPerson(kCommittee, 2, "同名");
    addPerson(kChoir, 1, "同名");
    addPerson(kChoir, 2, "诗乙");
    addPerson(kChoir, 3, "诗乙");
    addPerson(kPreachers, 1, "讲丙");
    ASSERT_TRUE(db().execute(QStringLiteral("delete from 字典_受洗情况")));  // an empty source
    ASSERT_NE(openModule(), nullptr);
    // The same check runs on the add and find windows. Combo boxes missing from the find window
    // are skipped.
    inNextModal([&](QDialog& window) { expectPickers(window); });
    clickTool("增加");
    inNextModal([&](QDialog& window) { expectPickers(window); });
    clickTool("查找");
}

TEST_P(MinistryTest, DeletesWithItsIconAndPrintsItsTemplateAtOnce) {
    store(1, "甲");
    store(2, "乙");
    // Created before printing, so it captures the report.
    hv::test::PrintedReports printed;
    ASSERT_NE(openModule(), nullptr);
    clickTool("打印");
    ASSERT_EQ(printed.texts.size(), 1);
    // Two stored records give a total of 2.
    EXPECT_TRUE(printed.texts[0].contains(QStringLiteral("合计：2 条")));

    selectRow(0);
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"),
                                         QStringLiteral("删除成功！")}));
    ASSERT_EQ(user.boxes().size(), 2);
    EXPECT_EQ(user.boxes()[1].icon, ministry().deleted);
    // Deleting row 0 removes record 1 and leaves record 2.
    EXPECT_EQ(column(0), QStringList{"2"});
}

INSTANTIATE_TEST_SUITE_P(Ministry, MinistryTest, ::testing::ValuesIn(kMinistries),
                         hv::test::LibraryTestName());

// The founding date of the groups: typed as text, stored as a date, and
// refused, naming the box, when it names no real day.
class GroupDateTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
  public:
    GroupDateTest() : ModuleTest(GetParam()) {}
    // Any library other than the canteen falls to the meeting-point table.
    QString table() const {
        return QString::fromUtf8(GetParam()) == "mod_canteen.so" ? "小组管理_食堂"
                                                                 : "小组管理_聚会点";
    }
};

// 2008 is a leap year, so 2008-2-29 is accepted while 2009-2-29 is refused. Dashes, slashes and
// the Chinese form are all accepted, and every accepted form is stored as ISO text.
TEST_P(GroupDateTest, ATypedDateMustNameARealDay) {
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* shown;
    } cases[] = {
        {"2008-2-29", "2008-02-29", "2008年2月29日"},
        {"2009年11月8日", "2009-11-08", "2009年11月8日"},
        {"2009/1/31", "2009-01-31", "2009年1月31日"},
        {"2009-2-29", nullptr, ""},
        {"2020-02-30", nullptr, ""},
        {"2009-13-01", nullptr, ""},
        {"2009年4月31日", nullptr, ""},
        {"昨天", nullptr, ""},
    };
    ASSERT_NE(openModule(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        user.clear();
        // Emptied for each case, so number 1 can be reused and the select sees only this case's
        // row.
        ASSERT_TRUE(db().execute("delete from " + table()));
        inNextModal([&](QDialog& window) {
            // Every box, including the line edits of editable combo boxes, is set to "无", so only
            // the date decides the outcome.
            for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
                edit->setText(QStringLiteral("无"));
            }
            for (QPlainTextEdit* memo : window.findChildren<QPlainTextEdit*>()) {
                memo->setPlainText(QStringLiteral("无"));
            }
            type(&window, "编辑框_编号", "1");
            type(&window, "编辑框_成立日期", QString::fromUtf8(c.typed));
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        if (c.stored == nullptr) {
            EXPECT_EQ(user.texts(), QStringList{"成立日期不是有效的日期！"});
            EXPECT_EQ(user.boxes().value(0).icon, MessageIcon::Stop);
            EXPECT_TRUE(values("select 成立日期 from " + table()).isEmpty());
        } else {
            EXPECT_EQ(user.texts(), QStringList{QStringLiteral("添加数据成功！")});
            EXPECT_EQ(values("select 成立日期 from " + table()), QStringList{c.stored});
            // Column 2 of the list shows the stored date in its Chinese form.
            EXPECT_EQ(column(2), QStringList{c.shown});
        }
    }

    // An empty box is refused before the date is looked at.
    user.clear();
    // Nothing but the date is filled, so the empty-input message must come before any date check.
    inNextModal([&](QDialog& window) {
        type(&window, "编辑框_成立日期", "昨天");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(
        user.texts(),
        QStringList{QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！")});
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupDateTest,
                         ::testing::Values("mod_meetingpoints.so", "mod_canteen.so"),
                         hv::test::LibraryTestName());

// The preachers' roster feeds the Sunday service and funeral pickers.
class PreacherPickerTest : public ModuleTest {
  public:
    PreacherPickerTest() : ModuleTest("mod_preachers.so") {}
};

TEST_F(PreacherPickerTest, APreacherAddedInTheRosterIsOffered) {
    ASSERT_NE(openModule(), nullptr);
    inNextModal([](QDialog& window) {
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            edit->setText(QStringLiteral("无"));
        }
        type(&window, "编辑框_编号", "1");
        type(&window, "编辑框_姓名", "新传道");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    ASSERT_EQ(user.texts(), QStringList{QStringLiteral("添加数据成功！")});
    // Closed before the consumer modules are loaded one at a time below.
    closeModule();

    const struct {
        const char* library;
        QStringList pickers;
    } cases[] = {
        {"mod_sundayservice.so", {"组合框_早上证道", "组合框_晚上证道"}},
        {"mod_funerals.so", {"组合框_丧事礼拜证道"}},
    };
    // The roster holds only the new preacher, so each listed picker must offer exactly that one
    // name.
    for (const auto& c : cases) {
        ASSERT_NE(openModule(c.library), nullptr) << c.library;
        inNextModal([&](QDialog& window) {
            for (const QString& picker : c.pickers) {
                EXPECT_EQ(comboItems(window, picker), QStringList{"新传道"}) << c.library;
            }
        });
        clickTool("增加");
        closeModule();
    }
}

}  // namespace
