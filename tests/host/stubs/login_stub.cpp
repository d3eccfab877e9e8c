// A stand-in sign-in library: answers with the name in HV_TEST_LOGIN_NAME
// and remembers what the host handed it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "runtime/data/external_database.h"
#include "runtime/text/gb18030.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::int32_t lastHandle = -1;
int calls = 0;
QByteArray firstUser;
QByteArray answer;
}  // namespace

STUB_EXPORT const char* 外部接口_用户登录(std::int32_t handle, std::int32_t, const char*,
                                          const char*) {
    ++calls;
    lastHandle = handle;
    hv::data::外部数据库::first(handle);
    firstUser = hv::data::外部数据库::text(handle, QStringLiteral("用户名")).toUtf8();
    answer =
        hv::toGb18030(QString::fromUtf8(std::getenv("HV_TEST_LOGIN_NAME"))).value_or(QByteArray());
    return answer.constData();
}

STUB_EXPORT std::int32_t login_stub_last_handle() {
    return lastHandle;
}
STUB_EXPORT int login_stub_calls() {
    return calls;
}
STUB_EXPORT const char* login_stub_first_user() {
    return firstUser.constData();
}
