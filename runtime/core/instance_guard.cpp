#include "runtime/core/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace hv {

QString instanceLockPath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/halvorin-") + name + QStringLiteral(".lock");
}

InstanceGuard holdInstanceName(const QString& name) {
    static QSet<QString> held;
    if (held.contains(name)) {
        return InstanceGuard::HeldHere;
    }
    const QString file = instanceLockPath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Without a lock file there is nothing to guard with; the program runs.
        held.insert(name);
        return InstanceGuard::Acquired;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return InstanceGuard::HeldElsewhere;
    }
    held.insert(name);  // the descriptor stays open until the process ends
    return InstanceGuard::Acquired;
}

}  // namespace hv
