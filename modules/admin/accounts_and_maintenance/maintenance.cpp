#include "modules/admin/accounts_and_maintenance/maintenance.h"

#include "runtime/core/program_folder.h"
#include "runtime/data/catalog.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/message_box.h"

namespace hv::admin {

QString dataFolder() {
    return programPath(QStringLiteral("\\data"));
}

bool confirmMaintenance(const QString& question) {
    return forms::messageBox(question, forms::MessageIcon::None, forms::MessageButtons::YesNo,
                             QStringLiteral("提示")) == forms::MessageAnswer::Yes;
}

bool 数据库_初始化(data::数据库连接& connection, const QString& file, const QString& password) {
    bool done = connection.open(file, password);
    if (done) {
        // The file is locked at once (a bounded wait when another program
        // holds it): no later step waits on a lock.
        data::Transaction transaction(connection, data::TransactionLock::Exclusive);
        QStringList tables;
        done = transaction.active() && data::数据库_取表名列表(file, password, &tables);
        for (const QString& table : done ? tables : QStringList()) {
            if (table.contains(QStringLiteral("菜单表")) ||
                table.contains(QStringLiteral("用户管理"))) {
                continue;
            }
            done = data::数据库_重建空表(connection, table);
            if (!done) {
                break;
            }
        }
        done = done && transaction.commit();
    }
    const QString why = connection.lastError();
    connection.close();
    if (done) {
        forms::messageBox(QStringLiteral("初始化数据库成功！"), forms::MessageIcon::Information);
    } else {
        forms::messageBox(QStringLiteral("初始化数据库失败！") + QLatin1Char('\n') + why,
                          forms::MessageIcon::Stop);
    }
    return done;
}

}  // namespace hv::admin
