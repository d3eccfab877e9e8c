/*
 * Tests the sign-in module by calling its exported entry points the way the host does. signIn()
 * opens a query handle on the user table, registers a modal hook that runs the test's actions
 * inside the sign-in dialog, calls the sign-in entry, and turns the returned GB18030 bytes back
 * into text. SetUp points XDG_RUNTIME_DIR at a temporary folder before the base fixture starts, so
 * the instance-name locks the module takes stay within this process. Later tests check the
 * password digest, the credential checks, Enter, a missing handle, cancel, the description window
 * and the running-copy guard.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "runtime/core/entries.h"
#include "runtime/core/instance_guard.h"
#include "runtime/data/external_database.h"
#include "runtime/forms/program.h"
#include "runtime/text/gb18030.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageIcon;
using hv::test::ModuleTest;

class LoginTest : public ModuleTest {
  public:
    LoginTest() : ModuleTest("mod_login.so") {}

    // The folder must exist before the variable names it, and both are set before
    // ModuleTest::SetUp so anything started there already sees it.
    void SetUp() override {
        // Each test process guards in a runtime folder of its own.
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ModuleTest::SetUp();
    }

    // Calls the sign-in entry the way the host does, acting in the window.
    QString signIn(std::function<void(QDialog&)> act, bool withHandle = true) {
        hv::data::外部数据库 users;
        users.open(databasePath(), password());
        // Without a handle 0 is passed, which the entry refuses without showing a window.
        const int handle = withHandle ? users.query(QStringLiteral("select * from 用户管理")) : 0;
        // Looks up the exported sign-in symbol by name and gives it the sign-in call type.
        auto* entry = reinterpret_cast<hv::SignInEntry>(this->entry(hv::kSignInEntry));
        // Records whether any modal dialog came up at all.
        bool shown = false;
        inNextModal([&](QDialog& window) {
            shown = true;
            act(window);
        });
        // Blocks in the modal dialog; the hook runs act while it is open.
        const char* name = entry(handle, 0, "", "");
        // Cleared so later modal dialogs are not caught by this act.
        hv::forms::setModalHook(nullptr);
        hv::data::外部数据库::closeQuery(handle);
        windowShown = shown;
        // A null result becomes "(null)" so that it differs from an empty string; the tests expect
        // QString() when nobody signs in.
        return name == nullptr ? QStringLiteral("(null)") : hv::fromGb18030(QByteArray(name));
    }

    // Fills the name box and password box, then clicks the sign-in button.
    static void enter(QDialog& window, const QString& name, const QString& typed) {
        window.findChild<QComboBox*>("组合框_管理员名")->setEditText(name);
        window.findChild<QLineEdit*>("编辑框_密码")->setText(typed);
        click(&window, "超级按钮_登录");
    }

    QTemporaryDir runtime;
    // Copied from the last signIn() call.
    bool windowShown = false;
};

TEST_F(LoginTest, DigestIsMd5OfTheGbkBytesInLowerCaseHex) {
    // The digest entry takes and returns C strings.
    auto* digest = reinterpret_cast<const char* (*)(const char*)>(entry("取文本MD5值"));
    ASSERT_NE(digest, nullptr);
    const struct {
        const char* text;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"admin", "21232f297a57a5a743894a0e4a801fc3"},
        {"密码", "d2293e30f0c964c5f6242486aa8a483c"},
        {"超级管理员", "6ab5c5f548378ddeec1a16fef2162eaf"},
    };
    for (const auto& c : cases) {
        // The text is converted to GB18030 bytes before hashing; for ASCII text these bytes equal
        // the UTF-8 bytes.
        const QByteArray gbk = *hv::toGb18030(QString::fromUtf8(c.text));
        EXPECT_EQ(QByteArray(digest(gbk.constData())), QByteArray(c.md5)) << c.text;
    }
}

TEST_F(LoginTest, ChecksTheNameAndPasswordAgainstTheUserTable) {
    // Users with stored digests, so each case can sign in without going through the module.
    ASSERT_TRUE(db().execute(
        QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, 权限) values "
                       "('q', '0125f3b24c6fe04186b09f99c4233b4e', '普通用户', ','), "
                       "('同工', 'd2293e30f0c964c5f6242486aa8a483c', '普通用户', ','), "
                       "('会计', '2b23a535a783eca34d6acee09525a235', '普通用户', ','), "
                       "('表情', '0d1b08c34858921bc7c662b228acb7ba', '普通用户', ',')")));
    // One message for both an unknown name and a wrong password, so the two cannot be told apart.
    const QString wrong = QStringLiteral("用户名不存在或用户密码错误，登录失败！");
    const struct {
        const char* name;
        const char* typed;
        QString message;
        const char* signedIn;  // nullptr: the window stays open
    } cases[] = {
        {"超级管理员", "admin", "用户登录成功！", "超级管理员"},
        {"同工", "密码", "用户登录成功！", "同工"},
        {"会计", "价格€100", "用户登录成功！", "会计"},  // hashed from GBK's byte 80 for "€"
        {"表情", "???", "用户登录成功！", "表情"},       // the digest of "???"
        {"表情", "😀😀😀", wrong, nullptr},                 // once hashed as "???"
        {"表情", "비밀번", wrong, nullptr},
        {"超级管理员'", "ad'min", "用户登录成功！", "超级管理员"},
        {"超级管理员", "wrong", wrong, nullptr},
        {"无此人", "admin", wrong, nullptr},
        {" 超级管理员 ", "admin", wrong, nullptr},
        {"q", "a'b", wrong, nullptr},  // its digest was made with the "'"
        {"", "admin", "用户名不能为空，请重新输入！", nullptr},
        {"  ", "admin", "用户名不能为空，请重新输入！", nullptr},
        {"超级管理员", "  ", "用户密码不能为空，请重新输入！", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user.clear();
        QStringList names;
        bool stillOpen = false;
        QString left;
        signIn([&](QDialog& window) {
            auto* combo = window.findChild<QComboBox*>("组合框_管理员名");
            for (int i = 0; i < combo->count(); ++i) {
                names << combo->itemText(i);
            }
            enter(window, QString::fromUtf8(c.name), QString::fromUtf8(c.typed));
            stillOpen = window.isVisible();
            left = window.findChild<QLineEdit*>("编辑框_密码")->text();
        });
        // The name box lists every user in table order.
        EXPECT_EQ(names, QStringList({"超级管理员", "q", "同工", "会计", "表情"}));
        // Each attempt shows exactly one box: Information on success and Stop otherwise.
        ASSERT_EQ(user.boxes().size(), 1);
        EXPECT_EQ(user.boxes()[0].text, c.message);
        EXPECT_EQ(user.boxes()[0].icon, c.signedIn ? MessageIcon::Information : MessageIcon::Stop);
        // A failed attempt keeps the dialog open; a successful one closes it.
        EXPECT_EQ(stillOpen, c.signedIn == nullptr);
        if (c.message == wrong) {
            EXPECT_EQ(left, QString());  // the password is emptied for another try
        }
    }
    // The entry returns the last successful sign-in, whatever came after it.
    EXPECT_EQ(signIn([](QDialog&) {}), QStringLiteral("超级管理员"));
}

// Enter in the password box signs in as the button does; elsewhere it does not.
TEST_F(LoginTest, EnterInThePasswordBoxSignsIn) {
    const auto pressEnter = [](QWidget* target) {
        // Sent straight to the widget, so it is handled before this lambda goes on.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    EXPECT_EQ(signIn([&](QDialog& window) {
                  auto* names = window.findChild<QComboBox*>("组合框_管理员名");
                  names->setEditText(QStringLiteral("超级管理员"));
                  pressEnter(names);
                  // Enter in the name box shows no message and signs nobody in.
                  EXPECT_TRUE(user.texts().isEmpty());
                  auto* typed = window.findChild<QLineEdit*>("编辑框_密码");
                  typed->setText(QStringLiteral("admin"));
                  pressEnter(typed);
              }),
              QStringLiteral("超级管理员"));
    EXPECT_EQ(user.texts(), QStringList{"用户登录成功！"});
}

TEST_F(LoginTest, NoHandleNoWindow) {
    // The refusal returns an empty string, not null, and shows no window.
    EXPECT_EQ(signIn([](QDialog&) {}, false), QString());
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(user.texts(), QStringList{"数据库句柄不可为0！"});
}

TEST_F(LoginTest, CancelEndsTheProgramAndTheCloseBoxSignsNobodyIn) {
    EXPECT_EQ(signIn([](QDialog&) {}), QString());  // closed with its close box
    EXPECT_FALSE(user.ended());
    EXPECT_EQ(signIn([](QDialog& window) { click(&window, "超级按钮_取消"); }), QString());
    // The end of the program is recorded by user rather than stopping the test run.
    EXPECT_TRUE(user.ended());
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(LoginTest, ShowsTheDescriptionText) {
    // The module reads the description from folder(), so the file is copied there first.
    ASSERT_TRUE(QFile::copy(hv::test::appDir() + QStringLiteral("/软件说明.txt"),
                            folder() + QStringLiteral("/软件说明.txt")));
    QString shown;
    signIn([&](QDialog& window) {
        // A second hook, set inside the sign-in dialog, catches the description dialog; rejecting
        // it lets the click return.
        hv::forms::setModalHook([&](QDialog& text) {
            shown = text.findChild<QPlainTextEdit*>("说明文本")->toPlainText();
            text.reject();
        });
        click(&window, "超级按钮_软件说明");
    });
    // Only the start of the text is checked.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Halvorin 教会信息管理系统")));
}

TEST_F(LoginTest, ASecondRunningCopyEnds) {
    // Another copy of the program holds the name.
    const QByteArray lock = QFile::encodeName(hv::instanceLockPath(QStringLiteral("近在眼前")));
    const int other = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Returns empty, with no window and one Stop message.
    EXPECT_EQ(signIn([](QDialog&) {}), QString());
    EXPECT_FALSE(windowShown);
    EXPECT_TRUE(user.ended());
    EXPECT_EQ(user.texts(), QStringList{"禁止重复运行程序！"});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    ::close(other);
}

TEST_F(LoginTest, OpeningTheModuleInARunningProgramDoesNotEndIt) {
    // A successful sign-in takes the instance name for this process.
    EXPECT_EQ(signIn([](QDialog& window) { enter(window, "超级管理员", "admin"); }),
              QStringLiteral("超级管理员"));
    // The guard now belongs to this process; a second holder elsewhere is refused.
    EXPECT_EQ(hv::holdInstanceName(QStringLiteral("近在眼前")), hv::InstanceGuard::HeldHere);
    const QByteArray lock = QFile::encodeName(hv::instanceLockPath(QStringLiteral("近在眼前")));
    // Opened without O_CREAT, so the lock file must already exist.
    const int other = ::open(lock.constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file, so even this process's second descriptor is refused.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    user.clear();
    // The returned window is not used; the sign-in window is looked for among top-level widgets
    // below.
    QWidget* window = openModule();  // finds no "窗口": look for the sign-in window
    (void)window;
    EXPECT_FALSE(user.ended());
    EXPECT_TRUE(user.boxes().isEmpty());
    bool found = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The sign-in window is matched by object name and closed so it does not outlive the test.
        if (top->objectName() == QStringLiteral("用户登陆") && top->isVisible()) {
            found = true;
            top->close();
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
