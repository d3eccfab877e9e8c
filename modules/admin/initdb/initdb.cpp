// Initialisation alone: asks once, then empties every table but the menu and
// the users. It has no window.

#include "modules/admin/accounts_and_maintenance/maintenance.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"

namespace hv::admin {
namespace {

void 初始化_创建完毕() {
    if (!confirmMaintenance(QStringLiteral("您确定要初始化数据库吗？"))) {
        return;
    }
    data::数据库连接 数据库连接1;
    数据库_初始化(数据库连接1, hv::databasePath(), databasePassword());
}

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return windowlessModule(QStringLiteral("029"), QStringLiteral("初始化数据库"),
                            hv::admin::初始化_创建完毕);
}
