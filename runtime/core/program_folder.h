#pragma once

#include <QString>

#include "runtime/core/export.h"

namespace hv {

// The folder of the running program, without a trailing separator. Tests
// point it at a fresh copy of the program folder.
HV_API QString programFolder();
HV_API void setProgramFolder(const QString& folder);

// Resolves a path written with "\" or "/" below `folder` the way the system's
// original file system did: each piece matches an existing entry regardless of
// letter case ("\Data\Data.dll" finds data/data.dll). Pieces that do not exist
// are kept as written. An empty `folder` resolves an absolute path.
HV_API QString resolvePath(const QString& folder, const QString& relative);

// resolvePath below the program folder.
HV_API QString programPath(const QString& relative);

// The database file as every part of the program names it: "\data\data.dll"
// below the program folder (resolved without regard to letter case).
HV_API QString databasePath();

// Whether two names reach one file: the same device and inode (a second
// name of a file, a hard link, is that file).
HV_API bool sameFile(const QString& a, const QString& b);

// Whether a file the user chose to save would land on the live database
// file or in the folder that holds it (its journal, the program's own
// backups): that folder, by device and inode, whatever path names it.
HV_API bool liesWithTheDatabase(const QString& path);

}  // namespace hv
