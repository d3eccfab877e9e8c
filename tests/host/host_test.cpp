/*
 * Drives the host's main window, 主窗口, inside a program folder built by ProgramFolderTest. A stub
 * copied in as mod_login.so answers the sign-in, an environment variable names the user, and the
 * fixture's own connection db lets tests edit 用户管理, 菜单表 and 存款管理 before start() builds the window.
 * The window is built and its start-up handler run by start(). The toolbar, roll-up menu and
 * status panes are then read by object name. Message boxes and the program's end are recorded by
 * the FormsHarness `user`, which also supplies queued answers. Modal dialogs are filled in through
 * setModalHook. Later fixtures copy the real module libraries from the application folder and open
 * them through the menus.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "host/application.h"
#include "host/main_window.h"
#include "runtime/core/clock.h"
#include "runtime/core/entries.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/rollup_menu.h"
#include "runtime/forms/status_bar.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/forms/tree_box.h"
#include "runtime/text/gb18030.h"
#include "tests/support/build_paths.h"
#include "tests/support/forms_harness.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/user_rows.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::host::主窗口;

// This name is signed in by default, and it is the 用户管理 row that setPermission rewrites.
const QString kAdmin = QStringLiteral("超级管理员");

// Reads a value a stub library exported, from the copy the host loaded.
template <typename T>
T stubValue(const QString& library, const char* symbol) {
    // RTLD_NOLOAD returns a handle only when the library is already loaded. The counters read are
    // therefore those of the copy the host used, never of a freshly loaded one. The dlclose only
    // drops the extra reference this call took.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return T();
    }
    // The exported symbol is a function returning T. A library that was never loaded, or that
    // lacks the symbol, yields T(), so a count of 0 can also mean "never loaded".
    auto* read = reinterpret_cast<T (*)()>(dlsym(handle, symbol));
    const T value = read == nullptr ? T() : read();
    dlclose(handle);
    return value;
}

class HostTest : public hv::test::ProgramFolderTest {
  public:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        prepareFolder();
    }

    // The stub is installed and the name set before any start() runs. db is opened so tests can
    // change rows before the host reads them. StartUpFailuresEndTheProgram calls this again after
    // rebuilding the folder.
    void prepareFolder() {
        installStub("login_stub.so", QStringLiteral("mod_login.so"));
        signInAs(kAdmin);
        ASSERT_TRUE(db.open(databasePath(), password()));
    }

    void TearDown() override {
        // The window goes first so the host is gone before the fixture tears down the folder it
        // uses; the test date override is cleared as well.
        window.reset();
        hv::setTodayForTests(QDate());
        ProgramFolderTest::TearDown();
    }

    void installStub(const char* stub, const QString& as) {
        const QString target = folder() + QLatin1Char('/') + as;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        // mkpath creates nested targets such as modules/sub.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(
            hv::test::testLibraryDir() + QStringLiteral("/") + QLatin1String(stub), target));
    }

    // Static so the case lambdas in StartUpFailuresEndTheProgram can call it with no fixture
    // access. An empty name stands for nobody signed in.
    static void signInAs(const QString& name) { qputenv("HV_TEST_LOGIN_NAME", name.toUtf8()); }

    void setPermission(const QString& text) {
        ASSERT_TRUE(db.execute(QStringLiteral("update 用户管理 set 权限 = ? where 用户名 = ?"),
                               {text, kAdmin}));
    }

    // Replaces any earlier window, so one test may start the host several times. It returns what
    // 主程序_创建完毕 returns, which the tests expect to be false whenever start-up ends the program.
    bool start() {
        window = std::make_unique<主窗口>();
        return window->主程序_创建完毕();
    }

    hv::forms::ToolBar* toolbar() const {
        return window->findChild<hv::forms::ToolBar*>(QStringLiteral("工具条"));
    }
    hv::forms::RollUpMenu* rollup() const {
        return window->findChild<hv::forms::RollUpMenu*>(QStringLiteral("卷帘菜单"));
    }
    QString pane(int index) const {
        return window->findChild<hv::forms::StatusBar*>(QStringLiteral("状态条"))->paneText(index);
    }
    // Captions in toolbar order. items() below does the same for the roll-up menu's current group.
    QStringList buttons() const {
        QStringList captions;
        for (int i = 0; i < toolbar()->buttonCount(); ++i) {
            captions << toolbar()->caption(i);
        }
        return captions;
    }
    QStringList items() const {
        QStringList captions;
        for (int i = 0; i < rollup()->itemCount(); ++i) {
            captions << rollup()->itemCaption(i);
        }
        return captions;
    }

    // Records every message box shown and whether the program ended, and answers boxes with
    // whatever answer was queued last.
    hv::test::FormsHarness user;
    hv::data::数据库连接 db;
    std::unique_ptr<主窗口> window;
};

TEST_F(HostTest, StartsSignedInWithMenusAndStatusPanes) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(user.boxes().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Halvorin V1.6"));
    EXPECT_EQ(window->currentUser(), kAdmin);
    EXPECT_EQ(pane(0), QStringLiteral("  当前操作员：超级管理员"));
    // The second pane stays empty until a roll-up item is chosen.
    EXPECT_EQ(pane(1), QString());
    EXPECT_EQ(pane(2), QStringLiteral("  当前数据库为：【本地数据库】"));
    EXPECT_TRUE(pane(3).startsWith(QStringLiteral("  ")));
    // The sign-in entry got a working handle on 用户管理.
    const QString login = folder() + QStringLiteral("/mod_login.so");
    // Values the stub recorded on its entry call: a positive handle for 用户管理 and the first user
    // name it read.
    EXPECT_GT(stubValue<std::int32_t>(login, "login_stub_last_handle"), 0);
    EXPECT_EQ(QString::fromUtf8(stubValue<const char*>(login, "login_stub_first_user")), kAdmin);
    // "*" gives every toolbar row, and the first one's items are shown.
    EXPECT_EQ(buttons(), QStringList({"人员管理", "小组管理", "圣工事工", "财务管理", "图书管理",
                                      "用户权限", "数据维护", "系统设置", "退出系统"}));
    EXPECT_EQ(rollup()->title(0), QStringLiteral("人员管理"));
    // Only the first seven items are listed by name here. The full list is compared below with the
    // database rows in the query's order.
    EXPECT_EQ(items().mid(0, 7),
              QStringList({"信徒人员管理", "诗班人员管理", "乐队人员管理", "马大人员管理",
                           "证道人员管理", "堂委人员管理", "探访人员管理"}));
    // and every row of the menu under it, in the file's order.
    hv::data::记录集 menu;
    menu.bind(db);
    ASSERT_TRUE(menu.open(QStringLiteral("select 菜单名 from 菜单表 where 上级编号 = '1000'"),
                          hv::data::OpenKind::Sql));
    QStringList rows;
    for (; !menu.eof(); menu.next()) {
        rows << menu.text(0);
    }
    EXPECT_EQ(items(), rows);
}

// Window titles are the windows' own, Qt's dialogs speak Chinese, and the
// last status pane shows its whole text at the window's first size.
TEST_F(HostTest, TitlesDialogsAndPanesAsTheUserSeesThem) {
    // Must run before start() so the application name and the Chinese translations are already in
    // place.
    hv::host::setUpApplication();
    // A display name would be added to every window title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("打印预览"));

    ASSERT_TRUE(start());
    window->show();
    window->主程序_尺寸被改变();
    // Each of the four panes, named pane0 to pane3, must be wide enough for its text and must end
    // inside the window.
    for (int index = 0; index < 4; ++index) {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("pane%1").arg(index));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->contentsRect().width(),
                  label->fontMetrics().horizontalAdvance(label->text()))
            << index;
        EXPECT_LE(label->mapTo(window.get(), label->rect().topRight()).x(), window->width())
            << index;
    }
}

// What a save killed in an earlier run left beside the database and in the
// temporary folder (a short hidden name that no program holds) goes when
// the program starts; other hidden files stay.
TEST_F(HostTest, TheStartRemovesWhatAKilledSaveLeft) {
    const QString data = folder() + QStringLiteral("/data");
    // One leftover sits in the data folder and one in the system temporary folder. The random
    // eight-digit suffix keeps the temporary name from clashing with other runs.
    const QStringList left = {
        data + QStringLiteral("/.hvAbCd1234"),
        QDir::tempPath() +
            QStringLiteral("/.hv%1").arg(QRandomGenerator::global()->bounded(10000000, 99999999))};
    const QString kept = data + QStringLiteral("/.hvkept");
    // All three files exist before setUpApplication runs. Only the two in `left` must be gone
    // afterwards.
    for (const QString& path : left + QStringList{kept}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("part of a roster");
    }
    hv::host::setUpApplication();
    for (const QString& path : left) {
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(HostTest, PermissionTextsChooseButtonsAndItems) {
    // Each case gives a permission text, the buttons it must produce in order, and the items under
    // each button.
    const struct {
        const char* permission;
        QStringList buttons;
        QList<QStringList> itemsPerButton;
    } cases[] = {
        {",1000,1000_01,1000_03,1001,1001_02,",
         {"人员管理", "小组管理"},
         {{"信徒人员管理", "乐队人员管理"}, {"聚会点管理"}}},
        // Items listed before their entry or among other entries' codes.
        {",1000_03,1001_02,1001,1000,1000_01,",
         {"小组管理", "人员管理"},
         {{"聚会点管理"}, {"乐队人员管理", "信徒人员管理"}}},
        // An item whose entry is not granted is never shown.
        {",1000,1001_01,", {"人员管理"}, {{}}},
        // Listed twice, shown twice.
        {",1000,1000,1000_02,1000_02,",
         {"人员管理", "人员管理"},
         {{"诗班人员管理", "诗班人员管理"}, {"诗班人员管理", "诗班人员管理"}}},
        // The outer characters are dropped blindly.
        {"1000,1001", {}, {}},
        {",1000_01,1000", {}, {}},
        {",", {}, {}},
        {"x", {}, {}},
        {"", {}, {}},
        {",9999,1000_01,", {}, {}},
    };
    // start() rebuilds the window for each permission text, so no case sees the menus of the one
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permission);
        setPermission(QString::fromUtf8(c.permission));
        ASSERT_TRUE(start());
        EXPECT_EQ(buttons(), c.buttons);
        for (int i = 0; i < c.buttons.size(); ++i) {
            // Clicking button i must switch the roll-up group to that button's caption and list
            // only that entry's granted items.
            window->主程序_工具条被单击(i);
            EXPECT_EQ(rollup()->title(0), c.buttons[i]);
            EXPECT_EQ(items(), c.itemsPerButton[i]);
        }
        // With no buttons there is no group to show, yet the operator pane is still filled.
        if (c.buttons.isEmpty()) {
            EXPECT_EQ(items(), QStringList());
            EXPECT_EQ(pane(0), QStringLiteral("  当前操作员：超级管理员"));
        }
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(HostTest, EveryEntryForStarSkippingNamelessItems) {
    // Adds a nameless item under 1001, a named one after it, and a nameless toolbar entry 1009.
    // The toolbar grows from 9 to 10 buttons, the last one with an empty caption, while the
    // nameless item is left out of the roll-up.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "insert into 菜单表 (编号, 上级编号, 菜单名, 菜单类别, 图标, 调用DLL) values "
        "('1001_04', '1001', '', '', 0, ''), ('1001_05', '1001', '后加', '', 0, ''), "
        "('1009', '0', '', '工具条', 0, '')")));
    ASSERT_TRUE(start());
    ASSERT_EQ(buttons().size(), 10);
    EXPECT_EQ(buttons().last(), QString());
    window->主程序_工具条被单击(1);
    EXPECT_EQ(items(), QStringList({"主日学管理", "聚会点管理", "食堂小组管理", "后加"}));
    // A button with an empty caption changes nothing.
    window->主程序_工具条被单击(9);
    EXPECT_EQ(rollup()->title(0), QStringLiteral("小组管理"));
    EXPECT_EQ(items().size(), 4);
}

TEST_F(HostTest, ExitEntryAsksBeforeEnding) {
    ASSERT_TRUE(start());
    const int exit = static_cast<int>(buttons().indexOf(QStringLiteral("退出系统")));
    // The answer is queued before the click that asks. Cancel keeps the program running even
    // though the roll-up has already switched to 退出系统 with no items.
    user.answer(MessageAnswer::Cancel);
    window->主程序_工具条被单击(exit);
    EXPECT_EQ(rollup()->title(0), QStringLiteral("退出系统"));
    EXPECT_EQ(items(), QStringList());
    ASSERT_EQ(user.boxes().size(), 1);
    EXPECT_EQ(user.boxes()[0].text, QStringLiteral("您真的要退出系统吗？"));
    EXPECT_EQ(user.boxes()[0].title, QStringLiteral("温馨提示"));
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Question);
    EXPECT_EQ(user.boxes()[0].buttons, hv::forms::MessageButtons::OkCancel);
    EXPECT_FALSE(user.ended());
    // The same click with Ok ends the program.
    user.answer(MessageAnswer::Ok);
    window->主程序_工具条被单击(exit);
    EXPECT_TRUE(user.ended());
}

TEST_F(HostTest, ExitAsFirstEntryAsksDuringStartUp) {
    // With 1007 listed first, its entry is chosen at start-up, so the exit question is asked
    // before start() returns. Ok then makes start() return false.
    setPermission(QStringLiteral(",1007,1000,"));
    user.answer(MessageAnswer::Ok);
    EXPECT_FALSE(start());
    EXPECT_EQ(user.texts(), QStringList{"您真的要退出系统吗？"});
    EXPECT_TRUE(user.ended());
}

// A database that does not open says why; where the password may be the
// cause, the message names the settings file and its entry.
TEST_F(HostTest, StartUpFailuresEndTheProgram) {
    // Appended to the messages where the password may be at fault. <conf> and <db> are replaced
    // with real paths before comparing.
    const QString checkPassword = QStringLiteral(
        "\n请检查设置文件 <conf> 中 [database] 一节的 password：它必须是数据库文件的密码。");
    const struct {
        const char* name;
        std::function<void(HostTest&)> arrange;
        QStringList messages;
        int loginCalls;
    } cases[] = {
        {"wrong password",
         [](HostTest&) {
             QSettings settings(hv::settingsFile(), QSettings::IniFormat);
             settings.setValue(QStringLiteral("database/password"), QStringLiteral("0000000000"));
         },
         {"数据库打开失败！\n数据库的密码不对，文件打不开：<db>" + checkPassword},
         0},
        {"missing file",
         [](HostTest& t) { QFile::remove(t.databasePath()); },
         {"数据库打开失败！\n数据库文件不存在：<db>"},
         0},
        {"damaged file",
         [](HostTest& t) {
             t.db.close();  // else the program would share the file open already
             QFile file(t.databasePath());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Overwrites the first 4096 bytes with zeros, so the file no longer opens as this
             // program's database.
             file.write(QByteArray(4096, '\0'));
         },
         {"数据库打开失败！\n数据库文件已损坏，或不是本程序的数据库：<db>" + checkPassword},
         0},
        {"no user table",
         [](HostTest& t) { t.db.execute(QStringLiteral("drop table 用户管理")); },
         {"数据库连接失败！"},
         1},
        {"nobody signed in", [](HostTest&) { signInAs(QString()); }, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases remove, damage or alter the database, so each case rebuilds the folder and
        // the stub from scratch.
        makeProgramFolder();
        prepareFolder();
        c.arrange(*this);
        // Clears the boxes and the ended flag left by the previous case.
        user.clear();
        hv::forms::resetProgramEnded();
        EXPECT_FALSE(start());
        EXPECT_TRUE(user.ended());
        QStringList said = c.messages;
        said.replaceInStrings(QStringLiteral("<db>"), databasePath());
        said.replaceInStrings(QStringLiteral("<conf>"), hv::settingsFile());
        EXPECT_EQ(user.texts(), said);
        for (const auto& box : user.boxes()) {
            // Every start-up failure message uses the stop icon.
            EXPECT_EQ(box.icon, MessageIcon::Stop);
        }
        // A count of 0 shows the database failed before the sign-in library was called, or that it
        // was never loaded.
        EXPECT_EQ(stubValue<int>(folder() + QStringLiteral("/mod_login.so"), "login_stub_calls"),
                  c.loginCalls);
        // The window and the test's own connection are closed so the next case can rebuild the
        // folder.
        window.reset();
        db.close();
    }
}

TEST_F(HostTest, MissingSignInLibraryIsNamed) {
    // An empty name means no mod_login.so at all. The second case is a library without the
    // expected entry. Either way the message names the file.
    for (const char* stub : {"", "no_entry_stub.so"}) {
        SCOPED_TRACE(stub);
        QFile::remove(folder() + QStringLiteral("/mod_login.so"));
        if (*stub != '\0') {
            installStub(stub, QStringLiteral("mod_login.so"));
        }
        user.clear();
        hv::forms::resetProgramEnded();
        EXPECT_FALSE(start());
        EXPECT_TRUE(user.ended());
        ASSERT_EQ(user.boxes().size(), 1);
        EXPECT_TRUE(user.boxes()[0].text.contains(QStringLiteral("mod_login.so")));
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    }
}

TEST_F(HostTest, RollUpItemsLoadTheirModules) {
    installStub("module_stub.so", QStringLiteral("mod_members.so"));
    // A nested copy, installed under the lower-case path the case below reaches through
    // backslashes and "Sub".
    installStub("module_stub.so", QStringLiteral("modules/sub/mod_sub.so"));
    installStub("no_entry_stub.so", QStringLiteral("mod_choir.so"));
    QFile text(folder() + QStringLiteral("/mod_band.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    // The relative target puts this copy in the folder beside the program folder, which outside()
    // names.
    installStub("module_stub.so", QStringLiteral("../outside.so"));
    const QString outsideLibrary = outside() + QStringLiteral("/outside.so");
    const struct {
        const char* caption;
        const char* library;  // 调用DLL; nullptr keeps the shipped row
        const char* loaded;   // the copy whose entry must have been called, or nullptr
    } cases[] = {
        {"信徒人员管理", nullptr, "mod_members.so"},
        {"诗班人员管理", nullptr, nullptr},  // no entry
        {"乐队人员管理", nullptr, nullptr},  // no library
        {"马大人员管理", nullptr, nullptr},  // no file
        {"证道人员管理", "modules\\Sub\\mod_sub.so", "modules/sub/mod_sub.so"},
        {"堂委人员管理", "..\\outside.so", nullptr},  // outside the program folder
        {"探访人员管理", "", nullptr},
    };
    // 调用DLL is rewritten before start() so the menu is built from the changed rows.
    for (const auto& c : cases) {
        if (c.library != nullptr) {
            ASSERT_TRUE(db.execute(QStringLiteral("update 菜单表 set 调用DLL = ? where 菜单名 = ?"),
                                   {QString::fromUtf8(c.library), QString::fromUtf8(c.caption)}));
        }
    }
    ASSERT_TRUE(start());
    // Two rounds check that every click calls the entry again. The call count equals the round, so
    // the library stays loaded between clicks.
    for (int round = 1; round <= 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            const int item = static_cast<int>(items().indexOf(QString::fromUtf8(c.caption)));
            ASSERT_GE(item, 0);
            rollup()->clickItem(item);
            // The second pane names the chosen item even when nothing could be loaded.
            EXPECT_EQ(pane(1), QStringLiteral("  当前操作：") + QString::fromUtf8(c.caption));
            if (c.loaded != nullptr) {
                const QString library = folder() + QLatin1Char('/') + QString::fromUtf8(c.loaded);
                EXPECT_EQ(stubValue<int>(library, "module_stub_calls"), round);
                // The user name reaches the module as GB18030 text, and 0 is passed as the
                // embedded flag.
                EXPECT_EQ(hv::fromGb18030(stubValue<const char*>(library, "module_stub_last_user")),
                          kAdmin);
                EXPECT_EQ(stubValue<std::int32_t>(library, "module_stub_last_embedded"), 0);
            }
        }
    }
    // The library outside the program folder exists but its entry is never called.
    EXPECT_EQ(stubValue<int>(outsideLibrary, "module_stub_calls"), 0);
    EXPECT_TRUE(user.boxes().isEmpty());

    // A click on the group header changes nothing, not even the status pane.
    rollup()->clickTitle();
    EXPECT_EQ(pane(1), QStringLiteral("  当前操作：探访人员管理"));
}

TEST_F(HostTest, ClosingAsksFirst) {
    ASSERT_TRUE(start());
    window->show();
    user.answer(MessageAnswer::Cancel);
    // Cancel makes close() return false and keeps the window shown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(user.ended());
    user.answer(MessageAnswer::Ok);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(user.ended());
    EXPECT_EQ(user.texts(), QStringList({"您真的要退出系统吗？", "您真的要退出系统吗？"}));
}

TEST_F(HostTest, LayoutFollowsTheWindowSize) {
    ASSERT_TRUE(start());
    window->show();
    const auto geometry = [&](const char* name) {
        return window->findChild<QWidget*>(QString::fromUtf8(name))->geometry();
    };
    // Worked numbers: the roll-up menu is 544 - 40 - 20 - 102 = 382 high, and the picture is 725 -
    // 150 - 20 = 555 wide.
    window->resize(725, 544);
    window->主程序_尺寸被改变();
    const QRect banner = geometry("图片框_顶");
    const QRect bar = geometry("工具条");
    const QRect menu = geometry("卷帘菜单");
    const QRect picture = geometry("图片框");
    const QRect status = geometry("状态条");
    EXPECT_EQ(banner.width(), 725);
    EXPECT_EQ(menu.height(), 544 - 40 - 20 - 102);
    EXPECT_EQ(picture.width(), 725 - 150 - 20);
    // Growing the window by 100 in each direction must grow the stretching parts by exactly 100
    // and leave their top-left corners where they were.
    window->resize(825, 644);
    window->主程序_尺寸被改变();
    EXPECT_EQ(geometry("图片框_顶").width(), banner.width() + 100);
    EXPECT_EQ(geometry("工具条").width(), bar.width() + 100);
    EXPECT_EQ(geometry("状态条").width(), status.width() + 100);
    EXPECT_EQ(geometry("卷帘菜单").height(), menu.height() + 100);
    EXPECT_EQ(geometry("图片框").height(), picture.height() + 100);
    EXPECT_EQ(geometry("图片框").width(), picture.width() + 100);
    EXPECT_EQ(geometry("图片框").topLeft(), picture.topLeft());
    EXPECT_EQ(geometry("卷帘菜单").topLeft(), menu.topLeft());
    // No smaller than its layout: the status panes would overlap.
    window->resize(500, 380);
    EXPECT_EQ(window->size(), QSize(725, 544));
}

TEST_F(HostTest, MaturedDepositsAreMarkedByTheDatesTheyName) {
    // Today is fixed at 8 November 2009. A deposit is marked √ only when its text is a real date
    // on or before today, and a mark already present is kept.
    hv::setTodayForTests(QDate(2009, 11, 8));
    const struct {
        const char* matures;
        const char* markBefore;
        const char* markAfter;
    } cases[] = {
        {"2009年11月8日", "", "√"},
        {"2009年11月9日", "", ""},
        {"2009年11月10日", "", ""},
        {"2009年9月1日", "", "√"},
        {"2010年1月1日", "", ""},
        {"2008年12月31日", "", "√"},
        {"", "", ""},
        {"未知", "", ""},
        {"2010年1月1日", "√", "√"},
        {"2009-11-08", "", "√"},
        {" 2009/11/7 ", "", "√"},
        {"\xe3\x80\x80"
         "2009年11月7日",
         "", "√"},                       // a full-width blank before it
        {"2009年2月30日", "", ""},       // no such day
        {"２００９年１月１日", "", ""},  // full-width digits
        {"2009年11月8日上午", "", ""},
    };
    // The rows are inserted before start() because marking happens when the host starts.
    for (const auto& c : cases) {
        ASSERT_TRUE(
            db.execute(QStringLiteral("insert into 存款管理 (到期日期, 是否已到期) values (?, ?)"),
                       {QString::fromUtf8(c.matures), QString::fromUtf8(c.markBefore)}));
    }
    ASSERT_TRUE(start());
    hv::data::记录集 deposits;
    deposits.bind(db);
    ASSERT_TRUE(deposits.open(QStringLiteral("存款管理"), hv::data::OpenKind::Table));
    // Rows are read back in the order they were inserted, one case per row.
    for (const auto& c : cases) {
        EXPECT_EQ(deposits.text(QStringLiteral("是否已到期")), QString::fromUtf8(c.markAfter))
            << c.matures;
        deposits.next();
    }
}

}  // namespace

namespace {

TEST_F(HostTest, SignsInThroughTheSignInLibrary) {
    QTemporaryDir runtime;
    // Gives the real sign-in library a private runtime folder for this test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QFile::remove(folder() + QStringLiteral("/mod_login.so"));
    ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/mod_login.so"),
                            folder() + QStringLiteral("/mod_login.so")));
    // The hook fills the real sign-in dialog when it opens modally: the first administrator in the
    // list, the initial password, then a click on 登录.
    hv::forms::setModalHook([](QDialog& window) {
        window.findChild<QComboBox*>(QStringLiteral("组合框_管理员名"))->setCurrentIndex(0);
        window.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))
            ->setText(hv::initialAdminPassword());
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮_登录"))->click();
    });
    EXPECT_TRUE(start());
    // Cleared so no later dialog is driven by this hook.
    hv::forms::setModalHook(nullptr);
    EXPECT_EQ(window->currentUser(), kAdmin);
    EXPECT_EQ(user.texts(), QStringList{"用户登录成功！"});
    EXPECT_EQ(pane(0), QStringLiteral("  当前操作员：超级管理员"));
}

}  // namespace

namespace {

// The administration libraries, driven the way a user reaches them.
class HostAdministrationTest : public HostTest {
  public:
    // Posted events are processed first so a window just shown counts as visible. The first
    // visible top-level window with that title is returned, or nullptr.
    static QWidget* openWindow(const QString& title) {
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == title) {
                return top;
            }
        }
        return nullptr;
    }
    static void closeWindow(QWidget* window) {
        window->close();
        // Runs deferred deletions at once, so a closed window that deletes itself is gone before
        // the next lookup.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(HostAdministrationTest, MenusFollowRightsJustSaved) {
    hv::test::addUsers(db);
    signInAs(QStringLiteral("同工"));
    ASSERT_TRUE(start());
    EXPECT_EQ(buttons(), QStringList({"人员管理", "小组管理", "数据维护", "圣工事工", "退出系统"}));

    // The super administrator changes the rights in the permission window.
    void* rights = dlopen(qPrintable(hv::test::appDir() + QStringLiteral("/mod_rights.so")),
                          RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(rights, nullptr);
    auto* open = reinterpret_cast<hv::UnifiedCallEntry>(dlsym(rights, hv::kUnifiedCallEntry));
    ASSERT_EQ(open(0, 0, hv::toGb18030(kAdmin)->constData(), 0), 1);
    QWidget* editor = openWindow(QStringLiteral("权限管理"));
    ASSERT_NE(editor, nullptr);
    auto* people = editor->findChild<hv::forms::ReportList*>(QStringLiteral("超级列表框_人员"));
    auto* tree = editor->findChild<hv::forms::TreeBox*>(QStringLiteral("树型框_权限列表"));
    auto* tools = editor->findChild<hv::forms::ToolBar*>(QStringLiteral("工具条_导航"));
    // Selects 同工 by the name in column 1 so the tree shows and saves that user's rights.
    for (int r = 0; r < people->rowCount(); ++r) {
        if (people->cell(r, 1) == QStringLiteral("同工")) {
            people->selectRow(r);
        }
    }
    const auto entry = [&](const char* caption) -> QTreeWidgetItem* {
        for (QTreeWidgetItem* item : tree->itemsInOrder()) {
            if (item->text(0) == QString::fromUtf8(caption)) {
                return item;
            }
        }
        return nullptr;
    };
    const auto mark = [&](const char* caption, int button) {
        ASSERT_NE(entry(caption), nullptr) << caption;
        tree->setCurrentItem(entry(caption));
        emit tools->buttonClicked(button);  // 0 允许操作, 1 禁止操作
    };
    // Only groups expanded here are saved, as the restart below shows for 小组管理 and 圣工事工.
    for (const char* parent : {"人员管理", "财务管理"}) {
        tree->expandItem(entry(parent));
        QApplication::processEvents();
    }
    mark("支出管理", 0);
    mark("乐队人员管理", 1);
    user.clear();
    emit tools->buttonClicked(2);  // 保存设置
    // value(1) gives an empty string when fewer than two messages were shown, so the check then
    // fails instead of crashing.
    EXPECT_EQ(user.texts().value(1), QStringLiteral("设置保存成功！"));
    closeWindow(editor);

    // The host started again shows the saved rights; 小组管理 and 圣工事工
    // were never expanded, so their items were not saved.
    window.reset();
    ASSERT_TRUE(start());
    // Allowing 支出管理 brings in 财务管理, and 乐队人员管理 is gone from the first group.
    EXPECT_EQ(buttons(), QStringList({"人员管理", "小组管理", "数据维护", "财务管理", "圣工事工",
                                      "退出系统"}));
    const QList<QStringList> items = {
        {"信徒人员管理", "诗班人员管理", "马大人员管理", "证道人员管理", "堂委人员管理",
         "探访人员管理"},
        {},
        {},
        {"支出管理"},
        {},
    };
    for (int i = 0; i < items.size(); ++i) {
        window->主程序_工具条被单击(i);
        EXPECT_EQ(this->items(), items[i]) << buttons()[i].toStdString();
    }
}

TEST_F(HostAdministrationTest, GroupAndMinistryModulesOpenFromTheMenu) {
    const struct {
        const char* button;
        const char* item;  // the roll-up item and the module's window title
        const char* library;
    } cases[] = {
        {"小组管理", "聚会点管理", "mod_meetingpoints.so"},
        {"小组管理", "食堂小组管理", "mod_canteen.so"},
        {"圣工事工", "主日圣工管理", "mod_sundayservice.so"},
        {"圣工事工", "丧事圣工管理", "mod_funerals.so"},
        {"圣工事工", "探访圣工管理", "mod_visitations.so"},
    };
    // Each module library is copied into the program folder before start(). Its window title
    // equals the roll-up item's caption.
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + c.library,
                                folder() + QLatin1Char('/') + c.library));
    }
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const int button = static_cast<int>(buttons().indexOf(QString::fromUtf8(c.button)));
        ASSERT_GE(button, 0);
        window->主程序_工具条被单击(button);
        const int item = static_cast<int>(items().indexOf(QString::fromUtf8(c.item)));
        ASSERT_GE(item, 0);
        rollup()->clickItem(item);
        QWidget* opened = openWindow(QString::fromUtf8(c.item));
        ASSERT_NE(opened, nullptr);
        closeWindow(opened);
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(HostAdministrationTest, UserAndRightsModulesOpenForAdministratorsOnly) {
    hv::test::addUsers(db);
    for (const char* library : {"mod_users.so", "mod_rights.so"}) {
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + library,
                                folder() + QLatin1Char('/') + library));
    }
    const QString entry = QStringLiteral("用户权限");
    for (const char* name : {"超级管理员", "管理员A", "同工"}) {
        SCOPED_TRACE(name);
        const QString signedIn = QString::fromUtf8(name);
        signInAs(signedIn);
        ASSERT_TRUE(start());
        const int button = static_cast<int>(buttons().indexOf(entry));
        // 同工 has no 用户权限 button. Asking the roll-up to load that entry by name still lists
        // nothing.
        if (signedIn == QStringLiteral("同工")) {
            EXPECT_EQ(button, -1);
            window->卷帘菜单_加载项目(entry);
            EXPECT_EQ(items(), QStringList());
            continue;
        }
        ASSERT_GE(button, 0);
        window->主程序_工具条被单击(button);
        ASSERT_EQ(items(), QStringList({"用户管理", "权限管理"}));
        for (int item = 0; item < 2; ++item) {
            rollup()->clickItem(item);
            QWidget* opened = openWindow(items()[item]);
            ASSERT_NE(opened, nullptr) << items()[item].toStdString();
            // The user window puts the signed-in name in its password-change box, and the rights
            // window names the user in its status pane.
            if (item == 0) {
                EXPECT_EQ(
                    opened->findChild<QLineEdit*>(QStringLiteral("编辑框_修改密码_用户名"))->text(),
                    signedIn);
            } else {
                EXPECT_TRUE(opened->findChild<hv::forms::StatusBar*>(QStringLiteral("状态条_状态"))
                                ->paneText(0)
                                .contains(signedIn));
            }
            closeWindow(opened);
        }
        EXPECT_TRUE(user.boxes().isEmpty());
    }
}

// Names and passwords with characters outside GBK sign in through the sign-in
// library; the name reaches the host and the modules whole, so the user gets
// his group's menus.
TEST_F(HostAdministrationTest, NamesOutsideGbkSignInAndGetTheirGroupsMenus) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    for (const char* library : {"mod_login.so", "mod_users.so"}) {
        QFile::remove(folder() + QLatin1Char('/') + library);
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + library,
                                folder() + QLatin1Char('/') + library));
    }
    void* login = dlopen(qPrintable(hv::test::appDir() + QStringLiteral("/mod_login.so")),
                         RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(login, nullptr);
    // The login library's MD5 function is applied to the GB18030 bytes of each password. The hash
    // is stored as Latin-1 text, as the sign-in compares it.
    auto* md5 = reinterpret_cast<const char* (*)(const char*)>(dlsym(login, "取文本MD5值"));
    ASSERT_NE(md5, nullptr);
    const struct {
        const char* name;
        const char* password;
        const char* group;
        QStringList buttons;
    } cases[] = {
        {"王䶮", "喜乐😀", "普通用户", {"人员管理", "小组管理", "数据维护", "圣工事工", "退出系统"}},
        {"喜乐😀",
         "王䶮",
         "管理员",
         {"人员管理", "小组管理", "用户权限", "数据维护", "圣工事工", "退出系统"}}};
    for (const auto& c : cases) {
        const QString group = QString::fromUtf8(c.group);
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, 权限) "
                           "values (?, ?, ?, ?)"),
            {QString::fromUtf8(c.name),
             QString::fromLatin1(md5(hv::toGb18030(QString::fromUtf8(c.password))->constData())),
             group, hv::permission::defaultText(group)}));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // The hook captures the loop's name and case by reference. It only runs during start()
        // below, while both are still alive.
        hv::forms::setModalHook([&](QDialog& signIn) {
            signIn.findChild<QComboBox*>(QStringLiteral("组合框_管理员名"))->setEditText(name);
            signIn.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))
                ->setText(QString::fromUtf8(c.password));
            signIn.findChild<QAbstractButton*>(QStringLiteral("超级按钮_登录"))->click();
        });
        window.reset();
        user.clear();
        ASSERT_TRUE(start());
        hv::forms::setModalHook(nullptr);
        EXPECT_EQ(user.texts(), QStringList{"用户登录成功！"});
        EXPECT_EQ(window->currentUser(), name);
        EXPECT_EQ(pane(0), QStringLiteral("  当前操作员：") + name);
        EXPECT_EQ(buttons(), c.buttons);
        const int button = static_cast<int>(buttons().indexOf(QStringLiteral("用户权限")));
        // Users without 用户权限 have no user window to check.
        if (button < 0) {
            continue;
        }
        window->主程序_工具条被单击(button);
        rollup()->clickItem(0);
        QWidget* opened = openWindow(QStringLiteral("用户管理"));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->findChild<QLineEdit*>(QStringLiteral("编辑框_修改密码_用户名"))->text(),
                  name);
        closeWindow(opened);
    }
}

// A single-window module chosen again while its window is minimised comes
// back restored, raised and active.
TEST_F(HostAdministrationTest, AMinimisedModuleWindowComesBackWhenChosenAgain) {
    ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/mod_rights.so"),
                            folder() + QStringLiteral("/mod_rights.so")));
    ASSERT_TRUE(start());
    window->show();
    window->主程序_工具条被单击(static_cast<int>(buttons().indexOf(QStringLiteral("用户权限"))));
    const int item = static_cast<int>(items().indexOf(QStringLiteral("权限管理")));
    ASSERT_GE(item, 0);
    rollup()->clickItem(item);
    QWidget* rights = openWindow(QStringLiteral("权限管理"));
    ASSERT_NE(rights, nullptr);
    // The rights window is minimised and the main window made active before the same item is
    // chosen again.
    rights->showMinimized();
    window->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(rights->isMinimized());

    // Choosing the item again must restore, raise and activate the existing window instead of
    // opening another.
    rollup()->clickItem(item);
    QApplication::processEvents();
    EXPECT_EQ(openWindow(QStringLiteral("权限管理")), rights);  // no second window
    EXPECT_FALSE(rights->isMinimized());
    EXPECT_TRUE(rights->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), rights);
    closeWindow(rights);
}

// A window a roll-up item opens belongs to the main window, so the window
// system keeps it above it, and opens centred on it, wholly on the screen,
// active. When the main window is brought up over it, a click on its item
// brings it to the front again.
TEST_F(HostAdministrationTest, AModuleWindowOpensOverTheMainWindow) {
    const struct {
        const char* button;
        const char* item;
        const char* library;
        const char* title;
    } cases[] = {
        {"圣工事工", "教会信息设置", "mod_sysinfo.so",
         "系统信息设置"},  // smaller than the main window
        {"人员管理", "信徒人员管理", "mod_members.so", "信徒人员管理"},  // larger
        {"圣工事工", "数据字典", "mod_dictionary.so", "数据字典"},       // widened by its first fit
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + c.library,
                                folder() + QLatin1Char('/') + c.library));
    }
    ASSERT_TRUE(start());
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    auto* itemList = rollup()->findChild<QListWidget*>(QStringLiteral("rollupItems"));
    ASSERT_NE(itemList, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        window->主程序_工具条被单击(
            static_cast<int>(buttons().indexOf(QString::fromUtf8(c.button))));
        const int item = static_cast<int>(items().indexOf(QString::fromUtf8(c.item)));
        ASSERT_GE(item, 0);
        // The centre of the item's cell in the list viewport is used for both the double click and
        // the later single click.
        const QPoint itemPlace = itemList->visualItemRect(itemList->item(item)).center();
        hv::test::postDoubleClick(itemList->viewport(), itemPlace);
        QWidget* opened = openWindow(QString::fromUtf8(c.title));
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->windowHandle(), nullptr);
        EXPECT_EQ(opened->windowHandle()->transientParent(), window->windowHandle());
        // X11 tells a window manager the owner only of a window of the dialog
        // type: any other would be buried by a click on the main window.
        EXPECT_EQ(opened->windowHandle()->type(), Qt::Dialog);
        EXPECT_EQ(QApplication::activeWindow(), opened);
        // The window manager gives the focus to the main window at the
        // double click's second press: it comes back to the window opened.
        window->activateWindow();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), opened);
        const QRect place = opened->frameGeometry();
        // Wholly on the screen, or as far as its size allows.
        EXPECT_TRUE(screen.contains(place) ||
                    (screen.contains(place.topLeft()) &&
                     (place.left() == screen.left() || place.top() == screen.top())))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        // A window that fits inside the main window must be centred on it to within one pixel; a
        // larger one must at least overlap it.
        if (window->frameGeometry().contains(place)) {
            EXPECT_LE((place.center() - window->frameGeometry().center()).manhattanLength(), 1);
        } else {
            EXPECT_TRUE(place.intersects(window->frameGeometry()));
        }

        // Later, a click on the main window leaves it in front.
        QEventLoop later;
        // Waits past the double-click interval so the coming click is taken as a single click, not
        // the second half of a double.
        QTimer::singleShot(QApplication::doubleClickInterval() + 50, &later, &QEventLoop::quit);
        later.exec();
        window->activateWindow();
        window->raise();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window.get());
        hv::test::postClick(itemList->viewport(), itemPlace);
        EXPECT_EQ(openWindow(QString::fromUtf8(c.title)), opened);  // no second window
        EXPECT_EQ(QApplication::activeWindow(), opened);
        closeWindow(opened);
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

// The ministry plans, reached through 圣工事工.
class HostMinistryTest : public HostAdministrationTest {};

TEST_F(HostMinistryTest, PlansOpenFromTheirMenu) {
    for (const char* library : {"mod_preachingplan.so", "mod_weeklyplan.so"}) {
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + library,
                                folder() + QLatin1Char('/') + library));
    }
    ASSERT_TRUE(start());
    const int button = static_cast<int>(buttons().indexOf(QStringLiteral("圣工事工")));
    ASSERT_GE(button, 0);
    window->主程序_工具条被单击(button);
    for (const auto& [item, title] :
         {std::pair{"主日证道安排", "主日证道事工安排"}, {"每周聚会安排", "每周聚会事工安排"}}) {
        const int index = static_cast<int>(items().indexOf(QString::fromUtf8(item)));
        ASSERT_GE(index, 0) << item;
        rollup()->clickItem(index);
        QWidget* opened = openWindow(QString::fromUtf8(title));
        ASSERT_NE(opened, nullptr) << title;
        closeWindow(opened);
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

}  // namespace

namespace {

TEST_F(HostAdministrationTest, LibraryModulesOpenForRightsThatGrantThem) {
    hv::test::addUsers(db);
    // permission::write builds the permission text from the listed codes: the book entry and its
    // three items.
    ASSERT_TRUE(db.execute(QStringLiteral("update 用户管理 set 权限 = ? where 用户名 = '同工'"),
                           {hv::permission::write({"1005", "1005_01", "1005_02", "1005_03"})}));
    for (const char* library : {"mod_bookstock.so", "mod_booklending.so", "mod_bookreturn.so"}) {
        ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + library,
                                folder() + QLatin1Char('/') + library));
    }
    signInAs(QStringLiteral("同工"));
    ASSERT_TRUE(start());
    const int button = static_cast<int>(buttons().indexOf(QStringLiteral("图书管理")));
    ASSERT_GE(button, 0);
    window->主程序_工具条被单击(button);
    ASSERT_EQ(items(), QStringList({"图书库存管理", "图书借出管理", "图书还入管理"}));
    for (int item = 0; item < 3; ++item) {
        rollup()->clickItem(item);
        QWidget* opened = openWindow(items()[item]);
        ASSERT_NE(opened, nullptr) << items()[item].toStdString();
        EXPECT_NE(opened->findChild<hv::forms::ReportList*>(QStringLiteral("超级列表框1")),
                  nullptr);
        closeWindow(opened);
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

// The finance libraries, reached through the host's menu.
class HostFinanceTest : public HostAdministrationTest {
  public:
    // The five finance libraries are copied into the program folder after the base setup has built
    // it.
    void SetUp() override {
        HostAdministrationTest::SetUp();
        for (const char* library : {"mod_income.so", "mod_expense.so", "mod_deposits.so",
                                    "mod_ledgerquery.so", "mod_financereport.so"}) {
            ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/") + library,
                                    folder() + QLatin1Char('/') + library));
        }
    }

    // Opens the deposits through the menu and saves one deposit a row of
    // `deposits` (deposit date, term) in its add window.
    void saveDeposits(const QList<std::pair<const char*, const char*>>& deposits) {
        clickFinanceItem(QStringLiteral("存款管理"));
        QWidget* module = openWindow(QStringLiteral("存款管理"));
        ASSERT_NE(module, nullptr);
        // The hook clears itself first, so no other modal dialog the add window opens is driven by
        // it. It saves every deposit with the same fixed inputs, then rejects the window to close
        // it.
        hv::forms::setModalHook([&](QDialog& window) {
            hv::forms::setModalHook(nullptr);
            for (const auto& [date, term] : deposits) {
                const QList<std::pair<const char*, const char*>> inputs = {
                    {"编辑框_支票编号", "Z"},    {"日期框_存款日期", date},
                    {"编辑框_存入金额", "100"},  {"编辑框_存入年限", term},
                    {"组合框_存款银行", "银行"}, {"编辑框_利率", "2%"},
                    {"组合框_存款人", "甲"},     {"组合框_存款帐号", "1"},
                    {"编辑框_备注", "无"}};
                for (const auto& [control, text] : inputs) {
                    hv::forms::setControlText(&window, QString::fromUtf8(control),
                                              QString::fromUtf8(text));
                }
                window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
            }
            window.reject();
        });
        // Toolbar button 0 of the deposits window opens the add dialog that the hook fills.
        emit module->findChild<hv::forms::ToolBar*>(QStringLiteral("工具条"))->buttonClicked(0);
        closeWindow(module);
    }

    void clickFinanceItem(const QString& caption) {
        const int button = static_cast<int>(buttons().indexOf(QStringLiteral("财务管理")));
        ASSERT_GE(button, 0);
        window->主程序_工具条被单击(button);
        const int item = static_cast<int>(items().indexOf(caption));
        ASSERT_GE(item, 0) << caption.toStdString();
        rollup()->clickItem(item);
    }

    // One "到期日期|是否已到期" text per deposit row, so an unmarked row ends with '|'.
    QStringList marks() {
        hv::data::记录集 deposits;
        deposits.bind(db);
        QStringList found;
        EXPECT_TRUE(
            deposits.open(QStringLiteral("select 到期日期 || '|' || 是否已到期 from 存款管理"),
                          hv::data::OpenKind::Sql));
        for (; !deposits.eof(); deposits.next()) {
            found << deposits.text(0);
        }
        return found;
    }
};

TEST_F(HostFinanceTest, AllFiveOpenForAUserGrantedTheFinanceMenu) {
    ASSERT_TRUE(db.execute(QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, 权限) "
                                          "values ('会计', '', '普通用户', ?)"),
                           {QStringLiteral(",1004,1004_01,1004_02,1004_03,1004_04,1004_05,")}));
    signInAs(QStringLiteral("会计"));
    ASSERT_TRUE(start());
    // The last item's caption, 财务分类汇总, differs from its window title, 财务分类汇总报表.
    const QStringList titles = {"收入管理", "支出管理", "存款管理", "收支查询", "财务分类汇总报表"};
    for (int item = 0; item < titles.size(); ++item) {
        window->主程序_工具条被单击(
            static_cast<int>(buttons().indexOf(QStringLiteral("财务管理"))));
        ASSERT_EQ(items(),
                  QStringList({"收入管理", "支出管理", "存款管理", "收支查询", "财务分类汇总"}));
        rollup()->clickItem(item);
        QWidget* opened = openWindow(titles[item]);
        ASSERT_NE(opened, nullptr) << titles[item].toStdString();
        closeWindow(opened);
    }
    EXPECT_TRUE(user.boxes().isEmpty()) << user.texts().join(' ').toStdString();
}

TEST_F(HostFinanceTest, DepositsSavedByTheModuleAreMarkedWhenTheyHaveMatured) {
    hv::setTodayForTests(QDate(2009, 11, 8));
    ASSERT_TRUE(start());
    // The maturity date is the deposit date plus the term in years. 2008-11-08 plus 1 gives
    // 2009年11月8日, today, so it is marked. 2008-02-29 plus 1 gives 2009年2月28日. A term of 0 matures
    // on the deposit day.
    saveDeposits({{"2008-11-08", "1"},
                  {"2008-11-09", "1"},
                  {"2008-11-10", "1"},
                  {"2008-09-01", "1"},
                  {"2009-01-01", "1"},
                  {"2007-12-31", "1"},
                  {"2008-02-29", "1"},
                  {"2009-11-08", "0"}});
    // Read before the restart: saving through the module leaves every row unmarked, and only the
    // next start-up marks matured ones.
    const QStringList unmarked = marks();
    window.reset();
    ASSERT_TRUE(start());
    EXPECT_EQ(marks(), QStringList({"2009年11月8日|√", "2009年11月9日|", "2009年11月10日|",
                                    "2009年9月1日|√", "2010年1月1日|", "2008年12月31日|√",
                                    "2009年2月28日|√", "2009年11月8日|√"}));
    for (const QString& mark : unmarked) {
        EXPECT_TRUE(mark.endsWith(QLatin1Char('|'))) << mark.toStdString();
    }
}

}  // namespace
