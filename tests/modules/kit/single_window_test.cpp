// The single-window modules: a database that cannot be opened is said once
// and leaves no window.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QWidget>

#include "runtime/core/settings.h"
#include "runtime/forms/message_box.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageIcon;

// Runs once per module library named in the instantiation. ModuleTest gets that name, and each
// test spoils the fixture's database before the module is opened.
class SingleWindowTest : public hv::test::ModuleTest,
                         public ::testing::WithParamInterface<const char*> {
  public:
    SingleWindowTest() : ModuleTest(GetParam()) {}

    // The refusal says why; where the password may be the cause it names the
    // settings file and its entry.
    void expectRefused(const QString& why) {
        // A refusal means openModule() returns null and exactly one message was shown. That
        // message carries the stop icon and joins the failure line to the reason. No top-level
        // window may be visible afterwards.
        EXPECT_EQ(openModule(), nullptr);
        ASSERT_EQ(user.texts(), QStringList{"数据库连接失败！\n" + why});
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::Stop);
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
        }
    }
};

TEST_P(SingleWindowTest, AMissingDatabaseIsSaidAndOpensNoWindow) {
    // The fixture's own connection is closed before the file is removed or overwritten.
    db().close();
    ASSERT_TRUE(QFile::remove(databasePath()));
    expectRefused("数据库文件不存在：" + databasePath());
}

TEST_P(SingleWindowTest, AFileNotUnderTheKeyIsSaidAndOpensNoWindow) {
    db().close();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 bytes of x are no database under the key, which brings the longer message naming the
    // settings file.
    file.write(QByteArray(4096, 'x'));
    file.close();
    expectRefused("数据库文件已损坏，或不是本程序的数据库：" + databasePath() +
                  "\n请检查设置文件 " + hv::settingsFile() +
                  " 中 [database] 一节的 password：它必须是数据库文件的密码。");
}

// LibraryTestName names each instance after its library.
INSTANTIATE_TEST_SUITE_P(SingleWindows, SingleWindowTest,
                         ::testing::Values("mod_dictionary.so", "mod_sysinfo.so", "mod_restore.so",
                                           "mod_rights.so", "mod_ledgerquery.so",
                                           "mod_financereport.so", "mod_weeklyplan.so"),
                         hv::test::LibraryTestName());

}  // namespace
