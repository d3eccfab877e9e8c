#pragma once

#include <QByteArray>
#include <QString>

namespace hv::admin {

// The password hash kept in 用户管理.用户密码: MD5 of the bytes, as 32
// lower-case hexadecimal digits.
QByteArray 取文本MD5值(const QByteArray& bytes);

// The hash of a password as typed: MD5 of its GBK bytes.
QString 密码摘要(const QString& password);

}  // namespace hv::admin
