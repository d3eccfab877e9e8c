#pragma once

// The permission text (用户管理.权限): "*" grants every menu entry; otherwise
// the granted 菜单表 codes, each preceded by "," and the last followed by ","
// (",1000,1000_01,"; no code at all is ","). A code without "_" is a toolbar
// entry, a code with "_" a roll-up item.

#include <QString>
#include <QStringList>

#include "runtime/core/export.h"

namespace hv::permission {

// The text "*".
HV_API bool grantsAll(const QString& text);
// "*", or the text holds "," + code + ",".
HV_API bool grants(const QString& text, const QString& code);

// The host's reading: the first and the last character are dropped blindly
// (whatever they are), and what is left, when not empty, is split at ",".
HV_API QString hostTrimmed(const QString& text);
HV_API QStringList hostCodes(const QString& text);
HV_API bool isToolbarCode(const QString& code);

// The text granting `codes` in the order given.
HV_API QString write(const QStringList& codes);

// The text a new user of the group "普通用户" or "管理员" starts with; "" for
// any other group.
HV_API QString defaultText(const QString& group);

}  // namespace hv::permission
