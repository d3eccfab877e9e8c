// The frame's behaviour, over a record module that exists only for these
// tests (tests/frame/module): lists, add, modify, delete, find, print modes,
// command items, pickers, the save's check and its after-save hook.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <cerrno>
#include <cstring>

#include "modules/frame/record_module.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/period.h"
#include "runtime/data/catalog.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "tests/support/build_paths.h"
#include "tests/support/device_node.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/plain_file_systems.h"
#include "tests/support/printed_reports.h"
#include "tests/support/user_input.h"
#include "tests/support/xls_reader.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;

const QStringList kFields = {"编号",   "聚会点名称", "成立日期",      "组长",
                             "副组长", "聚会时间",   "聚会点情况备注"};
const QList<int> kWidths = {60, 100, 100, 100, 100, 100, 220};

// The test module's own report templates, beside its source.
QString frameTemplates() {
    return hv::test::sourceDir() + QStringLiteral("/tests/modules/frame/报表");
}

enum Variant { kSingle = 0, kPhotoChoice = 1, kFinanceLike = 2, kNoPrint = 3 };

class FrameTest : public hv::test::ModuleTest {
  public:
    FrameTest() : ModuleTest(hv::test::testLibraryDir() + QStringLiteral("/mod_frametest.so")) {}

    void SetUp() override {
        ModuleTest::SetUp();
        // The module's report templates, in place of the program's own.
        const QString reports = folder() + QStringLiteral("/报表");
        ASSERT_TRUE(QFile::remove(reports));
        ASSERT_TRUE(QDir().mkpath(reports));
        for (const QString& name : QDir(frameTemplates()).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(frameTemplates() + QStringLiteral("/") + name,
                                    reports + QLatin1Char('/') + name));
        }
    }

    QWidget* open(Variant variant = kSingle) {
        reinterpret_cast<void (*)(int)>(entry("selectTestVariant"))(variant);
        return openModule();
    }

    void store(int number, const QString& name, const QString& date = "2009-03-01",
               const QString& leader = "甲") {
        ASSERT_TRUE(db().execute(
            QStringLiteral("insert into 小组管理_聚会点 values (?, ?, ?, ?, '副', '周三', '备注')"),
            {number, name, date, leader}));
    }

    // Meeting points numbered 1 to `count`, named "点<n>", in one transaction.
    void storePoints(int count) {
        ASSERT_TRUE(db().execute("BEGIN"));
        for (int n = 1; n <= count; ++n) {
            store(n, QStringLiteral("点%1").arg(n));
        }
        ASSERT_TRUE(db().execute("COMMIT"));
    }

    void addPerson(const QString& table, int number, const QString& name) {
        ASSERT_TRUE(db().execute(
            QStringLiteral("insert into ") + table + QStringLiteral(" (编号, 姓名) values (?, ?)"),
            {number, name}));
    }

    // Every input of the edit window with a value of its own.
    static void fill(QDialog& window, const QString& name) {
        type(&window, "组合框_聚会点名称", name);
        type(&window, "编辑框_成立日期", "2010-5-6");
        type(&window, "组合框_组长", "组长甲");
        type(&window, "组合框_副组长", "副组长乙");
        type(&window, "组合框_聚会时间", "周五晚上");
        type(&window, "编辑框_聚会点情况备注", "无");
    }

    QStringList toolCaptions() const {
        auto* toolbar = mainWindow()->findChild<hv::forms::ToolBar*>("工具条");
        QStringList captions;
        for (int i = 0; i < toolbar->buttonCount(); ++i) {
            captions << toolbar->caption(i);
        }
        return captions;
    }

    QList<QAction*> menuActions() const {
        return mainWindow()->findChild<QMenu*>("菜单")->actions();
    }

    void triggerMenu(const QString& caption) {
        for (QAction* action : menuActions()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    // The period-report window: a type chosen from its list, the year and
    // the range typed, then 生成报表.
    static void generate(QDialog& window, const QString& kind, const QString& year = {},
                         const QString& range = {}) {
        auto* types = window.findChild<QComboBox*>("组合框_报表类型");
        types->setCurrentIndex(types->findText(kind));
        type(&window, "组合框_报表年份", year);
        type(&window, "组合框_时间范围", range);
        click(&window, "超级按钮1");
    }

    // 打印 of the period-report variant, reporting every row.
    void printEverything(const std::function<void()>& print) {
        inNextModal([](QDialog& window) { generate(window, "全部生成"); });
        print();
    }

    // The saves the after-save hook noted: number, name and mode.
    QStringList notes() {
        return values(
            "select 编号 || '/' || 食堂小组名称 || '/' || 食堂小组成员 from 小组管理_食堂");
    }
};

TEST_F(FrameTest, ListsShowEveryFieldWithItsWidthAndFormat) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(captions(), kFields);
    EXPECT_TRUE(rows().isEmpty());
    mainWindow()->close();

    store(3, "丙", "2009-03-01");
    store(1, "甲", "2010-12-31");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(column(0), QStringList({"3", "1"}));
    EXPECT_EQ(column(2), QStringList({"2009年3月1日", "2010年12月31日"}));  // a date column
    EXPECT_EQ(column(3), QStringList({"甲", "甲"}));
    for (int j = 0; j < kWidths.size(); ++j) {
        EXPECT_EQ(list().columnWidth(j), kWidths[j]) << j;
    }
    // 缩放显示 then 恢复显示 gives the fixed widths back.
    clickTool("缩放显示");
    clickTool("恢复显示");
    EXPECT_EQ(list().columnWidth(1), 100);

    // The find window's list starts as the main list does.
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("聚会点信息查找"));
        EXPECT_EQ(column(2, &window), QStringList({"2009年3月1日", "2010年12月31日"}));
        EXPECT_EQ(list(&window).columnWidth(6), 220);
    });
    clickTool("查找");
}

TEST_F(FrameTest, AddOffersTheNextNumberFillsPickersAndRunsTheHook) {
    for (int n = 1; n <= 9; ++n) {
        store(n, QStringLiteral("点%1").arg(n));
    }
    addPerson("人员管理_堂委人员管理", 1, "委甲");
    addPerson("人员管理_堂委人员管理", 2, "同名");
    addPerson("人员管理_诗班人员管理", 1, "同名");
    addPerson("人员管理_诗班人员管理", 2, "诗乙");
    addPerson("人员管理_证道人员管理", 1, "讲丙");
    ASSERT_NE(open(), nullptr);
    QString offered;
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("聚会点增加"));
        EXPECT_EQ(window.findChild<QAbstractButton*>("超级按钮1")->text(), QStringLiteral("增加"));
        offered = hv::forms::controlText(&window, "编辑框_编号");
        // Several sources, appended in order, repeats kept; by position or name.
        EXPECT_EQ(comboItems(window, "组合框_组长"), QStringList({"委甲", "同名", "同名", "诗乙"}));
        EXPECT_EQ(comboItems(window, "组合框_副组长"), QStringList{"讲丙"});
        EXPECT_EQ(comboItems(window, "组合框_聚会时间"),
                  values("select 聚会时间 from 字典_聚会时间"));
        fill(window, "新点");
        click(&window, "超级按钮1");
        click(&window, "超级按钮1");  // the window stays open: a second record, numbered next
    });
    clickTool("增加");
    EXPECT_EQ(offered, QStringLiteral("10"));
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("添加数据成功！"), QStringLiteral("添加数据成功！")}));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
    EXPECT_EQ(values("select 成立日期 from 小组管理_聚会点 where 聚会点名称 = '新点'"),
              QStringList({"2010-05-06", "2010-05-06"}));
    EXPECT_EQ(notes(), QStringList({"10/新点/增加", "11/新点/增加"}));
    EXPECT_EQ(list().rowCount(), 11);
}

TEST_F(FrameTest, SavesAreRefusedBeforeAnythingIsWritten) {
    ASSERT_NE(open(), nullptr);
    inNextModal([&](QDialog& window) {
        fill(window, "");  // an empty input
        click(&window, "超级按钮1");
        fill(window, "点");
        type(&window, "编辑框_聚会点情况备注", " ");  // a blank is not empty
        type(&window, "组合框_副组长", "组长甲");     // the module's own check refuses
        click(&window, "超级按钮1");
        type(&window, "组合框_副组长", "副组长乙");
        type(&window, "编辑框_编号", "abc");  // a number that cannot be read
        click(&window, "超级按钮1");
        type(&window, "编辑框_编号", "5");
        type(&window, "组合框_聚会点名称", "不记");  // the hook fails: no record either
        click(&window, "超级按钮1");
        type(&window, "组合框_聚会点名称", "点");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    ASSERT_EQ(user.boxes().size(), 5);
    EXPECT_EQ(
        user.texts(),
        QStringList({QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！"),
                     "组长与副组长不能是同一人！", QStringLiteral("“编号”必须是整数！"),
                     QStringLiteral("添加数据失败！"), QStringLiteral("添加数据成功！")}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(user.boxes()[i].icon, MessageIcon::Stop) << i;
    }
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList{"5"});
    EXPECT_EQ(notes(), QStringList{"5/点/增加"});  // the hook runs only after a stored record
}

// Lines of the logging category "halvorin.data", caught while a test runs.
QStringList& dataLogLines() {
    static QStringList lines;
    return lines;
}

void catchDataLog(QtMsgType /*type*/, const QMessageLogContext& context, const QString& message) {
    if (QString::fromUtf8(context.category) == QStringLiteral("halvorin.data")) {
        dataLogLines() << message;
    }
}

TEST_F(FrameTest, WhySavesFailIsLoggedOnlyWhereAsked) {
    const struct {
        const char* rules;
        bool logged;
    } cases[] = {{"", false}, {"halvorin.data.info=true", true}};
    // The database refuses a name, as a constraint would.
    ASSERT_TRUE(db().execute(
        "create trigger refuse_name before insert on 小组管理_聚会点 when new.聚会点名称 = '拒收' "
        "begin select raise(abort, '拒收'); end"));
    ASSERT_NE(open(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules);
        dataLogLines().clear();
        QLoggingCategory::setFilterRules(QString::fromUtf8(c.rules));
        const QtMessageHandler previous = qInstallMessageHandler(catchDataLog);
        inNextModal([&](QDialog& window) {
            fill(window, "点");
            type(&window, "组合框_副组长", "组长甲");  // the module's check refuses
            click(&window, "超级按钮1");
            type(&window, "组合框_副组长", "副组长乙");
            type(&window, "组合框_聚会点名称", "拒收");  // the write fails
            click(&window, "超级按钮1");
        });
        clickTool("增加");
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        if (!c.logged) {
            EXPECT_TRUE(dataLogLines().isEmpty());
            continue;
        }
        ASSERT_EQ(dataLogLines().size(), 2);
        EXPECT_EQ(dataLogLines()[0],
                  QStringLiteral("保存前检查 refused: 组长与副组长不能是同一人！"));
        EXPECT_TRUE(dataLogLines()[1].startsWith(QStringLiteral("增加 failed: ")));
        EXPECT_GT(dataLogLines()[1].size(), QStringLiteral("增加 failed: ").size());  // the reason
    }
}

TEST_F(FrameTest, ModifyWorksOnTheSelectedRecordByTheEditMode) {
    store(1, "甲");
    store(2, "乙", "2001-02-03", "乙长");
    ASSERT_NE(open(), nullptr);
    clickTool("修改");
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("请选择要修改的数据！")});
    user.clear();

    selectRow(1);
    // A find window in between closes the record set; modify still shows row 1.
    inNextModal([](QDialog&) {});
    clickTool("查找");
    QStringList shown;
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("聚会点修改"));
        auto* save = window.findChild<QAbstractButton*>("超级按钮1");
        EXPECT_EQ(save->text(), QStringLiteral("修改"));
        for (const char* control :
             {"编辑框_编号", "组合框_聚会点名称", "编辑框_成立日期", "组合框_组长"}) {
            shown << hv::forms::controlText(&window, control);
        }
        type(&window, "组合框_聚会点名称", "乙改");
        // The mode decides, not the caption.
        save->setText(QStringLiteral("增加"));
        click(&window, "超级按钮1");
        // The list was refilled and has no selected row; the window still
        // modifies its record, again with what the inputs hold.
        type(&window, "组合框_聚会点名称", "乙再改");
        click(&window, "超级按钮1");
    });
    triggerMenu("修改数据");
    EXPECT_EQ(shown, QStringList({"2", "乙", "2001-02-03", "乙长"}));
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("修改数据成功！"), QStringLiteral("修改数据成功！")}));
    EXPECT_EQ(values("select 聚会点名称 from 小组管理_聚会点"), QStringList({"甲", "乙再改"}));
    EXPECT_EQ(notes(), QStringList({"2/乙改/修改自乙", "2/乙再改/修改自乙改"}));
    EXPECT_EQ(list().selectedRow(), -1);
}

// A criterion is exactly the text typed: a value of the picker that begins
// with it is not completed into the box, so every record holding the text
// is found. In the edit window the value stored is the one the box shows.
TEST_F(FrameTest, TypedTextIsTheCriterionAndShownTextIsStored) {
    addPerson("人员管理_堂委人员管理", 1, "赵执事");
    addPerson("人员管理_堂委人员管理", 2, "Zhang");
    store(1, "东", "2009-03-01", "赵执事");
    store(2, "西", "2009-03-01", "赵长老");
    store(3, "南", "2009-03-01", "zha");
    ASSERT_NE(open(), nullptr);
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {{"赵", {"1", "2"}}, {"zh", {"3"}}};
    inNextModal([&](QDialog& window) {
        auto* leader = window.findChild<QComboBox*>("组合框_组长");
        for (const auto& c : cases) {
            leader->clearEditText();
            commitText(leader->lineEdit(), QString::fromUtf8(c.typed));
            EXPECT_EQ(leader->currentText(), QString::fromUtf8(c.typed));
            EXPECT_EQ(column(0, &window), c.found) << c.typed;
        }
    });
    clickTool("查找");

    QString shownAtSave;
    inNextModal([&](QDialog& window) {
        fill(window, "北");
        auto* leader = window.findChild<QComboBox*>("组合框_组长");
        leader->clearEditText();
        commitText(leader->lineEdit(), "赵");
        shownAtSave = leader->lineEdit()->text();
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("添加数据成功！")});
    EXPECT_EQ(values("select 组长 from 小组管理_聚会点 where 聚会点名称 = '北'"),
              QStringList{shownAtSave});
}

// 缩放显示 fits every column to its longest text among all the rows, also
// those not yet shown, and to its caption.
TEST_F(FrameTest, ZoomFitsEveryRowNotOnlyThoseInView) {
    const QString longRemark = QStringLiteral("这是一段很长的聚会点情况备注，写在最后一行");
    for (int n = 1; n <= 70; ++n) {
        store(n, QStringLiteral("点%1").arg(n));
    }
    ASSERT_TRUE(db().execute("update 小组管理_聚会点 set 聚会点情况备注 = ? where 编号 = 70",
                             {longRemark}));
    ASSERT_NE(open(), nullptr);
    const QFontMetrics text(list().font());
    const QFontMetrics caption(list().header()->font());
    clickTool("缩放显示");
    const QList<int> fromTheTop = columnWidths();
    EXPECT_GT(fromTheTop[6], text.horizontalAdvance(longRemark));
    EXPECT_GT(fromTheTop[4], caption.horizontalAdvance(QStringLiteral("副组长")));
    clickTool("恢复显示");
    list().scrollToBottom();
    clickTool("缩放显示");
    EXPECT_EQ(columnWidths(), fromTheTop);
}

// The next number after the largest a record can hold is not offered: the
// add window says so and leaves the box empty, which the save refuses.
TEST_F(FrameTest, NoNumberFollowsTheLargest) {
    ASSERT_TRUE(db().execute(
        "insert into 小组管理_聚会点 values (9223372036854775807, '末', '2009-03-01', '甲', '副', "
        "'周三', '备注')"));
    ASSERT_NE(open(), nullptr);
    QString offered = "?";
    inNextModal([&](QDialog& window) {
        offered = hv::forms::controlText(&window, "编辑框_编号");
        fill(window, "新点");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(offered, QString());
    EXPECT_EQ(user.texts(),
              QStringList(
                  {"编号已达到最大值，不能生成新的编号！",
                   QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！")}));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList{"9223372036854775807"});
}

TEST_F(FrameTest, DeleteAsksAndRemovesTheSelectedRow) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(open(), nullptr);
    clickTool("删除");  // no row: asked, then nothing
    EXPECT_EQ(list().rowCount(), 2);
    selectRow(0);
    user.clear();
    user.answer(MessageAnswer::No);
    clickTool("删除");
    EXPECT_EQ(list().rowCount(), 2);
    ASSERT_EQ(user.boxes().size(), 1);
    EXPECT_EQ(user.boxes()[0].title, QStringLiteral("删除提示"));
    EXPECT_EQ(user.boxes()[0].buttons, hv::forms::MessageButtons::YesNo);
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::None);
    user.clear();
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"),
                                         QStringLiteral("删除成功！")}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);  // the module's icon
    EXPECT_EQ(column(1), QStringList{"乙"});
    EXPECT_EQ(list().selectedRow(), -1);
    EXPECT_EQ(notes(), QStringList{"1/甲/删除"});
}

TEST_F(FrameTest, DeletesGoWithTheModulesWritesOrNotAtAll) {
    store(1, "留下");
    store(2, "乙");
    ASSERT_NE(open(), nullptr);
    selectRow(0);
    clickTool("删除");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("你确定要删除这条记录吗？"), "不能删除！"}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList({"1", "2"}));
    EXPECT_TRUE(notes().isEmpty());
    // A note that cannot be written keeps the record.
    ASSERT_TRUE(db().execute("drop table 小组管理_食堂"));
    user.clear();
    selectRow(1);
    clickTool("删除");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("你确定要删除这条记录吗？"), "删除失败！"}));
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList({"1", "2"}));
}

// The selected record was deleted meanwhile (by another window): the delete
// says so, the other records stay and the list shows them.
TEST_F(FrameTest, ARecordGoneMeanwhileIsNotDeletedSilently) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(open(), nullptr);
    selectRow(0);
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 = 1"));
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"),
                                         QStringLiteral("此记录已被删除或修改，请刷新后再试！")}));
    EXPECT_EQ(user.boxes().value(1).icon, MessageIcon::Stop);
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList({"2"}));
    EXPECT_EQ(column(1), QStringList{"乙"});
    EXPECT_TRUE(notes().isEmpty());
}

// While the list is open, another program or window writes the table; then
// the user acts on a row: opens it to modify and saves, saves in an edit
// window opened before the write, or deletes. The record acted on is the
// one the row shows, or the action is refused with nothing written and the
// list shows the table as it is now.
TEST_F(FrameTest, EveryActionLandsOnTheRecordShownOrIsRefused) {
    const QString table = QStringLiteral("小组管理_聚会点");
    const QString backup = outside() + QStringLiteral("/backup.dll");
    const auto otherProgram = [this](const QStringList& statements) {
        return [this, statements] {
            hv::test::OtherProgram(databasePath(), password()).executeAll(statements);
        };
    };
    const struct {
        const char* name;
        int row;       // the row acted on
        qint64 rowid;  // the record the row shows
        std::function<void()> elsewhere;
        bool refused;
    } cases[] = {
        {"nothing elsewhere", 2, 3, [] {}, false},
        {"another record deleted", 2, 3,
         otherProgram({"delete from 小组管理_聚会点 where 编号 = 1"}), false},
        {"deleted", 2, 3, otherProgram({"delete from 小组管理_聚会点 where 编号 = 3"}), true},
        {"changed", 2, 3, otherProgram({"update 小组管理_聚会点 set 组长 = '改' where 编号 = 3"}),
         true},
        {"rowid reused", 2, 3,
         otherProgram({"delete from 小组管理_聚会点 where 编号 = 3",
                       "insert into 小组管理_聚会点 (编号, 聚会点名称) values (9, '新来的人')"}),
         true},
        // 初始化数据库 in another window: the table rebuilt, then a record copied in.
        {"initialised", 0, 1,
         [&] {
             ASSERT_TRUE(hv::data::数据库_重建空表(db(), table));
             ASSERT_TRUE(db().execute(
                 "insert into 小组管理_聚会点 (编号, 聚会点名称) values (1, '复制测试')"));
         },
         true},
        // 恢复数据库 in another window: the backup's rows appended, which
        // ends every record set open on the file.
        {"restored", 2, 3,
         [&] {
             hv::data::数据库连接 saved;
             ASSERT_TRUE(saved.open(backup, password()));
             ASSERT_TRUE(hv::data::appendTableRows(db(), saved, table));
         },
         true},
    };
    enum Action { kModify, kSaveAfterTheWrite, kDelete };
    for (const auto& c : cases) {
        for (Action action : {kModify, kSaveAfterTheWrite, kDelete}) {
            SCOPED_TRACE(QStringLiteral("%1, action %2").arg(c.name).arg(action).toStdString());
            ASSERT_TRUE(db().execute("delete from 小组管理_聚会点"));
            store(1, "甲");
            store(2, "乙");
            store(3, "丙");
            QFile::remove(backup);
            ASSERT_TRUE(hv::data::数据库_压缩到文件(databasePath(), password(), backup));
            ASSERT_NE(open(), nullptr);
            selectRow(c.row);
            const QString shownName = list().cell(c.row, 1);
            user.clear();
            const auto records = [&] {
                return values(
                    "select rowid || '/' || 聚会点名称 || '/' || 组长 from "
                    "小组管理_聚会点 order by rowid");
            };
            QStringList expected;
            bool opened = false;
            const auto save = [&](QDialog& window) {
                opened = true;
                EXPECT_EQ(hv::forms::controlText(&window, "组合框_聚会点名称"), shownName);
                type(&window, "组合框_聚会点名称", "改名");
                click(&window, "超级按钮1");
            };
            if (action == kModify) {
                c.elsewhere();
                expected = records();
                hv::forms::setModalHook([&](QDialog& window) {
                    hv::forms::setModalHook(nullptr);
                    save(window);
                    window.reject();
                });
                clickTool("修改");
                hv::forms::setModalHook(nullptr);
                EXPECT_EQ(opened, !c.refused);
            } else if (action == kSaveAfterTheWrite) {
                inNextModal([&](QDialog& window) {
                    c.elsewhere();
                    expected = records();
                    save(window);
                });
                clickTool("修改");
                EXPECT_TRUE(opened);
            } else {
                c.elsewhere();
                expected = records();
                clickTool("删除");
            }
            if (c.refused) {
                EXPECT_EQ(user.texts().value(action == kDelete ? 1 : 0),
                          QStringLiteral("此记录已被删除或修改，请刷新后再试！"));
            } else {
                const QString prefix = QString::number(c.rowid) + QLatin1Char('/');
                const auto shown =
                    std::find_if(expected.begin(), expected.end(),
                                 [&](const QString& r) { return r.startsWith(prefix); });
                ASSERT_NE(shown, expected.end());
                if (action == kDelete) {
                    expected.erase(shown);
                } else {
                    *shown = prefix + QStringLiteral("改名/") + shown->section('/', 2);
                }
            }
            EXPECT_EQ(records(), expected);
            // The list shows the table as it is now.
            EXPECT_EQ(rows().size(), expected.size());
            closeModule();
        }
    }

    // A row whose block the list let go as the user scrolled on is the
    // record as the list showed it, not as read again when acted on.
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点"));
    storePoints(3000);
    for (const char* tool : {"修改", "删除"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(db().execute("update 小组管理_聚会点 set 组长 = '甲' where 编号 = 1"));
        ASSERT_NE(open(), nullptr);
        selectRow(0);
        ASSERT_EQ(list().cell(0, 3), QStringLiteral("甲"));
        // What the list paints as the user scrolls to the end.
        for (int row = 0; row < list().rowCount(); row += 32) {
            list().cell(row, 1);
        }
        hv::test::OtherProgram(databasePath(), password())
            .execute("update 小组管理_聚会点 set 组长 = '改' where 编号 = 1");
        user.clear();
        bool opened = false;
        hv::forms::setModalHook([&](QDialog& window) {
            opened = true;
            window.reject();
        });
        clickTool(QString::fromUtf8(tool));
        hv::forms::setModalHook(nullptr);
        EXPECT_FALSE(opened);
        EXPECT_EQ(user.texts().value(user.texts().size() - 1),
                  QStringLiteral("此记录已被删除或修改，请刷新后再试！"));
        EXPECT_EQ(values("select count(*) from 小组管理_聚会点"), QStringList{"3000"});
        closeModule();
    }
}

// Another program holds the file's write lock past the busy timeout. Each
// action says so within about one timeout (the first waits it out, those
// after it answer at once), nothing waits for the lock's end, and no list
// shows rows it could not read; once the lock is gone every action works,
// and a list opened meanwhile has filled itself.
TEST_F(FrameTest, ABusyFileIsToldWithinATimeoutNotWaitedOut) {
    constexpr qint64 kAboutOneTimeout = 8000;  // the 5 s timeout and room for a loaded machine
    const QString busy = QStringLiteral("数据库正被其他程序使用，请稍后再试！");
    const QString unread = QStringLiteral("读取数据失败：") + busy;
    storePoints(20000);
    ASSERT_NE(open(), nullptr);
    mainWindow()->show();
    selectRow(0);
    hv::test::OtherProgram other(databasePath(), password());
    QElapsedTimer clock;
    const auto settle = [] {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
        }
    };

    inNextModal([&](QDialog& window) {
        fill(window, "新点");
        other.execute("BEGIN EXCLUSIVE");
        clock.start();
        click(&window, "超级按钮1");
        EXPECT_LT(clock.elapsed(), kAboutOneTimeout) << "save";
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("添加数据失败！\n") + busy});

    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"End in the list",
         [&] {
             focus(&list());
             pressKey(Qt::Key_End);
             list().viewport()->repaint();
         }},
        {"修改", [&] { clickTool("修改"); }},
        {"the module opened",
         [&] {
             closeModule();
             ASSERT_NE(open(), nullptr);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        user.clear();
        clock.restart();
        step.act();
        settle();
        EXPECT_LT(clock.elapsed(), kAboutOneTimeout);
        EXPECT_EQ(user.texts(), QStringList{unread});
    }
    EXPECT_EQ(list().rowCount(), 0);

    // The lock gone, the list opened meanwhile fills itself.
    user.clear();
    other.execute("ROLLBACK");
    clock.restart();
    while (list().rowCount() == 0 && clock.elapsed() < 3 * hv::forms::ReportList::kTryAgainMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(list().rowCount(), 20000);
    mainWindow()->show();
    focus(&list());
    pressKey(Qt::Key_End);
    EXPECT_EQ(list().cell(list().selectedRow(), 1), QStringLiteral("点20000"));
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(hv::forms::controlText(&window, "组合框_聚会点名称"), QStringLiteral("点20000"));
        type(&window, "组合框_聚会点名称", "改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    inNextModal([&](QDialog& window) {
        fill(window, "新点");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("修改数据成功！"), QStringLiteral("添加数据成功！")}));
    EXPECT_EQ(values("select 聚会点名称 from 小组管理_聚会点 where 编号 >= 20000"),
              QStringList({"改", "新点"}));
}

TEST_F(FrameTest, AModuleRefusingAfterTheDeleteUndoesAllOfIt) {
    store(1, "撤回");
    ASSERT_NE(open(), nullptr);
    selectRow(0);
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"), "已撤回！"}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Stop);
    EXPECT_EQ(values("select 编号 from 小组管理_聚会点"), QStringList({"1"}));
    EXPECT_TRUE(notes().isEmpty());
    // The list still stands on the record: a second delete finds it again.
    user.clear();
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"), "已撤回！"}));
}

TEST_F(FrameTest, SearchMatchesSubstringsAndSaysItsFailureText) {
    store(3, "张三", "2009-03-01", "O'Neil");
    store(13, "张三丰");
    store(30, "100%");
    ASSERT_NE(open(), nullptr);
    const struct {
        const char* control;
        const char* text;
        QStringList found;
    } cases[] = {
        {"编辑框_编号", "3", {"3", "13", "30"}},
        {"组合框_聚会点名称", "张", {"3", "13"}},
        {"组合框_聚会点名称", "%", {"3", "13", "30"}},
        {"组合框_聚会点名称", "0%", {"30"}},
        {"组合框_组长", "'", {"3"}},
        {"组合框_聚会点名称", "王", {}},
    };
    int rowsAfterFailure = -1;
    inNextModal([&](QDialog& window) {
        for (const auto& c : cases) {
            type(&window, c.control, c.text);
            EXPECT_EQ(column(0, &window), c.found) << c.control << " " << c.text;
            type(&window, c.control, "");
        }
        type(&window, "组合框_聚会点名称", "丰");
        ASSERT_TRUE(db().execute("alter table 小组管理_聚会点 rename to 别处"));
        type(&window, "组合框_聚会点名称", "三");
        rowsAfterFailure = list(&window).rowCount();
    });
    clickTool("查找");
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("查询失败！")});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(rowsAfterFailure, 1);  // the rows are kept
}

TEST_F(FrameTest, SearchResultsAreThoseOfTheLikeQuery) {
    store(5, "张三", "2009-03-01", "O'Neil");
    store(2, "张三丰", "2009-03-01", "abc");
    store(40, "100%", "2009-03-01", "ABC");
    store(7, "a_b", "2009-03-01", "王五");
    store(8, "axb", "2009-03-01", "");
    store(9, "张_", "2009-03-01", "%");
    ASSERT_TRUE(
        db().execute("insert into 小组管理_聚会点 (编号, 聚会点名称) values (10, '无组长')"));
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 = 5"));
    store(5, "张三", "2009-03-01", "O'Neil");  // stored last, numbered 5
    ASSERT_NE(open(), nullptr);
    const auto likeQuery = [this](const QString& number, const QString& name,
                                  const QString& leader) {
        hv::data::记录集 records;
        records.bind(db());
        QStringList found;
        EXPECT_TRUE(records.open(
            "select * from 小组管理_聚会点 where 编号 like ? and "
            "聚会点名称 like ? and 组长 like ?",
            hv::data::OpenKind::Sql, {"%" + number + "%", "%" + name + "%", "%" + leader + "%"}));
        for (; !records.eof(); records.next()) {
            found << records.text(0);
        }
        return found;
    };
    // number, name, leader typed; the rows found, in the query's order.
    const struct {
        const char* number;
        const char* name;
        const char* leader;
        QStringList found;
    } cases[] = {
        {"", "张", "", {"2", "9", "5"}},
        {"", "", "", {"2", "40", "7", "8", "9", "5"}},  // a NULL leader never matches
        {"", "_", "", {"2", "40", "7", "8", "9", "5"}},
        {"", "a_b", "", {"7", "8"}},
        {"", "张_", "", {"2", "9", "5"}},
        {"", "%", "", {"2", "40", "7", "8", "9", "5"}},
        {"", "0%", "", {"40"}},
        {"", "", "'", {"5"}},
        {"", "", "O'N", {"5"}},
        {"", "", "abc", {"2", "40"}},  // ASCII letters match in either case
        {"", "", "Abc", {"2", "40"}},
        {"", "", "%", {"2", "40", "7", "8", "9", "5"}},
        {"4", "", "", {"40"}},
        {"", "三", "abc", {"2"}},
        {"", "", "王五", {"7"}},
        {"", "王", "", {}},
        {"', '", "", "", {}},
    };
    inNextModal([&](QDialog& window) {
        for (const auto& c : cases) {
            type(&window, "编辑框_编号", c.number);
            type(&window, "组合框_聚会点名称", c.name);
            type(&window, "组合框_组长", c.leader);
            const QStringList shown = column(0, &window);
            EXPECT_EQ(shown, c.found) << c.number << "|" << c.name << "|" << c.leader;
            EXPECT_EQ(shown, likeQuery(c.number, c.name, c.leader));
        }
    });
    clickTool("查找");
    EXPECT_TRUE(user.texts().isEmpty());
}

// The find window reads the table ahead in steps between events; a key
// typed meanwhile finds the query's rows (and again once the read went on),
// and the window's page cache goes with it: the file's cache is as before.
TEST_F(FrameTest, KeysTypedWhileTheFindWindowReadsAheadFindTheQuerysRows) {
    ASSERT_TRUE(db().execute("BEGIN"));
    for (int n = 1; n <= 1500; ++n) {
        store(n, QStringLiteral("点%1").arg(n), "2009-03-01", n % 7 == 0 ? "王七" : "甲");
    }
    ASSERT_TRUE(db().execute("COMMIT"));
    const auto cacheSize = [this] { return values("PRAGMA cache_size").value(0); };
    const QString before = cacheSize();
    ASSERT_NE(open(), nullptr);
    QString whileOpen;
    inNextModal([&](QDialog& window) {
        whileOpen = cacheSize();
        QCoreApplication::processEvents();  // a slice of the read
        type(&window, "组合框_组长", "王");
        EXPECT_EQ(column(0, &window).size(), 1500 / 7);
        for (int i = 0; i < 100; ++i) {
            QCoreApplication::processEvents();
        }
        type(&window, "组合框_组长", "七");
        EXPECT_EQ(column(0, &window).size(), 1500 / 7);
        type(&window, "组合框_聚会点名称", "点14");
        EXPECT_EQ(column(0, &window),
                  values("select 编号 from 小组管理_聚会点 where 聚会点名称 like '%点14%' and "
                         "组长 like '%七%'"));
    });
    clickTool("查找");
    EXPECT_NE(whileOpen, before);
    EXPECT_EQ(cacheSize(), before);
}

TEST_F(FrameTest, ARowClickStandsOnThatRecordWhateverHappenedToOthers) {
    store(1, "甲");
    store(2, "乙");
    store(3, "丙");
    ASSERT_NE(open(), nullptr);
    selectRow(2);
    // Another window deletes a row above: the list still shows 丙 in row 2.
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 = 1"));
    QString shown;
    inNextModal([&](QDialog& window) {
        shown = hv::forms::controlText(&window, "组合框_聚会点名称");
        type(&window, "组合框_聚会点名称", "丙改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(shown, QStringLiteral("丙"));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("修改数据成功！")});
    EXPECT_EQ(values("select 聚会点名称 from 小组管理_聚会点"), QStringList({"乙", "丙改"}));
    EXPECT_EQ(column(1), QStringList({"乙", "丙改"}));

    // A delete removes the selected record, too.
    selectRow(0);
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 = 3"));
    user.clear();
    clickTool("删除");
    EXPECT_EQ(user.texts(), QStringList({QStringLiteral("你确定要删除这条记录吗？"),
                                         QStringLiteral("删除成功！")}));
    EXPECT_TRUE(values("select 聚会点名称 from 小组管理_聚会点").isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

// A long list whose rowids have gaps reads them as it shows its rows: the
// last row, one far from both ends and one at the top are each the record
// the list shows; once other windows deleted rows above, the last row is
// still the record modified, twice, the list refilled between the saves.
TEST_F(FrameTest, EveryRowOfALongListIsTheRecordItShows) {
    storePoints(5000);
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 % 7 = 0"));
    const QStringList stored = values("select 聚会点名称 from 小组管理_聚会点 order by rowid");
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(list().rowCount(), stored.size());
    const int last = list().rowCount() - 1;
    for (int row : {last, last / 2, 3}) {
        SCOPED_TRACE(row);
        selectRow(row);
        EXPECT_EQ(list().cell(row, 1), stored[row]);
        QString shown;
        inNextModal(
            [&](QDialog& window) { shown = hv::forms::controlText(&window, "组合框_聚会点名称"); });
        clickTool("修改");
        EXPECT_EQ(shown, stored[row]);
    }

    selectRow(last);
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 < 100"));
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(hv::forms::controlText(&window, "组合框_聚会点名称"), stored[last]);
        type(&window, "组合框_聚会点名称", "改");
        click(&window, "超级按钮1");
        type(&window, "组合框_聚会点名称", "再改");
        click(&window, "超级按钮1");
    });
    clickTool("修改");
    EXPECT_EQ(user.texts(),
              QStringList({QStringLiteral("修改数据成功！"), QStringLiteral("修改数据成功！")}));
    EXPECT_EQ(values("select 聚会点名称 from 小组管理_聚会点 where 编号 = 5000"),
              QStringList{"再改"});
    ASSERT_EQ(list().rowCount(), stored.size() - 85);
    EXPECT_EQ(list().cell(list().rowCount() - 1, 1), QStringLiteral("再改"));
    EXPECT_EQ(list().cell(0, 1), QStringLiteral("点100"));
}

// Another program deletes rows of a long list while it is open; as the
// user scrolls to them the list finds them gone and fills itself again:
// every remaining record once, in stored order, no blank row.
TEST_F(FrameTest, RowsDeletedElsewhereLeaveNoBlankRows) {
    storePoints(3000);
    ASSERT_TRUE(db().execute("delete from 小组管理_聚会点 where 编号 % 7 = 0"));
    ASSERT_NE(open(), nullptr);
    const int counted = list().rowCount();
    hv::test::OtherProgram(databasePath(), password())
        .execute("delete from 小组管理_聚会点 where rowid between 440 and 460");
    const QStringList stored = values("select 聚会点名称 from 小组管理_聚会点 order by rowid");
    ASSERT_LT(stored.size(), counted);
    // What the list paints as the user scrolls from the end to the top.
    for (int row = list().rowCount() - 1; row >= 0; --row) {
        list().cell(row, 1);
    }
    QApplication::processEvents();
    EXPECT_EQ(column(1), stored);
    EXPECT_TRUE(user.texts().isEmpty());
}

// Keys move between rows as in a list of records, from the row the user was
// on, after a refill too; a refill keeps the user's place.
TEST_F(FrameTest, KeysMoveBetweenRowsFromWhereTheUserWas) {
    storePoints(300);
    ASSERT_NE(open(), nullptr);
    mainWindow()->show();
    focus(&list());
    const int last = list().rowCount() - 1;
    const int page = list().viewport()->height() / list().verticalHeader()->defaultSectionSize();
    ASSERT_GT(page, 1);
    const auto at = [this] { return list().selectedRow(); };
    const auto sideways = [this] { return list().horizontalScrollBar()->value(); };
    list().horizontalScrollBar()->setValue(0);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row;  // selected afterwards
    } steps[] = {
        {Qt::Key_End, Qt::ControlModifier, last},  // from no row at all: the last
        {Qt::Key_Home, Qt::NoModifier, 0},        {Qt::Key_End, Qt::NoModifier, last},
        {Qt::Key_Up, Qt::NoModifier, last - 1},   {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_PageDown, Qt::NoModifier, page}, {Qt::Key_Down, Qt::NoModifier, page + 1},
        {Qt::Key_PageUp, Qt::NoModifier, 1},      {Qt::Key_Up, Qt::NoModifier, 0},
        {Qt::Key_Up, Qt::NoModifier, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        pressKey(step.key, step.modifiers);
        EXPECT_EQ(at(), step.row);
        EXPECT_EQ(sideways(), 0);  // 编号 and the name stay in view
        EXPECT_EQ(list().currentIndex().column(), 0);
    }

    // 恢复显示 from row 150: the next ↓ goes on to 151, Ctrl+End to the last.
    list().selectRow(150);
    const int top = list().verticalScrollBar()->value();
    clickTool("恢复显示");
    EXPECT_EQ(list().verticalScrollBar()->value(), top);
    focus(&list());
    pressKey(Qt::Key_Down);
    EXPECT_EQ(at(), 151);
    clickTool("恢复显示");
    focus(&list());
    pressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(at(), last);
    EXPECT_EQ(list().cell(at(), 1), QStringLiteral("点300"));
}

TEST_F(FrameTest, RowsOfOneTableAreReadAsShownOthersAtOnce) {
    store(2, "乙", "2009-03-01", "甲");
    store(1, "甲", "2010-12-31", "甲");
    store(3, "丙", "2009-03-01", "丙");
    hv::data::数据库连接 connection;
    hv::data::记录集 records;
    hv::forms::ReportList list;
    const QList<hv::kit::ListColumn> columns = hv::kit::listColumns({60, 60, 80}, {2});
    const struct {
        const char* text;
        hv::data::OpenKind kind;
        bool readAsShown;
        bool tableRows;  // the list's rows are the table's, by name
        QList<QStringList> rows;
    } cases[] = {
        {"小组管理_聚会点",
         hv::data::OpenKind::Table,
         true,
         true,
         {{"2", "乙", "2009年3月1日"}, {"1", "甲", "2010年12月31日"}, {"3", "丙", "2009年3月1日"}}},
        {"select 编号, 聚会点名称, 成立日期 from 小组管理_聚会点 where 组长 = '甲' order by 编号",
         hv::data::OpenKind::Sql,
         true,
         false,
         {{"1", "甲", "2010年12月31日"}, {"2", "乙", "2009年3月1日"}}},
        {"select 组长, count(*), max(成立日期) from 小组管理_聚会点 group by 组长",
         hv::data::OpenKind::Sql,
         false,
         false,
         {{"丙", "1", "2009年3月1日"}, {"甲", "2", "2010年12月31日"}}},
        {"没有这个表", hv::data::OpenKind::Table, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        list.addRow({"旧"});
        const hv::frame::ListRows rows =
            hv::kit::通用_填充列表(connection, records, c.text, c.kind, list, columns);
        EXPECT_FALSE(records.isOpen());
        EXPECT_EQ(list.rowSource() != nullptr, c.readAsShown);
        EXPECT_EQ(rows.ofTable("小组管理_聚会点") != nullptr, c.tableRows);
        QList<QStringList> shown;
        for (int r = 0; r < list.rowCount(); ++r) {
            shown << QStringList{list.cell(r, 0), list.cell(r, 1), list.cell(r, 2)};
        }
        EXPECT_EQ(shown, c.rows);
    }
}

TEST_F(FrameTest, CommandItemsAndPrintModesAreTheModulesValues) {
    const QStringList standardTools = {"增加",     "修改", "删除",     "查找", "缩放显示",
                                       "恢复显示", "打印", "导出数据", "退出"};
    const QStringList standardMenu = {"增加数据", "修改数据", "删除数据", "查找数据", "缩放显示",
                                      "恢复显示", "打印报表", "导出数据", "退出"};
    const struct {
        Variant variant;
        QStringList tools;
        QStringList menu;
        QList<MessageAnswer> answers;  // to the photograph question, one per 打印
        QStringList printedCaptions;   // the first column's caption of each report
    } cases[] = {
        {kSingle, standardTools, standardMenu, {}, {"单一编号"}},
        {kPhotoChoice,
         standardTools,
         standardMenu,
         {MessageAnswer::Yes, MessageAnswer::No},
         {"另式编号", "单一编号"}},
        {kFinanceLike,
         {"增加", "修改", "删除", "缩放显示", "恢复显示", "打印", "导出数据", "退出"},
         {"增加数据", "修改数据", "删除数据", "缩放显示", "恢复显示", "打印数据", "导出数据",
          "退出"},
         {},
         {"单一编号"}},
        {kNoPrint, standardTools, standardMenu, {}, {}},
    };
    store(1, "甲", "2009-03-01");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        user.clear();
        hv::test::PrintedReports printed;
        ASSERT_NE(open(c.variant), nullptr);
        EXPECT_EQ(toolCaptions(), c.tools);
        QStringList menu;
        for (QAction* action : menuActions()) {
            menu << action->text();
        }
        EXPECT_EQ(menu, c.menu);
        // The toolbar's 打印 and the menu's print item do the same.
        for (int i = 0; i < std::max<qsizetype>(c.answers.size(), 1); ++i) {
            if (!c.answers.isEmpty()) {
                user.answer(c.answers[i]);
            }
            if (c.variant == kFinanceLike) {
                printEverything([&] { clickTool("打印"); });
            } else {
                clickTool("打印");
            }
        }
        EXPECT_EQ(user.boxes().size(), c.answers.size());
        ASSERT_EQ(printed.texts.size(), c.printedCaptions.size());
        for (int i = 0; i < printed.texts.size(); ++i) {
            EXPECT_TRUE(printed.texts[i].contains(c.printedCaptions[i])) << i;
            EXPECT_TRUE(printed.texts[i].contains(QStringLiteral("测试聚会点"))) << i;
            EXPECT_TRUE(printed.headers[i].startsWith(QStringLiteral("教会名称："))) << i;
        }
        if (c.variant == kFinanceLike) {
            printEverything([&] { triggerMenu("打印数据"); });
            EXPECT_EQ(printed.texts.size(), 2);
        }
        // 退出 is found by its item, wherever it stands.
        clickTool("退出");
        EXPECT_FALSE(mainWindow()->isVisible());
    }
}

TEST_F(FrameTest, PeriodWindowReportsTheRowsOfTheChosenPeriod) {
    // The first and the last day of every month of a leap and a common
    // year, and the days around them; each row is named after its date.
    QList<QDate> dates = {QDate(2007, 12, 31), QDate(2010, 1, 1)};
    const auto nameOf = [](const QDate& date) { return date.toString("'行'yyyyMMdd"); };
    for (int year : {2008, 2009}) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            dates << first << first.addMonths(1).addDays(-1);
        }
    }
    for (int i = 0; i < dates.size(); ++i) {
        store(i + 1, nameOf(dates[i]), dates[i].toString(Qt::ISODate));
    }
    const auto between = [&](QDate from, QDate to) {
        QStringList names;
        for (const QDate& date : dates) {
            if (date >= from && date <= to) {
                names << nameOf(date);
            }
        }
        return names;
    };
    struct Case {
        QString type = {}, year = {}, range = {};
        QStringList rows = {};  // reported
        QString subtitle = {};  // "" when no report is shown
        QString refusal = {};   // the stop box instead of a report
    };
    QList<Case> cases;
    for (const QString year : {"2008", "2009年"}) {
        const int y = QString(year).remove("年").toInt();
        for (int month = 1; month <= 12; ++month) {
            const QDate first(y, month, 1);
            const QString range = QString::number(month) + "月";
            cases.append({"按月份生成", year, range, between(first, first.addMonths(1).addDays(-1)),
                          year + range});
        }
    }
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const QDate first(2009, quarter * 3 - 2, 1);
        const QString range = QStringLiteral("第%1季度").arg(quarter);
        cases.append({"按季度生成", "2009", range, between(first, first.addMonths(3).addDays(-1)),
                      "2009" + range});
    }
    cases.append({"按月份生成", "2008年", "", between({2008, 1, 1}, {2008, 12, 31}), "2008年"});
    cases.append({"按季度生成", "2009", "", between({2009, 1, 1}, {2009, 12, 31}), "2009"});
    cases.append({"全部生成", "2009", "3月", between({1, 1, 1}, {9999, 1, 1}), "全部记录"});
    cases.append({"按月份生成", "2009", "13月", {}, "200913月"});
    cases.append({"按月份生成", "二〇〇九", "3月", {}, {}, hv::kit::kBadYear});
    cases.append({"按季度生成", "2009) or (1=1", "", {}, {}, hv::kit::kBadYear});
    cases.append({"", "2009", "3月", {}, {}, "请选择相应的报表类型！"});

    hv::test::PrintedReports printed;
    ASSERT_NE(open(kFinanceLike), nullptr);
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("生成报表"));
        EXPECT_EQ(comboItems(window, "组合框_报表年份"), values("select 年份 from 字典_年份"));
        for (const Case& c : cases) {
            SCOPED_TRACE((c.type + " " + c.year + " " + c.range).toStdString());
            user.clear();
            const qsizetype before = printed.texts.size();
            generate(window, c.type, c.year, c.range);
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(printed.texts.size(), before);
                EXPECT_EQ(user.texts(), QStringList{c.refusal});
                ASSERT_EQ(user.boxes().size(), 1);
                EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
                continue;
            }
            ASSERT_EQ(printed.texts.size(), before + 1);
            EXPECT_TRUE(user.boxes().isEmpty());
            EXPECT_EQ(printed.subtitles.last(), c.subtitle);
            EXPECT_TRUE(printed.headers.last().startsWith("教会名称："));
            QStringList reported;
            for (const QDate& date : dates) {
                const QString name = nameOf(date);
                if (printed.texts.last().contains(name)) {
                    reported << name;
                }
            }
            EXPECT_EQ(reported, c.rows);
            // The year and the range are to be chosen again.
            EXPECT_EQ(hv::forms::controlText(&window, "组合框_报表年份"), QString());
            EXPECT_EQ(hv::forms::controlText(&window, "组合框_时间范围"), QString());
        }
    });
    clickTool("打印");
}

TEST_F(FrameTest, PeriodWindowOffersRangesByTypeAndShowsTrimmedTexts) {
    ASSERT_NE(open(kFinanceLike), nullptr);
    QStringList shownDuringPreview;
    hv::report::Report::setPreviewResponder([&](hv::report::Report&) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("报表窗口")) {
                shownDuringPreview << hv::forms::controlText(top, "组合框_报表年份")
                                   << hv::forms::controlText(top, "组合框_时间范围");
            }
        }
    });
    inNextModal([&](QDialog& window) {
        EXPECT_EQ(hv::forms::controlText(&window, "透明标签2"), QStringLiteral("范围："));
        EXPECT_TRUE(comboItems(window, "组合框_时间范围").isEmpty());
        auto* types = window.findChild<QComboBox*>("组合框_报表类型");
        auto* year = window.findChild<QComboBox*>("组合框_报表年份");
        types->setCurrentIndex(types->findText("按季度生成"));
        EXPECT_EQ(comboItems(window, "组合框_时间范围"),
                  QStringList({"第1季度", "第2季度", "第3季度", "第4季度"}));
        EXPECT_EQ(hv::forms::controlText(&window, "透明标签2"), QStringLiteral("季度："));
        types->setCurrentIndex(types->findText("全部生成"));
        EXPECT_FALSE(year->isEnabled());
        types->setCurrentIndex(types->findText("按月份生成"));
        EXPECT_TRUE(year->isEnabled());
        EXPECT_EQ(comboItems(window, "组合框_时间范围").size(), 12);
        EXPECT_EQ(comboItems(window, "组合框_时间范围").last(), QStringLiteral("12月"));
        EXPECT_EQ(hv::forms::controlText(&window, "透明标签2"), QStringLiteral("月份："));
        generate(window, "按月份生成", "2009年", "3月");
    });
    clickTool("打印");
    hv::report::Report::setPreviewResponder(nullptr);
    EXPECT_EQ(shownDuringPreview, QStringList({"2009", "3"}));
}

// What stands at a path: its kind and identity, where a link leads, a
// file's bytes, a folder's entries.
QString describe(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return QStringLiteral("(nothing)");
    }
    QString text =
        QStringLiteral("%1 %2 %3").arg(status.st_mode, 0, 8).arg(status.st_ino).arg(status.st_rdev);
    if (S_ISLNK(status.st_mode)) {
        text += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
    } else if (S_ISREG(status.st_mode)) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        text += QLatin1Char(' ') +
                QString::fromLatin1(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    } else if (S_ISDIR(status.st_mode)) {
        text += QLatin1Char(' ') + QDir(path)
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot)
                                       .join(QLatin1Char('|'));
    }
    return text;
}

// Every save the user makes (the table's export, the found rows' export, a
// PDF from the preview, printing to a file through the print dialog, a
// backup) refuses the database under any name and whatever is no plain
// file, with the program's message and before a byte is written: each
// target, the database and its folder stay as they were, byte for byte and
// kind for kind.
TEST_F(FrameTest, NoSaveLandsOnTheDatabaseOrOnAnythingButAPlainFile) {
    store(1, "甲");
    ASSERT_NE(open(), nullptr);
    const QString out = outside() + QStringLiteral("/存放");
    ASSERT_TRUE(QDir().mkdir(out));
    const QString hardLink = out + QStringLiteral("/第二个名字.xls");
    ASSERT_EQ(::link(QFile::encodeName(databasePath()).constData(),
                     QFile::encodeName(hardLink).constData()),
              0);
    ASSERT_TRUE(QFile::link(databasePath(), out + QStringLiteral("/链接.xls")));
    // "pl" is the database once ".pdf" is added.
    ASSERT_TRUE(QFile::link(databasePath(), out + QStringLiteral("/pl.pdf")));
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/data/导出.xls"),
                            out + QStringLiteral("/到数据文件夹.xls")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(out + QStringLiteral("/管道")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(out + QStringLiteral("/文件夹")));
    const QString device = hv::test::nullDeviceIn(out);

    enum Save { kExport, kExportFound, kSavePdf, kPrintToFile, kBackup };
    const struct {
        const char* name;
        QString chosen;
        QString refusal;
        bool backupToo;  // backups go beside the database, never onto it
    } targets[] = {
        {"the database", databasePath(), hv::kNotWithTheDatabase, true},
        {"its folder by another path", folder() + QStringLiteral("/data/../data/data.dll"),
         hv::kNotWithTheDatabase, true},
        {"a second name", hardLink, hv::kNotWithTheDatabase, true},
        {"a link to it", out + QStringLiteral("/链接.xls"), hv::kNotWithTheDatabase, true},
        {"the database with .pdf added", out + QStringLiteral("/pl"), hv::kNotWithTheDatabase,
         false},
        {"beside it", folder() + QStringLiteral("/data/导出.xls"), hv::kNotWithTheDatabase, false},
        {"a link beside it", out + QStringLiteral("/到数据文件夹.xls"), hv::kNotWithTheDatabase,
         false},
        {"a FIFO", out + QStringLiteral("/管道"), hv::kNotAPlainFile, true},
        {"a device", device, hv::kNotAPlainFile, true},
        {"a folder", out + QStringLiteral("/文件夹"), hv::kNotAPlainFile, true},
    };
    const auto everything = [&] {
        QStringList state;
        for (const QString& path :
             {databasePath(), folder() + QStringLiteral("/data"), out, hardLink,
              out + QStringLiteral("/管道"), out + QStringLiteral("/文件夹"), device}) {
            state << describe(path);
        }
        return state;
    };
    const QStringList before = everything();
    for (const auto& target : targets) {
        for (const Save save : {kExport, kExportFound, kSavePdf, kPrintToFile, kBackup}) {
            SCOPED_TRACE(QStringLiteral("%1, save %2").arg(target.name).arg(save).toStdString());
            // Only a PDF saved from the preview has ".pdf" added.
            const QString chosen = save != kSavePdf && target.chosen.endsWith(QStringLiteral("/pl"))
                                       ? target.chosen + QStringLiteral(".pdf")
                                       : target.chosen;
            hv::forms::setFileDialogResponder([&](bool, const QString&) { return chosen; });
            user.clear();
            if (save == kExport) {
                clickTool("导出数据");
            } else if (save == kExportFound) {
                inNextModal([](QDialog& window) {
                    for (QAction* action : window.findChild<QMenu*>("菜单")->actions()) {
                        if (action->text() == QStringLiteral("导出结果")) {
                            action->trigger();
                        }
                    }
                });
                clickTool("查找");
            } else if (save == kSavePdf) {
                inNextModal(
                    [](QDialog& preview) { preview.findChild<QAction*>("保存为PDF")->trigger(); });
                clickTool("打印");
            } else if (save == kPrintToFile) {
                inNextModal([&](QDialog& preview) {
                    hv::forms::setModalHook([&](QDialog& dialog) {
                        hv::forms::setModalHook(nullptr);
                        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
                        printer->setOutputFormat(QPrinter::PdfFormat);
                        printer->setOutputFileName(chosen);
                        dialog.done(QDialog::Accepted);
                    });
                    preview.findChild<QAction*>("打印")->trigger();
                });
                clickTool("打印");
            } else if (target.backupToo) {
                QString why;
                EXPECT_FALSE(hv::data::数据库_压缩到文件(databasePath(), password(), chosen, &why));
                EXPECT_TRUE(why.contains(target.refusal)) << why.toStdString();
            }
            if (save != kBackup) {
                EXPECT_EQ(user.texts(), QStringList{target.refusal});
            }
            EXPECT_EQ(everything(), before);
        }
    }
    hv::forms::setFileDialogResponder(nullptr);
}

// On a file system without unnamed files or Unix modes (a FAT or exFAT
// stick, FUSE, a network home, an older overlay, for the temporary folder
// too) the table's export, the found rows' export, a PDF and a backup are
// written whole, and nothing else is left beside them.
TEST_F(FrameTest, SavesWorkWithoutUnnamedFilesOrModes) {
    store(1, "甲");
    store(2, "乙");
    ASSERT_NE(open(), nullptr);
    const hv::test::WithoutUnnamedFilesOrModes stick;
    const QString out = outside() + QStringLiteral("/U盘");
    ASSERT_TRUE(QDir().mkdir(out));
    QString chosen;
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return chosen; });
    chosen = out + QStringLiteral("/全部.xls");
    clickTool("导出数据");
    chosen = out + QStringLiteral("/找到.xls");
    inNextModal([](QDialog& window) {
        for (QAction* action : window.findChild<QMenu*>("菜单")->actions()) {
            if (action->text() == QStringLiteral("导出结果")) {
                action->trigger();
            }
        }
    });
    clickTool("查找");
    chosen = out + QStringLiteral("/报表");
    inNextModal([](QDialog& preview) { preview.findChild<QAction*>("保存为PDF")->trigger(); });
    clickTool("打印");
    hv::forms::setFileDialogResponder(nullptr);
    QString why;
    EXPECT_TRUE(hv::data::数据库_压缩到文件(databasePath(), password(), out + "/备份.dll", &why))
        << why.toStdString();

    EXPECT_EQ(user.texts(), QStringList({"“小组管理_聚会点”导出成功！\r\n", "导出成功！"}));
    EXPECT_EQ(hv::test::readWorkbook(out + QStringLiteral("/全部.xls")).value(0).rows.size(), 3);
    EXPECT_EQ(hv::test::readWorkbook(out + QStringLiteral("/找到.xls")).value(0).rows.size(), 3);
    QFile pdf(out + QStringLiteral("/报表.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    QStringList tables;
    EXPECT_TRUE(hv::data::数据库_取表名列表(out + "/备份.dll", password(), &tables));
    EXPECT_TRUE(tables.contains(QStringLiteral("小组管理_聚会点")));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"全部.xls", "备份.dll", "找到.xls", "报表.pdf"}));
}

TEST_F(FrameTest, ExportsTheWholeTableAndTheFoundRows) {
    store(1, "甲");
    store(2, "O'Neil");
    QTemporaryDir out;
    QString answer = out.path() + QStringLiteral("/全部");  // no extension is added
    QStringList filters;
    hv::forms::setFileDialogResponder([&](bool saving, const QString& filter) {
        EXPECT_TRUE(saving);
        filters << filter;
        return answer;
    });
    ASSERT_NE(open(), nullptr);
    clickTool("导出数据");
    answer = out.path() + QStringLiteral("/missing/x.xls");
    clickTool("导出数据");
    answer.clear();  // cancelled: nothing happens
    clickTool("导出数据");
    EXPECT_EQ(user.texts(), QStringList({"“小组管理_聚会点”导出成功！\r\n",
                                         "“小组管理_聚会点”导出失败！\r\n原因：" +
                                             QString::fromLocal8Bit(std::strerror(ENOENT))}));
    EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);
    const auto sheets = hv::test::readWorkbook(out.path() + QStringLiteral("/全部"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("小组管理_聚会点"));
    EXPECT_EQ(sheets[0].rows.value(0), kFields);
    EXPECT_EQ(sheets[0].rows.value(2).mid(0, 2), QStringList({"2", "O'Neil"}));
    EXPECT_EQ(filters.value(0), QStringLiteral("EXCEL文件（*.xls）"));

    // The main window's connection is as it was: an add works at once.
    user.clear();
    inNextModal([](QDialog& window) {
        fill(window, "丙");
        click(&window, "超级按钮1");
    });
    clickTool("增加");
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("添加数据成功！")});

    // The find window's result list, through its popup menu.
    user.clear();
    answer = out.path() + QStringLiteral("/found.xls");
    inNextModal([](QDialog& window) {
        type(&window, "组合框_聚会点名称", "'");
        for (QAction* action : window.findChild<QMenu*>("菜单")->actions()) {
            if (action->text() == QStringLiteral("导出结果")) {
                action->trigger();
            }
        }
    });
    clickTool("查找");
    hv::forms::setFileDialogResponder(nullptr);
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("导出成功！")});
    const auto found = hv::test::readWorkbook(answer);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].name, QStringLiteral("Sheet1"));
    ASSERT_EQ(found[0].rows.size(), 2);
    EXPECT_EQ(found[0].rows[1].value(1), QStringLiteral("O'Neil"));
}

// Long work stops when the user says so, with a click on 取消 or Esc that
// travel the window system's queue as a user's do: an export of the table
// and of the found rows, a PDF saved from the preview, a print to a file,
// and 缩放显示. The work stops within a second, nothing else is said, no file
// is left and the columns keep their widths.
TEST_F(FrameTest, TheUserStopsLongWorkAndNoFileIsLeft) {
    // Rows long enough that every piece of work runs well past the moment
    // it shows its progress.
    ASSERT_TRUE(db().execute("BEGIN"));
    const QString remark = QString(300, QChar(0x5907));
    for (int n = 1; n <= 60000; ++n) {
        ASSERT_TRUE(db().execute(
            "insert into 小组管理_聚会点 values (?, ?, '2009-03-01', '甲', '副', '周三', ?)",
            {n, QStringLiteral("第%1个聚会点").arg(n), remark}));
    }
    ASSERT_TRUE(db().execute("COMMIT"));
    ASSERT_NE(open(), nullptr);
    mainWindow()->show();
    const QString saved = outside() + QStringLiteral("/停下.out");
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return saved; });

    enum Work { kExport, kExportFound, kSavePdf, kPrintToFile, kZoom };
    const struct {
        Work work;
        bool escape;  // else a click on 取消
    } cases[] = {
        {kExport, false}, {kExport, true},       {kExportFound, false}, {kSavePdf, false},
        {kSavePdf, true}, {kPrintToFile, false}, {kZoom, false},
    };
    const QList<int> widths = columnWidths();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("work %1, %2").arg(c.work).arg(c.escape).toStdString());
        user.clear();
        // The user waits until the work shows its progress, then stops it.
        QElapsedTimer sinceStop;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* target = nullptr;
            if (c.work == kSavePdf || c.work == kPrintToFile) {
                auto* preview = QApplication::activeModalWidget();
                auto* label = preview != nullptr ? preview->findChild<QLabel*>("页码") : nullptr;
                if (label == nullptr ||
                    !label->text().contains(c.work == kSavePdf ? QStringLiteral("正在保存")
                                                               : QStringLiteral("正在打印"))) {
                    return;
                }
                auto* tools = preview->findChild<QToolBar*>();
                target = c.escape ? preview
                                  : tools->widgetForAction(preview->findChild<QAction*>("取消"));
            } else {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->objectName() == QStringLiteral("进度窗口") && top->isVisible()) {
                        target = c.escape ? top : top->findChild<QWidget*>("取消");
                    }
                }
                if (target == nullptr) {
                    return;
                }
            }
            watch.stop();
            sinceStop.start();
            if (c.escape) {
                hv::test::postKey(target, Qt::Key_Escape);
            } else {
                hv::test::postClick(target);
            }
        });
        watch.start();
        if (c.work == kExport) {
            clickTool("导出数据");
        } else if (c.work == kZoom) {
            clickTool("缩放显示");
        } else if (c.work == kExportFound) {
            inNextModal([](QDialog& window) {
                for (QAction* action : window.findChild<QMenu*>("菜单")->actions()) {
                    if (action->text() == QStringLiteral("导出结果")) {
                        action->trigger();
                    }
                }
            });
            clickTool("查找");
        } else if (c.work == kSavePdf) {
            inNextModal(
                [](QDialog& preview) { preview.findChild<QAction*>("保存为PDF")->trigger(); });
            clickTool("打印");
        } else {
            // 打印, with Qt's print dialog set to print to a file.
            inNextModal([&](QDialog& preview) {
                hv::forms::setModalHook([&](QDialog& dialog) {
                    hv::forms::setModalHook(nullptr);
                    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
                    printer->setOutputFormat(QPrinter::PdfFormat);
                    printer->setOutputFileName(saved);
                    dialog.done(QDialog::Accepted);
                });
                preview.findChild<QAction*>("打印")->trigger();
            });
            clickTool("打印");
        }
        watch.stop();
        ASSERT_TRUE(sinceStop.isValid()) << "the work never showed its progress";
        EXPECT_LT(sinceStop.elapsed(), 1000);
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(columnWidths(), widths);
        EXPECT_EQ(QDir(outside()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // An Esc in the preview asks first ("要停止并关闭吗？"), answered Yes.
        EXPECT_EQ(user.texts().size(), c.work == kSavePdf && c.escape ? 1 : 0)
            << user.texts().join('|').toStdString();
    }
    hv::forms::setFileDialogResponder(nullptr);
}

}  // namespace
