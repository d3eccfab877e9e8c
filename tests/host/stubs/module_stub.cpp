// A stand-in module library that counts the calls of its entry.
#include <QByteArray>
#include <cstdint>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int calls = 0;
QByteArray lastUser;
std::int32_t lastEmbedded = -1;
}  // namespace

STUB_EXPORT std::int32_t 外部接口_统一调用接口(std::int32_t, std::int32_t, const char* user,
                                               std::int32_t embedded) {
    ++calls;
    lastUser = user == nullptr ? QByteArray() : QByteArray(user);
    lastEmbedded = embedded;
    return 1;
}

STUB_EXPORT int module_stub_calls() {
    return calls;
}
STUB_EXPORT const char* module_stub_last_user() {
    return lastUser.constData();
}
STUB_EXPORT std::int32_t module_stub_last_embedded() {
    return lastEmbedded;
}
