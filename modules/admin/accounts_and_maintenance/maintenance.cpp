#include "modules/admin/accounts_and_maintenance/maintenance.h"

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include "runtime/core/program_folder.h"
#include "runtime/data/catalog.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/work_progress.h"

namespace hv::admin {
namespace {

// Backups of one second after the first are numbered: "…_2.dll", "…_3.dll".
constexpr int kNamesPerSecond = 1000;

// What the backup an initialisation makes first is named after.
const QString kBeforeInitialising = QStringLiteral("_初始化前");

}  // namespace

QString dataFolder() {
    return programPath(QStringLiteral("\\data"));
}

bool confirmMaintenance(const QString& question) {
    return forms::messageBox(question, forms::MessageIcon::None, forms::MessageButtons::YesNo,
                             QStringLiteral("提示")) == forms::MessageAnswer::Yes;
}

QString makeBackup(const QString& file, const QString& password, const QString& folder,
                   const QString& label, QString* error, bool* stopped) {
    *stopped = false;
    const QString moment =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + label;
    for (int n = 1; n <= kNamesPerSecond; ++n) {
        const QString name = n == 1 ? moment : moment + QStringLiteral("_%1").arg(n);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".dll");
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            continue;
        }
        // A large file takes a while: the user sees it and may stop it.
        forms::WorkProgress progress(QApplication::activeWindow(), QStringLiteral("备份数据库"));
        const bool copied = data::数据库_压缩到文件(file, password, path, error,
                                                    [&progress] { return progress.keepGoing(-1); });
        *stopped = progress.stopped();
        return copied ? name : QString();
    }
    if (error != nullptr) {
        *error = QString::fromLocal8Bit(std::strerror(EEXIST));  // every name of the second taken
    }
    return QString();
}

bool 数据库_初始化(data::数据库连接& connection, const QString& file, const QString& password) {
    if (!connection.open(file, password)) {
        forms::messageBox(
            QStringLiteral("初始化数据库失败！\n") + data::ownDatabaseFailure(connection),
            forms::MessageIcon::Stop);
        return false;
    }
    QString why;
    bool stopped = false;
    const QString backup =
        makeBackup(file, password, dataFolder(), kBeforeInitialising, &why, &stopped);
    bool done = !backup.isEmpty();
    if (done) {
        // The file is locked at once (a bounded wait when another program
        // holds it): no later step waits on a lock.
        data::Transaction transaction(connection, data::TransactionLock::Exclusive);
        QStringList tables;
        done = transaction.active() && data::数据库_取表名列表(file, password, &tables);
        for (const QString& table : done ? tables : QStringList()) {
            if (table.contains(QStringLiteral("菜单表")) ||
                table.contains(QStringLiteral("用户管理"))) {
                continue;
            }
            done = data::数据库_重建空表(connection, table);
            if (!done) {
                break;
            }
        }
        done = done && transaction.commit();
        why = connection.lastError();
    } else if (!stopped) {
        why = QStringLiteral("初始化前的备份没有做成，数据库没有改动：") + why;
    }
    connection.close();
    if (stopped) {
        return false;  // the user stopped the backup: nothing was changed
    }
    if (done) {
        forms::messageBox(QStringLiteral("初始化数据库成功！\n初始化以前的数据已备份为\\data\\") +
                              backup + QStringLiteral(".dll，可在“数据恢复”中选它恢复。"),
                          forms::MessageIcon::Information);
    } else {
        forms::messageBox(QStringLiteral("初始化数据库失败！") + QLatin1Char('\n') + why,
                          forms::MessageIcon::Stop);
    }
    return done;
}

}  // namespace hv::admin
