// The backup: a compacted copy of the live file, with the same password, in
// the data folder, named by the moment it was taken. It has no window; the
// call makes the backup and says how it went.

#include <cerrno>
#include <cstring>

#include <QApplication>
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
#include "runtime/forms/work_progress.h"

namespace hv::admin {
namespace {

// Backups of one second after the first are numbered: "…_2.dll", "…_3.dll".
constexpr int kNamesPerSecond = 1000;

// Writes the compacted copy under a name of its own, never one taken: the
// date-time text, which sorts by time and before "data.dll". The copy has
// no name until it is whole, so a backup stopped at any moment leaves
// nothing. "" when it failed, with why in `failure`, or the user stopped it
// (`stopped`).
QString backUpInto(const QString& folder, bool* stopped, QString* failure) {
    const QString moment =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    for (int n = 1; n <= kNamesPerSecond; ++n) {
        const QString name = n == 1 ? moment : moment + QStringLiteral("_%1").arg(n);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".dll");
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            continue;
        }
        // A large file takes a while: the user sees it and may stop it.
        forms::WorkProgress progress(QApplication::activeWindow(), QStringLiteral("备份数据库"));
        const bool copied =
            data::数据库_压缩到文件(hv::databasePath(), databasePassword(), path, failure,
                                    [&progress] { return progress.keepGoing(-1); });
        *stopped = progress.stopped();
        return copied ? name : QString();
    }
    *failure = QString::fromLocal8Bit(std::strerror(EEXIST));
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
    bool stopped = false;
    QString why;
    const QString name = backUpInto(folder, &stopped, &why);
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
