#pragma once

// What the backup, restore and initialisation modules share: the data
// folder, their question and the initialisation.

#include <QString>

#include "runtime/data/connection.h"

namespace hv::admin {

// The folder of the live database file and its backups.
QString dataFolder();

// Asks a Yes/No question titled "提示"; true only for Yes.
bool confirmMaintenance(const QString& question);

// Empties every table of the file but 菜单表 and 用户管理, each rebuilt from
// its own definition, all in one transaction: every table is emptied or
// none is. Says "初始化数据库成功！" or, with the reason, that it failed.
// The connection is closed afterwards.
bool 数据库_初始化(data::数据库连接& connection, const QString& file, const QString& password);

}  // namespace hv::admin
