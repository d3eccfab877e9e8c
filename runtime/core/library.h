#pragma once

#include <QString>

#include "runtime/core/export.h"

namespace hv {

// Whether `path` is a library that exports `entry`: loads it, looks the entry
// up, and undoes the load.
HV_API bool libraryHasEntry(const QString& path, const char* entry);

// Binds an entry by library path and entry name. The library stays loaded
// until the process ends, since windows it opened outlive the call. nullptr
// when the file is no library or lacks the entry.
HV_API void* bindEntry(const QString& path, const char* entry);

}  // namespace hv
