/*
 * Shared listing of 用户管理 for the user and permission windows: the columns are set once, then the
 * rows are refilled from a query sorted by id.
 */
#include "modules/admin/accounts_and_maintenance/user_list.h"

#include "runtime/data/record_set.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::admin {

bool isAdministratorGroup(const QString& group) {
    return group.contains(QStringLiteral("管理员"));
}

void setUserListColumns(forms::ReportList& list) {
    list.addColumn(QStringLiteral("编号"), 40);
    list.addColumn(QStringLiteral("用户名"), 80);
    list.addColumn(QStringLiteral("用户组"), 80);
}

void loadUserList(data::记录集& records, forms::ReportList& list) {
    list.clearRows();
    if (records.open(QStringLiteral("select * from 用户管理 ORDER BY id ASC "),
                     data::OpenKind::Sql)) {
        for (; !records.eof(); records.next()) {
            // The third column shows field 3; field 2 is not listed.
            list.addRow({records.text(0), records.text(1), records.text(3)});
            // Lets the window stay responsive between rows while a long table is read.
            forms::processPendingEvents();
        }
    }
    // Closed whether or not the query opened.
    records.close();
    list.flushRows();
}

}  // namespace hv::admin
