#pragma once

// What the user and permission windows share about 用户管理.

#include <QString>

namespace hv::data {
class 记录集;
}
namespace hv::forms {
class ReportList;
}

namespace hv::admin {

// A group counts as administrators when it holds "管理员" anywhere.
bool isAdministratorGroup(const QString& group);

// The columns "编号", "用户名", "用户组" of a user list.
void setUserListColumns(forms::ReportList& list);

// Refills the list with every user in ascending id: id, 用户名 and 用户组
// (fields 0, 1 and 3). The record set must be bound; it is closed after.
void loadUserList(data::记录集& records, forms::ReportList& list);

}  // namespace hv::admin
