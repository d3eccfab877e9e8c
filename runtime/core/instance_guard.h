#pragma once

#include <QString>

#include "runtime/core/export.h"

namespace hv {

enum class InstanceGuard {
    Acquired,       // this process now holds the name
    HeldHere,       // this process held it already
    HeldElsewhere,  // another running copy holds it
};

// Takes a named lock that lives until the process ends: an exclusive flock
// on a file named after `name` in the user's runtime folder. A second
// holder cannot take it, in another process or through another open of the
// file in this one; this process asking again learns that it holds it.
HV_API InstanceGuard holdInstanceName(const QString& name);

// The lock file of a name (the runtime folder can be pointed elsewhere with
// XDG_RUNTIME_DIR).
HV_API QString instanceLockPath(const QString& name);

}  // namespace hv
