// The backup: a compacted copy of the live file, with the same password, in
// the data folder, named by the moment it was taken. It has no window; the
// call makes the backup and says how it went.

#include <QFile>

#include "modules/admin/accounts_and_maintenance/maintenance.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/message_box.h"

namespace hv::admin {
namespace {

void 备份_执行备份() {
    const QString folder = dataFolder();
    // The folder of the records and their copies is its owner's alone.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // What a backup stopped by an earlier version of the program left.
    for (const char* scratch : {"/bak.dll", "/bak.dll-journal"}) {
        QFile::remove(folder + QLatin1String(scratch));
    }
    bool stopped = false;
    QString why;
    const QString name =
        makeBackup(hv::databasePath(), databasePassword(), folder, QString(), &why, &stopped);
    if (stopped) {
        return;  // the user stopped it: nothing was written
    }
    if (name.isEmpty()) {
        forms::messageBox(forms::withReason(QStringLiteral("备份数据库失败！"), why),
                          forms::MessageIcon::Stop);
        return;
    }
    forms::messageBox(QStringLiteral("备份数据库成功！文件目录为\\data\\") + name + ".dll",
                      forms::MessageIcon::Information);
}

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return windowlessModule(QStringLiteral("021"), QStringLiteral("备份数据库"),
                            hv::admin::备份_执行备份);
}
