/*
 * Drives the user-administration library mod_users.so in-process, opened through openAs as one of
 * the fixture's users. Listing, adding, deleting and password changes are checked against the 用户管理
 * table and the message boxes the user recorder saw. Refusal tests run a table of cases, each on a
 * freshly opened window, so the expected message is the first check that applies and the order of
 * checks is pinned. Passwords are compared as the library's own MD5 of their GB18030 bytes, and
 * changed or unusual passwords are proven by signing in through mod_login.so. The last tests cover
 * the cancel buttons and the entries both administration libraries export.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>

#include "runtime/core/entries.h"
#include "runtime/core/settings.h"
#include "runtime/data/external_database.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tab_box.h"
#include "runtime/text/gb18030.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"
#include "tests/support/other_program.h"
#include "tests/support/user_rows.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;

// Permission text stored for a new ordinary user and for a new administrator; each code sits
// between commas, with a comma at both ends, and the test compares them byte for byte.
const QString kOrdinaryText = QStringLiteral(
    ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,1001_03,"
    "1003,1006,1006_02,1006_03,1006_04,1006_05,1006_07,1007,");
const QString kAdministratorText = QStringLiteral(
    ",1000,1000_01,1000_02,1000_03,1000_04,1000_05,1000_06,1000_07,1001,1001_01,1001_02,1001_03,"
    "1002,1002_01,1002_02,1003,1003_01,1003_02,1003_03,1006,1006_01,1006_02,1006_03,1006_04,"
    "1006_05,1006_06,1006_07,1007,");
// Refusal texts compared whole with what the library shows; the password ones are shared by adding
// a user and changing a password.
const QString kNoAddRight =
    QStringLiteral("当前用户没有添加用户的权限，只有超级管理员或指定的用户组才能添加！");
const QString kNoDeleteRight =
    QStringLiteral("当前用户没有删除用户的权限，只有超级管理员或指定的用户组才能删除！");
const QString kOwnGroup =
    QStringLiteral("你无权删除自己或其它管理员，只能删除普通用户！若要删除，请联系超级管理员！");
const QString kEmptyPassword = QStringLiteral("为了保护用户的安全，用户名密码不能为空！");
const QString kBlankName = QStringLiteral("用户名不能全是空格，否则该用户无法登录！");
const QString kQuoteInName = QStringLiteral("用户名不能含有单引号（'），否则该用户无法登录！");
const QString kInvalidName = QStringLiteral("用户名不能含有无效字符，否则该用户无法登录！");
const QString kQuoteInPassword = QStringLiteral("密码不能含有单引号（'），否则无法用它登录！");
const QString kInvalidPassword = QStringLiteral("密码不能含有无效字符，否则无法用它登录！");
// A text with an unpaired surrogate: no encoding carries it.
const QString kBroken = QStringLiteral("坏") + QChar(0xD83D);

class UsersTest : public hv::test::UserAdminTest {
  public:
    UsersTest() : UserAdminTest("mod_users.so") {}

    // Calls the library's own exported digest on the GB18030 bytes of text, so expected values
    // come from the same code that stores passwords; the hex result is read as Latin-1.
    QString digest(const QString& text) {
        auto* md5 = reinterpret_cast<const char* (*)(const char*)>(entry("取文本MD5值"));
        return QString::fromLatin1(md5(hv::toGb18030(text)->constData()));
    }

    // Overwrites all four inputs of the add tab in form order before pressing 超级按钮3, so leftovers
    // from an earlier call never mix in.
    void add(const QString& name, const QString& group, const QString& password,
             const QString& confirmation) {
        type(mainWindow(), "编辑框_添加用户_用户名", name);
        type(mainWindow(), "组合框_用户组", group);
        type(mainWindow(), "编辑框_添加用户_密码", password);
        type(mainWindow(), "编辑框_添加用户_复核密码", confirmation);
        click(mainWindow(), "超级按钮3");
    }

    // Same pattern on the change-password tab, pressed with 超级按钮1; the user name box there is
    // filled by the window itself with the current user.
    void changePassword(const QString& old, const QString& next, const QString& confirmation) {
        type(mainWindow(), "编辑框_修改密码_原密码", old);
        type(mainWindow(), "编辑框_修改密码_新密码", next);
        type(mainWindow(), "编辑框_修改密码_复核密码", confirmation);
        click(mainWindow(), "超级按钮1");
    }

    hv::forms::ReportList& people() {
        return *mainWindow()->findChild<hv::forms::ReportList*>("超级列表框_人员");
    }
    // Index 2 of 高级选择夹1 is the tab with 超级列表框_人员; choosing it is what fills the list.
    void showDeleteTab() {
        mainWindow()->findChild<hv::forms::TabBox*>("高级选择夹1")->setCurrentIndex(2);
    }
    // Column 1 holds the user name, between 编号 and 用户组, so the result is the listed names in the
    // list's own row order.
    QStringList listed() {
        QStringList names;
        for (int r = 0; r < people().rowCount(); ++r) {
            names << people().cell(r, 1);
        }
        return names;
    }
    // A name not listed, such as an empty one, gives row -1 and selects nothing, so on a freshly
    // opened window the button then meets the no-selection refusal.
    void deleteUser(const QString& name) {
        showDeleteTab();
        const int row = static_cast<int>(listed().indexOf(name));
        if (row >= 0) {
            people().selectRow(row);
        }
        click(mainWindow(), "超级按钮5");
    }

    // Signs in through the sign-in library as the host does; true when the
    // sign-in succeeded and the library answered with the name.
    bool signsIn(const QString& name, const QString& password) {
        static QTemporaryDir runtime;  // the single-instance guard's folder
        // Set on every call, before the library is loaded, so each sign-in uses the same folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // RTLD_NOW resolves every symbol at load; RTLD_NODELETE keeps the library mapped, so
        // repeated calls reuse the loaded copy.
        void* login = dlopen(qPrintable(hv::test::appDir() + QStringLiteral("/mod_login.so")),
                             RTLD_NOW | RTLD_NODELETE);
        EXPECT_NE(login, nullptr);
        auto* signIn = reinterpret_cast<hv::SignInEntry>(dlsym(login, hv::kSignInEntry));
        // A separate connection over the fixture's database; the query handle over 用户管理 is what
        // the sign-in entry takes as its first argument.
        hv::data::外部数据库 users;
        EXPECT_TRUE(users.open(databasePath(), this->password()));
        const int handle = users.query(QStringLiteral("select * from 用户管理"));
        user.clear();
        // Registered before signIn is called, since the entry opens its dialog modally; the
        // handler types the name and password and presses the sign-in button.
        inNextModal([&](QDialog& window) {
            window.findChild<QComboBox*>("组合框_管理员名")->setEditText(name);
            window.findChild<QLineEdit*>("编辑框_密码")->setText(password);
            click(&window, "超级按钮_登录");
        });
        // The entry answers in GB18030; the query is closed only after the entry has finished with
        // its handle.
        const QString answer = hv::fromGb18030(signIn(handle, 0, "", ""));
        hv::data::外部数据库::closeQuery(handle);
        // A sign-in counts only with exactly one message, the success text, and a returned name
        // equal to the one typed.
        return user.texts() == QStringList{"用户登录成功！"} && answer == name;
    }

    QStringList users() { return values("select 用户名 from 用户管理 order by id"); }
    // Each apostrophe of name is doubled inside the quoted literal, so o'brien becomes 'o''brien';
    // the field name goes in as given. value(0) gives an empty text when no row matches.
    QString field(const char* field, const QString& name) {
        return values(QStringLiteral("select %1 from 用户管理 where 用户名 = '%2'")
                          .arg(QString::fromUtf8(field), QString(name).replace("'", "''")))
            .value(0);
    }
};

TEST_F(UsersTest, WindowListsUsersInAscendingId) {
    // Id 100 sorts 管理员A after every other user, so he must appear fifth and last: the list follows
    // id, not name.
    ASSERT_TRUE(db().execute("update 用户管理 set id = 100 where 用户名 = '管理员A'"));
    ASSERT_NE(openAs("超级管理员"), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("用户管理"));
    EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_修改密码_用户名"),
              QStringLiteral("超级管理员"));
    EXPECT_EQ(people().rowCount(), 0);  // filled when its tab is chosen
    showDeleteTab();
    EXPECT_EQ(people().columnCaptions(), QStringList({"编号", "用户名", "用户组"}));
    EXPECT_EQ(listed(), QStringList({"超级管理员", "管理员B", "同工", "同工2", "管理员A"}));
    EXPECT_EQ(people().cell(4, 0), QStringLiteral("100"));
    EXPECT_EQ(people().cell(4, 2), QStringLiteral("管理员"));
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(UsersTest, AddRefusalsComeInTheirOrder) {
    const QString exists = QStringLiteral("超级管理员已经存在不能再添加！");
    // Each row is one attempt by current, and message is the first refusal that applies. 同工 adding
    // 超级管理员 hears that he exists, yet 同工 adding an empty name hears kNoAddRight: the existence
    // check for 超级管理员 precedes rights, and rights precede the name checks. Blanks anywhere in a
    // name do not escape the existence check: " 超级管理员" and "超级 管理员" are refused as existing, and "
    // 同工 " is reported as “同工”.
    const struct {
        const char* current;
        const char* name;
        const char* group;
        const char* password;
        const char* confirmation;
        QString message;
    } cases[] = {
        {"超级管理员", "超级管理员", "普通用户", "a", "a", exists},
        {"同工", "超级管理员", "", "", "", exists},
        {"同工", "新人", "普通用户", "a", "a", kNoAddRight},
        {"同工", "", "", "", "", kNoAddRight},
        {"", "新人", "普通用户", "a", "a", kNoAddRight},
        {"管理员A", "", "普通用户", "a", "a", "用户名不能为空！"},
        {"同工", "   ", "普通用户", "a", "a", kNoAddRight},
        {"管理员A", "   ", "", "", "", kBlankName},
        {"超级管理员", "O'Brien", "", "it's", "its", kQuoteInName},
        {"管理员A", "'", "普通用户", "a", "a", kQuoteInName},
        {"管理员A", "新人", "", "", "", "用户组只能是：“普通用户名”或“管理员”！"},
        {"超级管理员", "新人", "超级管理员", "a", "a", "用户组只能是：“普通用户名”或“管理员”！"},
        {"超级管理员", "新人", "普通用户", "", "a", kEmptyPassword},
        {"管理员A", "新人", "管理员", "a", "", kEmptyPassword},
        {"管理员A", "新人", "管理员", "  ", "  ", kEmptyPassword},
        {"超级管理员", "新人", "普通用户", "a", "b", "两次输入的密码不同！"},
        {"超级管理员", "新人", "普通用户", "it's", "its", kQuoteInPassword},
        {"管理员A", "新人", "管理员", "its", "it's", kQuoteInPassword},
        {"超级管理员", "新人", "普通用户", "'", "'", kQuoteInPassword},
        {"超级管理员", " 超级管理员", "普通用户", "a", "a", exists},
        {"管理员A", "超级 管理员", "管理员", "a", "a", exists},
        {"管理员A", " 同工 ", "普通用户", "a", "a", "用户名“同工”已经存在，不能重复添加！"},
        {"超级管理员", "管理员B", "管理员", "a", "a", "用户名“管理员B”已经存在，不能重复添加！"},
    };
    const QStringList before = users();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " adds " + c.name);
        ASSERT_NE(openAs(QString::fromUtf8(c.current)), nullptr);
        user.clear();
        add(QString::fromUtf8(c.name), QString::fromUtf8(c.group), QString::fromUtf8(c.password),
            QString::fromUtf8(c.confirmation));
        // Exactly one box per attempt: a refusal stops the add at its first check.
        ASSERT_EQ(user.boxes().size(), 1);
        EXPECT_EQ(user.boxes()[0].text, c.message);
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
        EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_添加用户_用户名"),
                  QString::fromUtf8(c.name));  // boxes kept
    }
    // No attempt in the table may have written a row.
    EXPECT_EQ(users(), before);
}

TEST_F(UsersTest, AddedUsersGetTheirGroupsDefaultText) {
    // Each case adds one user on a fresh window opened as current, with the same password, and
    // checks the stored permission text, group and digest.
    const struct {
        const char* current;
        const char* name;
        const char* group;
        QString permission;
    } cases[] = {
        {"超级管理员", "新同工", "普通用户", kOrdinaryText},
        {"超级管理员", "新管理员", "管理员", kAdministratorText},
        {"管理员A", "同工3", "普通用户", kOrdinaryText},
        {"管理员A", "管理员C", "管理员", kAdministratorText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openAs(QString::fromUtf8(c.current)), nullptr);
        user.clear();
        add(QString::fromUtf8(c.name), QString::fromUtf8(c.group), "新密码", "新密码");
        EXPECT_EQ(user.texts(), QStringList{"添加用户成功！"});
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Information);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(field("权限", name).toUtf8(), c.permission.toUtf8());
        EXPECT_EQ(field("用户组", name), QString::fromUtf8(c.group));
        EXPECT_EQ(field("用户密码", name), digest("新密码"));
        // After a success the name and both password boxes are emptied, while the group combo
        // keeps its choice for the next add.
        for (const char* box :
             {"编辑框_添加用户_用户名", "编辑框_添加用户_密码", "编辑框_添加用户_复核密码"}) {
            EXPECT_EQ(hv::forms::controlText(mainWindow(), box), QString()) << box;
        }
        EXPECT_EQ(hv::forms::controlText(mainWindow(), "组合框_用户组"),
                  QString::fromUtf8(c.group));
    }
}

TEST_F(UsersTest, DeleteRefusalsComeInTheirOrder) {
    // Cases run in order against one database, so deletions accumulate and before is read per
    // case. The expected messages fix the order of checks: 超级管理员 is protected before rights are
    // looked at, a missing selection is reported before rights, and rights come before the group
    // rule.
    const struct {
        const char* current;
        const char* row;  // "" selects no row
        QStringList messages;
        bool deleted;
    } cases[] = {
        {"超级管理员", "超级管理员", {"“超级管理员”不可以删除！"}, false},
        {"同工", "超级管理员", {"“超级管理员”不可以删除！"}, false},
        {"超级管理员", "", {"请选择要删除的用户？"}, false},
        {"同工", "", {"请选择要删除的用户？"}, false},
        {"同工", "同工2", {kNoDeleteRight}, false},
        {"同工", "同工", {kNoDeleteRight}, false},
        {"管理员A", "管理员A", {kOwnGroup}, false},
        {"管理员A", "管理员B", {kOwnGroup}, false},
        {"管理员A", "同工2", {"你确定要删除此用户吗？", "删除用户成功！"}, true},
        {"超级管理员", "管理员B", {"你确定要删除此用户吗？", "删除用户成功！"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " deletes " + c.row);
        ASSERT_NE(openAs(QString::fromUtf8(c.current)), nullptr);
        user.clear();
        const QStringList before = users();
        deleteUser(QString::fromUtf8(c.row));
        EXPECT_EQ(user.texts(), c.messages);
        if (c.deleted) {
            // A successful delete first asks, with no icon, Yes/No buttons and an empty title; the
            // recorder's default reply lets it go ahead.
            EXPECT_EQ(user.boxes()[0].icon, MessageIcon::None);
            EXPECT_EQ(user.boxes()[0].buttons, hv::forms::MessageButtons::YesNo);
            EXPECT_EQ(user.boxes()[0].title, QString());
            EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);
            QStringList after = before;
            after.removeAll(QString::fromUtf8(c.row));
            EXPECT_EQ(users(), after);
            // The list is refilled after a delete and keeps the table's id order.
            EXPECT_EQ(listed(), after);
        } else {
            EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
            EXPECT_EQ(users(), before);
        }
    }
    // Anything but Yes keeps the user.
    ASSERT_NE(openAs("超级管理员"), nullptr);
    // Sets the recorder's reply for the next question box.
    user.answer(MessageAnswer::No);
    deleteUser("管理员A");
    EXPECT_TRUE(users().contains(QStringLiteral("管理员A")));
}

// Another program changes the user picked while the delete tab shows him:
// the delete acts on the user as stored now, by the rules, or is refused.
TEST_F(UsersTest, ADeleteActsOnTheUserAsStoredNow) {
    const QString question = QStringLiteral("你确定要删除此用户吗？");
    const QString changed = QStringLiteral("此记录已被删除或修改，请刷新后再试！");
    const struct {
        const char* name;
        QStringList elsewhere;  // %1: the user picked
        QStringList said;
        bool deleted;
    } cases[] = {
        {"made an administrator",
         {"update 用户管理 set 用户组 = '管理员' where 用户名 = '%1'"},
         {question, kOwnGroup},
         false},
        {"deleted and added again as an administrator",
         {"delete from 用户管理 where 用户名 = '%1'",
          "insert into 用户管理 (用户名, 用户密码, 用户组, 权限) values ('%1', '', '管理员', ',')"},
         {question, changed},
         false},
        {"renamed",
         {"update 用户管理 set 用户名 = '%1改' where 用户名 = '%1'"},
         {question, changed},
         false},
        {"the deleting administrator made an ordinary user",
         {"update 用户管理 set 用户组 = '普通用户' where 用户名 = '管理员A'"},
         {kNoDeleteRight},
         false},
        {"another user changed",
         {"update 用户管理 set 用户组 = '管理员' where 用户名 = '同工'"},
         {question, QStringLiteral("删除用户成功！")},
         true},
    };
    // Each round inserts a new ordinary user 用户N, so no round meets an earlier round's user; the
    // other program then changes the database between the selection and the click.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString picked = QStringLiteral("用户%1").arg(++round);
        ASSERT_TRUE(db().execute(QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, "
                                                "权限) values (?, '', '普通用户', ',')"),
                                 {picked}));
        ASSERT_NE(openAs("管理员A"), nullptr);
        showDeleteTab();
        people().selectRow(static_cast<int>(listed().indexOf(picked)));
        // replaceInStrings works on a copy, since the case table is const; %1 becomes the picked
        // name.
        const QStringList statements = QStringList(c.elsewhere).replaceInStrings("%1", picked);
        // Runs over its own connection, after the window has listed and selected the user.
        hv::test::OtherProgram(databasePath(), password()).executeAll(statements);
        const QStringList before = users();
        user.clear();
        click(mainWindow(), "超级按钮5");
        // Rights are checked before the question, as the demoted 管理员A hears only kNoDeleteRight;
        // the stored row is checked after it, so a changed group, a rename or a row deleted and
        // added again under the same name is refused after the confirmation.
        EXPECT_EQ(user.texts(), c.said);
        QStringList after = before;
        if (c.deleted) {
            after.removeAll(picked);
        }
        EXPECT_EQ(users(), after);
        // Restores 管理员A's group, which the fourth case lowers, so every round deletes as an
        // administrator.
        ASSERT_TRUE(db().execute("update 用户管理 set 用户组 = '管理员' where 用户名 = '管理员A'"));
    }
}

TEST_F(UsersTest, PasswordChangedHereSignsIn) {
    const QString admin = hv::initialAdminPassword();
    const QString withQuote = admin.left(1) + "'" + admin.mid(1);
    // Cases share one database and run in order: each refusal leaves every digest as it was, and
    // the two successes set the passwords used for signing in below. An empty current user is
    // refused as a wrong old password.
    const struct {
        const char* current;
        QString old;
        const char* next;
        const char* confirmation;
        QString message;
    } cases[] = {
        {"超级管理员", "wrong", "新1", "新1", "原始密码输入错误！"},
        {"超级管理员", "", "新1", "新1", "原始密码输入错误！"},
        {"超级管理员", admin, "", "", kEmptyPassword},
        {"超级管理员", admin, "   ", "   ", kEmptyPassword},
        {"超级管理员", admin, "新1", "新2", "两次输入的密码不同！"},
        {"超级管理员", admin, "it's", "it's", kQuoteInPassword},  // would lock him out
        {"同工", "密码", "'", "'", kQuoteInPassword},
        {"", admin, "新1", "新1", "原始密码输入错误！"},  // no current user
        {"超级管理员", withQuote, "新密码1", "新密码1", "密码修改成功！"},
        {"同工", "密码", "同工的新密码", "同工的新密码", "密码修改成功！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.next);
        ASSERT_NE(openAs(QString::fromUtf8(c.current)), nullptr);
        user.clear();
        // Every stored digest, in id order, to show that a refusal writes nothing.
        const QStringList before = values("select 用户密码 from 用户管理 order by id");
        changePassword(c.old, QString::fromUtf8(c.next), QString::fromUtf8(c.confirmation));
        ASSERT_EQ(user.texts(), QStringList{c.message});
        const bool changed = c.message == QStringLiteral("密码修改成功！");
        EXPECT_EQ(user.boxes()[0].icon, changed ? MessageIcon::Information : MessageIcon::Stop);
        if (changed) {
            EXPECT_EQ(field("用户密码", QString::fromUtf8(c.current)),
                      digest(QString::fromUtf8(c.next)));
            EXPECT_EQ(hv::forms::controlText(mainWindow(), "编辑框_修改密码_原密码"), QString());
        } else {
            EXPECT_EQ(values("select 用户密码 from 用户管理 order by id"), before);
        }
    }
    closeModule();

    // Both new passwords sign in through the sign-in library.
    EXPECT_TRUE(signsIn(QStringLiteral("超级管理员"), QStringLiteral("新密码1")));
    EXPECT_TRUE(signsIn(QStringLiteral("同工"), QStringLiteral("同工的新密码")));
}

// Earlier builds let such a name in; it is still listed and deleted.
TEST_F(UsersTest, ANameWithAQuoteStoredBeforeIsDeleted) {
    const QString name = QStringLiteral("o'brien");
    // Inserted directly with bound values, since adding such a name through the window is refused;
    // the digest is the library's own for p'w.
    ASSERT_TRUE(db().execute(QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, 权限) "
                                            "values (?, ?, '普通用户', ',')"),
                             {name, digest("p'w")}));
    ASSERT_NE(openAs("超级管理员"), nullptr);
    showDeleteTab();
    EXPECT_TRUE(listed().contains(name));
    deleteUser(name);
    EXPECT_EQ(user.texts(), QStringList({"你确定要删除此用户吗？", "删除用户成功！"}));
    EXPECT_EQ(users(), QStringList({"超级管理员", "管理员A", "管理员B", "同工", "同工2"}));
}

// Characters outside GBK have bytes of their own: such names and passwords
// sign in, and no two different passwords share a digest.
TEST_F(UsersTest, NamesAndPasswordsOutsideGbkSignIn) {
    // Names and passwords with characters outside GBK, all added by 超级管理员 in one window.
    const struct {
        const char* name;
        const char* password;
    } added[] = {
        {"王䶮", "喜乐😀"},
        {"喜乐😀", "😀😀😀"},
        {"비밀", "비밀번호"},
    };
    ASSERT_NE(openAs("超级管理员"), nullptr);
    for (const auto& c : added) {
        user.clear();
        add(QString::fromUtf8(c.name), "普通用户", QString::fromUtf8(c.password),
            QString::fromUtf8(c.password));
        EXPECT_EQ(user.texts(), QStringList{"添加用户成功！"}) << c.name;
    }
    // Every stored digest differs from the others and from "?"-strings.
    QStringList digests;
    for (const auto& c : added) {
        digests << field("用户密码", QString::fromUtf8(c.name));
    }
    for (const char* questionMarks : {"?", "??", "???", "????"}) {
        digests << digest(QString::fromUtf8(questionMarks));
    }
    // A set as large as the list means no two digests are equal.
    EXPECT_EQ(QSet<QString>(digests.begin(), digests.end()).size(), digests.size());
    closeModule();

    // Each failing attempt changes one character or puts question marks in its place, in the
    // password or, as 王?, in the name.
    const struct {
        const char* name;
        const char* password;
        bool signsIn;
    } attempts[] = {
        {"王䶮", "喜乐😀", true}, {"王䶮", "喜乐?", false},    {"喜乐😀", "😀😀😀", true},
        {"喜乐😀", "???", false}, {"喜乐😀", "😁😁😁", false},     {"비밀", "비밀번호", true},
        {"비밀", "????", false}, {"비밀", "비밀번홋", false}, {"王?", "喜乐😀", false},
    };
    for (const auto& c : attempts) {
        EXPECT_EQ(signsIn(QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.signsIn)
            << c.name << " " << c.password;
    }
}

// Texts no encoding carries are refused where they would be stored.
TEST_F(UsersTest, InvalidCharactersAreRefused) {
    ASSERT_NE(openAs("超级管理员"), nullptr);
    // Name and digest of every user joined, in id order, to show that no refused case wrote
    // anything.
    const QStringList before = values("select 用户名 || 用户密码 from 用户管理 order by id");
    // An unpaired surrogate or an embedded NUL in the name, and an unpaired surrogate in the
    // password; each is refused with the message for its field.
    const struct {
        QString name;
        QString password;
        QString message;
    } cases[] = {
        {kBroken, QStringLiteral("a"), kInvalidName},
        {QStringLiteral("新") + QChar(0) + QStringLiteral("人"), QStringLiteral("a"), kInvalidName},
        {QStringLiteral("新人"), kBroken, kInvalidPassword},
    };
    for (const auto& c : cases) {
        user.clear();
        add(c.name, "普通用户", c.password, c.password);
        EXPECT_EQ(user.texts(), QStringList{c.message});
    }
    user.clear();
    changePassword(hv::initialAdminPassword(), kBroken, kBroken);
    EXPECT_EQ(user.texts(), QStringList{kInvalidPassword});
    EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(values("select 用户名 || 用户密码 from 用户管理 order by id"), before);
    closeModule();
    // The initial administrator password still signs in, so the refused change left it as it was.
    EXPECT_TRUE(signsIn(QStringLiteral("超级管理员"), hv::initialAdminPassword()));
}

TEST_F(UsersTest, CancelButtonsCloseTheWindow) {
    // One cancel button per tab; each is clicked on a freshly opened window, which must then be
    // hidden.
    for (const char* button : {"超级按钮2", "超级按钮4", "超级按钮6"}) {
        QPointer<QWidget> window = openAs("超级管理员");
        ASSERT_NE(window, nullptr);
        click(window, button);
        EXPECT_FALSE(window->isVisible()) << button;
    }
}

// The extra entries of both administration libraries.
TEST_F(UsersTest, ModalEntryAndDigestOfBothLibraries) {
    for (const char* library : {"mod_users.so", "mod_rights.so"}) {
        SCOPED_TRACE(library);
        void* handle =
            dlopen((hv::test::appDir() + QStringLiteral("/") + library).toUtf8().constData(),
                   RTLD_NOW | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr);
        // The entry exists in both libraries and must give the MD5 hex digest of abc.
        auto* md5 = reinterpret_cast<const char* (*)(const char*)>(dlsym(handle, "取文本MD5值"));
        EXPECT_STREQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
        auto* manage = reinterpret_cast<hv::SignInEntry>(dlsym(handle, "外部接口_用户管理"));
        ASSERT_NE(manage, nullptr);
        user.clear();
        // A database handle of 0 is refused with a message and an empty answer.
        EXPECT_STREQ(manage(0, 0, "", ""), "");
        EXPECT_EQ(user.texts(), QStringList{"数据库句柄不可为0！"});

        ASSERT_NE(openModule(library), nullptr);  // the current user of the last call
        closeModule();
        QString title;
        bool closesWithItsWindow = false;
        // Handles the dialog the entry below opens: closing its inner 窗口 and delivering pending
        // deferred deletes must close the dialog too.
        inNextModal([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* window = dialog.findChild<QWidget*>("窗口");
            ASSERT_NE(window, nullptr);
            window->close();
            // Runs any deleteLater queued by the close before the dialog's visibility is read.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closesWithItsWindow = !dialog.isVisible();
        });
        // A nonzero handle shows the dialog handled above, and the entry answers 超级管理员 in GB18030;
        // the title tells which library's window it was.
        EXPECT_EQ(hv::fromGb18030(manage(1, 0, "", "")), QStringLiteral("超级管理员"));
        EXPECT_EQ(title, QString::fromUtf8(library == std::string("mod_users.so") ? "用户管理"
                                                                                  : "权限管理"));
        EXPECT_TRUE(closesWithItsWindow);
    }
}

}  // namespace
