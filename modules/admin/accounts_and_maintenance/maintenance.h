#pragma once

// What the backup, restore and initialisation modules share: the data
// folder, their question, the backup and the initialisation.

#include <QString>

#include "runtime/data/connection.h"

namespace hv::admin {

// The folder of the live database file and its backups.
QString dataFolder();

// Asks a Yes/No question titled "提示"; true only for Yes.
bool confirmMaintenance(const QString& question);

// Writes a compacted copy of the database `file`, with the same password,
// into `folder`, under a name of its own that sorts by time and before
// "data.dll": the date-time text of now, then `label`. The copy has no name
// until it is whole, so a backup stopped at any moment leaves nothing.
// Answers the name, or "" when it failed (`error`, when given, says why) or
// the user stopped it (`stopped`).
QString makeBackup(const QString& file, const QString& password, const QString& folder,
                   const QString& label, QString* error, bool* stopped);

// Backs the file up into the data folder first (named "…_初始化前.dll", so
// the restore window lists what the initialisation emptied), then empties
// every table of the file but 菜单表 and 用户管理, each rebuilt from its own
// definition, all in one transaction: every table is emptied or none is.
// Without the backup nothing is emptied. Says "初始化数据库成功！" with the
// backup's name or, with the reason, that it failed. The connection is
// closed afterwards.
bool 数据库_初始化(data::数据库连接& connection, const QString& file, const QString& password);

}  // namespace hv::admin
