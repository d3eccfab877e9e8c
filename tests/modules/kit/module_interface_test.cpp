/*
 * Loads built module libraries and checks the C entries they export. The text entries return
 * GB18030 bytes for the version and interface information, and they return the same bytes on every
 * call. Every library's module number is unique, except for two libraries that report another
 * library's number. The move entry resizes the module's single window and does nothing when no
 * window exists. ModuleInterfaceTest loads mod_members.so through ModuleTest, and it reads text
 * entries by casting the looked-up symbol to TextEntry.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>

#include "runtime/core/entries.h"
#include "runtime/text/gb18030.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::test::ModuleTest;

class ModuleInterfaceTest : public ModuleTest {
  public:
    ModuleInterfaceTest() : ModuleTest("mod_members.so") {}

    // Copies the C string the entry returns; a missing entry gives an empty array, so the test
    // fails on the content instead of calling through a null pointer.
    QByteArray text(const char* name) {
        auto* read = reinterpret_cast<hv::TextEntry>(entry(name));
        return read == nullptr ? QByteArray() : QByteArray(read());
    }
};

TEST_F(ModuleInterfaceTest, TextsAreTheModulesOwnByteForByte) {
    const QByteArray version = text(hv::kVersionInfoEntry);
    EXPECT_EQ(hv::fromGb18030(version),
              QStringLiteral(
                  "模块编号：009\r\n模块名称：信徒人员管理\r\n模块版本：1.0.00.07.1108\r\n"
                  "发布日期：2009-11-08\r\n作者姓名：Halvorin 开发组\r\n邮政编码：000000\r\n"
                  "通信地址：无\r\nQ Q 号码：无\r\n电子信箱：无\r\n主页地址：\r\n其它信息：\r\n"));
    // A second call gives the same bytes, so the text does not change between calls.
    EXPECT_EQ(text(hv::kVersionInfoEntry), version);

    const QByteArray description = text(hv::kInterfaceInfoEntry);
    // Nineteen lines ending in CR LF mean nineteen line feeds, so the split gives twenty parts
    // with an empty last one; the first part being just "\r" means the text starts with a blank
    // line.
    EXPECT_EQ(description.size(), 416);
    const QList<QByteArray> lines = description.split('\n');
    ASSERT_EQ(lines.size(), 20);  // 19 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QByteArray("\r"));
    EXPECT_EQ(hv::fromGb18030(lines[7]),
              QStringLiteral(".子程序 外部接口_统一调用接口, 逻辑型, 公开, 错误号：005\r"));
    EXPECT_EQ(hv::fromGb18030(lines[15]),
              QStringLiteral(".子程序 外部接口_统一移动窗口, , 公开, 错误号：006\r"));
    EXPECT_TRUE(description.endsWith("\r\n\r\n"));
}

// Every module library the build makes has a three-digit number of its own,
// but the two that answer another's number and name as they always have:
// the deposits answer as the income, the second build of the system
// information as the first.
TEST(ModuleNumbersTest, EveryModuleHasANumberOfItsOwn) {
    // Each library mapped to the library whose number and name it reports.
    const QMap<std::string, std::string> answersAs = {{"mod_deposits.so", "mod_income.so"},
                                                      {"mod_sysinfo2.so", "mod_sysinfo.so"}};
    // MultilineOption lets ^ and $ match at every line; the \r before $ is there because lines end
    // in CR LF.
    const QRegularExpression numberLine(QStringLiteral("^模块编号：(\\d{3})\r$"),
                                        QRegularExpression::MultilineOption);
    QMap<QString, std::string> moduleOfNumber;
    QMap<std::string, QString> numberOfShared;
    for (const std::string& library : hv::test::builtModuleLibraries()) {
        SCOPED_TRACE(library);
        // RTLD_LOCAL keeps one library's same-named entries from resolving another library's;
        // RTLD_NOW makes an unresolved symbol fail at dlopen.
        void* handle = dlopen((hv::test::appDir().toStdString() + "/" + library).c_str(),
                              RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto* version = reinterpret_cast<hv::TextEntry>(dlsym(handle, hv::kVersionInfoEntry));
        ASSERT_NE(version, nullptr);
        // The text is copied into a QByteArray before dlclose unloads the memory it points into.
        const QRegularExpressionMatch number =
            numberLine.match(hv::fromGb18030(QByteArray(version())));
        dlclose(handle);
        ASSERT_TRUE(number.hasMatch());
        // Shared numbers skip the duplicate check and are compared afterwards, since the library
        // they answer as may not have been read yet.
        if (answersAs.contains(library)) {
            numberOfShared.insert(library, number.captured(1));
            continue;
        }
        EXPECT_FALSE(moduleOfNumber.contains(number.captured(1)))
            << "模块编号 " << number.captured(1).toStdString() << " is also "
            << moduleOfNumber.value(number.captured(1));
        moduleOfNumber.insert(number.captured(1), library);
    }
    EXPECT_FALSE(moduleOfNumber.isEmpty());
    // Each shared number must belong to exactly the library that library answers as.
    for (auto shared = numberOfShared.cbegin(); shared != numberOfShared.cend(); ++shared) {
        EXPECT_EQ(moduleOfNumber.value(shared.value()), answersAs.value(shared.key()))
            << shared.key();
    }
}

TEST_F(ModuleInterfaceTest, OneWindowThatTheMoveEntryResizes) {
    auto* move = reinterpret_cast<hv::MoveWindowEntry>(entry(hv::kMoveWindowEntry));
    ASSERT_NE(move, nullptr);
    // Called before any window exists, the entry must return without effect.
    move(300, 200);  // no window yet: nothing happens
    QWidget* window = openModule();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("信徒人员管理"));
    EXPECT_EQ(window->size(), QSize(800, 600));
    const QPoint place = window->pos();
    move(640, 480);
    EXPECT_EQ(window->size(), QSize(640, 480));
    // The entry resizes the window in place; its position is left unchanged.
    EXPECT_EQ(window->pos(), place);

    // A second call brings the open window forward instead of another one.
    EXPECT_EQ(openModule(), window);
    int windows = 0;
    // Counts the visible top-level widgets named 窗口; a second copy of the window would make this
    // 2.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        windows += top->objectName() == QStringLiteral("窗口") && top->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);

    // Minimised from its maximised state, it comes back maximised.
    window->showMaximized();
    window->showMinimized();
    EXPECT_EQ(openModule(), window);
    EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowMaximized);
}

TEST_F(ModuleInterfaceTest, AWindowClosedByItsExitIsGoneAndTheEntriesGoOn) {
    auto* move = reinterpret_cast<hv::MoveWindowEntry>(entry(hv::kMoveWindowEntry));
    ASSERT_NE(move, nullptr);
    const QPointer<QWidget> window = openModule();
    ASSERT_FALSE(window.isNull());
    clickTool("退出");
    // The exit deletes the window by deferred delete; delivering those events now lets the
    // QPointer go null before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    move(640, 480);  // no window: nothing happens
    // The test's own clean-up must not touch the window either.
}

}  // namespace
