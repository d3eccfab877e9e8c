// The export 取文本MD5值, compiled into each library that carries it.

#include <QByteArray>

#include "modules/admin/accounts_and_maintenance/password.h"
#include "runtime/core/module_export.h"

// The digest stays the library's until the next call.
HV_MODULE_EXPORT const char* 取文本MD5值(const char* text) {
    static QByteArray digest;
    digest = hv::admin::取文本MD5值(text == nullptr ? QByteArray() : QByteArray(text));
    return digest.constData();
}
