// The backup: a compacted copy of the live file, with the same password, in
// the data folder, named by the moment it was taken. It has no window; the
// call makes the backup and says how it went.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "modules/admin/accounts_and_maintenance/maintenance.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/forms/message_box.h"

namespace hv::admin {
namespace {

// Backups of one second after the first are numbered: "…_2.dll", "…_3.dll".
constexpr int kNamesPerSecond = 1000;

// Writes the compacted copy under a name of its own, never one taken: the
// date-time text, which sorts by time and before "data.dll". The copy has
// no name until it is whole, so a backup stopped at any moment leaves
// nothing. "" when it failed.
QString backUpInto(const QString& folder) {
    const QString moment =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    for (int n = 1; n <= kNamesPerSecond; ++n) {
        const QString name = n == 1 ? moment : moment + QStringLiteral("_%1").arg(n);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".dll");
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            continue;
        }
        return data::数据库_压缩到文件(hv::databasePath(), databasePassword(), path) ? name
                                                                                     : QString();
    }
    return QString();
}

void 备份_执行备份() {
    const QString folder = dataFolder();
    // The folder of the records and their copies is its owner's alone.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // What a backup stopped by an earlier version of the program left.
    for (const char* scratch : {"/bak.dll", "/bak.dll-journal"}) {
        QFile::remove(folder + QLatin1String(scratch));
    }
    const QString name = backUpInto(folder);
    if (name.isEmpty()) {
        forms::messageBox(QStringLiteral("备份数据库失败！"), forms::MessageIcon::Stop);
        return;
    }
    forms::messageBox(QStringLiteral("备份数据库成功！文件目录为\\data\\") + name + ".dll",
                      forms::MessageIcon::Information);
}

}  // namespace
}  // namespace hv::admin

const hv::kit::ModuleDefinition& hv::kit::moduleDefinition() {
    return windowlessModule(QStringLiteral("021"), QStringLiteral("备份数据库"),
                            hv::admin::备份_执行备份);
}
