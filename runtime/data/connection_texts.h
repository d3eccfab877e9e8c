#pragma once

// The four connection texts in which the system hands the database file to
// outside components, built from the password setting, and the way back from
// a connection text to the file and password it names.

#include <QString>

#include "runtime/core/export.h"

namespace hv::data {

// The report engine's detail record set: the program folder's data file.
HV_API QString reportConnectionText(const QString& programFolder, const QString& password);
// The whole-table export to Excel: `databasePath` as passed by the caller.
HV_API QString tableExportConnectionText(const QString& databasePath, const QString& password);
// Listing, renaming and compacting tables.
HV_API QString catalogueConnectionText(const QString& file, const QString& password);
// The restore's two connections: the live file, and a backup in the data folder.
HV_API QString restoreConnectionText(const QString& programFolder, const QString& password);
HV_API QString restoreBackupConnectionText(const QString& programFolder,
                                           const QString& backupFileName, const QString& password);

struct ConnectionTarget {
    QString file;  // empty when the text names no data source
    QString password;
};
// Keys are matched without regard to case; "\" in the file stays as written.
HV_API ConnectionTarget parseConnectionText(const QString& text);

}  // namespace hv::data
