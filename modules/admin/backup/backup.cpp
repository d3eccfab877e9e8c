// The backup: a compacted copy of the live file, with the same password, in
// the data folder, named by the moment it was taken. It has no window; the
// call makes the backup and says how it went.

#include <fcntl.h>
#include <cerrno>

#include <cstdio>

#include <QDateTime>
#include <QFile>

#include "modules/admin/accounts_and_maintenance/maintenance.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/atomic_file.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/forms/message_box.h"

namespace hv::admin {
namespace {

// Backups of one second after the first are numbered: "…_2.dll", "…_3.dll".
constexpr int kNamesPerSecond = 1000;

// Gives the finished copy a name of its own, never one taken: the date-time
// text, which sorts by time and before "data.dll". "" when that fails.
QString backupName(const QString& scratch, const QString& folder) {
    const QString moment =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QByteArray from = QFile::encodeName(scratch);
    for (int n = 1; n <= kNamesPerSecond; ++n) {
        const QString name = n == 1 ? moment : moment + QStringLiteral("_%1").arg(n);
        const QByteArray to = QFile::encodeName(folder + QLatin1Char('/') + name + ".dll");
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return QString();
}

void 备份_执行备份() {
    const QString folder = dataFolder();
    // The folder of the records and their copies is its owner's alone.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString scratch = folder + QStringLiteral("/bak.dll");
    QFile::remove(scratch);
    QString name;
    if (data::数据库_压缩到文件(hv::databasePath(), databasePassword(), scratch)) {
        name = backupName(scratch, folder);
    }
    QFile::remove(scratch);
    if (name.isEmpty()) {
        forms::messageBox(QStringLiteral("备份数据库失败！"), forms::MessageIcon::Stop);
        return;
    }
    // Its new name lasts too.
    syncFileAndFolder(folder + QLatin1Char('/') + name + ".dll");
    forms::messageBox(QStringLiteral("备份数据库成功！文件目录为\\data\\") + name + ".dll",
                      forms::MessageIcon::Information);
}

}  // namespace
}  // namespace hv::admin

const hv::kit::ModuleDefinition& hv::kit::moduleDefinition() {
    static const ModuleDefinition definition{QStringLiteral("021"), QStringLiteral("备份数据库"),
                                             [] {
                                                 hv::admin::备份_执行备份();
                                                 return nullptr;
                                             }};
    return definition;
}
