/*
 * MD5 password hashing for 用户管理. 密码摘要 hashes the password's GBK bytes and returns the 32
 * hexadecimal digits as text.
 */
#include "modules/admin/common/password.h"

#include <QCryptographicHash>

#include "runtime/text/gbk.h"

namespace hv::admin {

QByteArray 取文本MD5值(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toLower();
}

QString 密码摘要(const QString& password) {
    return QString::fromLatin1(取文本MD5值(toGbk(password)));
}

}  // namespace hv::admin
