#include <gtest/gtest.h>

#include <QWidget>

#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"

namespace {

using hv::kit::ModuleDefinition;

int routineRun = 0;
void firstRoutine() {
    routineRun = 1;
}
void secondRoutine() {
    routineRun = 2;
}

struct AnyWindow : QWidget {
    bool failed() const { return false; }
};

// A definition is made of the arguments of its own call: a later call with
// others gives those, and an earlier definition stays as it was made.
TEST(ModuleDefinition, EachCallDefinesByItsOwnArguments) {
    const ModuleDefinition backup = hv::kit::windowlessModule(
        QStringLiteral("021"), QStringLiteral("备份数据库"), firstRoutine);
    const ModuleDefinition initialise = hv::kit::windowlessModule(
        QStringLiteral("029"), QStringLiteral("初始化数据库"), secondRoutine);
    EXPECT_EQ(initialise.模块编号, QStringLiteral("029"));
    EXPECT_EQ(initialise.模块名称, QStringLiteral("初始化数据库"));
    EXPECT_EQ(initialise.makeMainWindow(), nullptr);
    EXPECT_EQ(routineRun, 2);
    EXPECT_EQ(backup.makeMainWindow(), nullptr);
    EXPECT_EQ(routineRun, 1);
    EXPECT_EQ(backup.模块编号, QStringLiteral("021"));

    const ModuleDefinition users =
        hv::kit::singleWindowModule<AnyWindow>(QStringLiteral("002"), QStringLiteral("用户管理"));
    const ModuleDefinition rights =
        hv::kit::singleWindowModule<AnyWindow>(QStringLiteral("027"), QStringLiteral("权限管理"));
    EXPECT_EQ(rights.模块编号, QStringLiteral("027"));
    EXPECT_EQ(rights.模块名称, QStringLiteral("权限管理"));
    EXPECT_EQ(users.模块名称, QStringLiteral("用户管理"));
}

}  // namespace

// Every program that carries the module interface defines its module.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return windowlessModule(QStringLiteral("000"), QStringLiteral("测试"), firstRoutine);
}
