#pragma once

#include <QString>

#include "runtime/core/export.h"

namespace hv {

// Install-time settings, kept in one file in the program folder and never in
// the source: the database password and the first administrator's password.
inline constexpr const char* kSettingsFileName = "halvorin.conf";

HV_API QString settingsFile();
HV_API QString databasePassword();
HV_API QString initialAdminPassword();

}  // namespace hv
