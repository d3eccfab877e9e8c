#pragma once

// Files and folders only their owner can open: the database, its backups and
// scratch files hold the congregation's records.

#include <QByteArray>
#include <QString>

#include "runtime/core/export.h"

namespace hv {

// Makes the folder (and any missing parents) and leaves it open to its owner
// only (mode 700), an existing one too.
HV_API bool makePrivateFolder(const QString& path);

// Creates a new file open to its owner only (mode 600) holding `bytes`. Fails
// when anything, a symbolic link included, already has that name; nothing is
// written through it. A partly written file is removed; errno says why it
// failed.
HV_API bool writeNewPrivateFile(const QString& path, const QByteArray& bytes = {});

// Leaves an existing file open to its owner only (mode 600).
HV_API bool makeFilePrivate(const QString& path);

}  // namespace hv
