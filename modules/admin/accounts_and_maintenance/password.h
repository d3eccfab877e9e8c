#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace hv::admin {

// The password hash kept in 用户管理.用户密码: MD5 of the bytes, as 32
// lower-case hexadecimal digits.
QByteArray 取文本MD5值(const QByteArray& bytes);

// The hash of a password as typed: MD5 of its GB18030 bytes (a GBK
// character's are its GBK bytes, so hashes made from GBK still match). None
// for a text without bytes (an unpaired surrogate): it matches no hash.
std::optional<QString> 密码摘要(const QString& password);

// Why a user of this name, or with this password, could never sign in, as a
// message; "" when nothing stands in the way. The sign-in removes every "'"
// and refuses a blank name or password, and the host receives the name
// across a library export.
QString nameRefusal(const QString& name);
QString passwordRefusal(const QString& password);

}  // namespace hv::admin
