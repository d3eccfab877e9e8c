/*
 * Hashes passwords for 用户管理 and checks whether a name or password could ever be used to sign in.
 * 密码摘要 converts to GB18030 before hashing, and each refusal check runs its tests in order and
 * returns the first message that applies.
 */
#include "modules/admin/accounts_and_maintenance/password.h"

#include <QCryptographicHash>

#include "runtime/text/gb18030.h"

namespace hv::admin {

QByteArray 取文本MD5值(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toLower();
}

std::optional<QString> 密码摘要(const QString& password) {
    const std::optional<QByteArray> bytes = toGb18030(password);
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromLatin1(取文本MD5值(*bytes));
}

QString nameRefusal(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("用户名不能为空！");
    }
    // This test is reached only with a non-empty name, so it catches names made only of
    // whitespace, such as "  ".
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("用户名不能全是空格，否则该用户无法登录！");
    }
    if (name.contains(QLatin1Char('\''))) {
        return QStringLiteral("用户名不能含有单引号（'），否则该用户无法登录！");
    }
    if (!crossesExportsWhole(name)) {
        return QStringLiteral("用户名不能含有无效字符，否则该用户无法登录！");
    }
    return {};
}

QString passwordRefusal(const QString& password) {
    // Trimming makes an empty password and one made only of spaces fail here alike.
    if (password.trimmed().isEmpty()) {
        return QStringLiteral("为了保护用户的安全，用户名密码不能为空！");
    }
    if (password.contains(QLatin1Char('\''))) {
        return QStringLiteral("密码不能含有单引号（'），否则无法用它登录！");
    }
    // Uses the same conversion as 密码摘要, so a password refused here is one that could never produce
    // a hash.
    if (!toGb18030(password)) {
        return QStringLiteral("密码不能含有无效字符，否则无法用它登录！");
    }
    return {};
}

}  // namespace hv::admin
