/*
 * Reads install-time values from an INI file in the program folder, reopening it on each lookup; a
 * missing key gives an empty string.
 */
#include "runtime/core/settings.h"

#include <QSettings>

#include "runtime/core/program_folder.h"

namespace hv {
namespace {

QString setting(const char* key) {
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(QLatin1String(key)).toString();
}

}  // namespace

QString settingsFile() {
    return programFolder() + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

QString databasePassword() {
    return setting("database/password");
}

QString initialAdminPassword() {
    return setting("users/initial_admin_password");
}

}  // namespace hv
