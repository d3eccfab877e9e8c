#pragma once

// A device for a test to aim a save at. Run by root, a save that wrongly
// replaced /dev/null would break the machine's /dev/null: root gets a null
// device of the test's own in `folder` instead. Anyone else gets /dev/null,
// which only root could replace.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QString>

namespace hv::test {

inline QString nullDeviceIn(const QString& folder) {
    const QString own = folder + QStringLiteral("/设备");
    return ::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
               ? own
               : QStringLiteral("/dev/null");
}

}  // namespace hv::test
