/*
 * Looks up named entries in shared libraries through dlopen and dlsym. libraryHasEntry undoes its
 * load, while bindEntry pins the library so the address it returns stays usable.
 */
#include "runtime/core/library.h"

#include <dlfcn.h>

#include <QFile>

namespace hv {

bool libraryHasEntry(const QString& path, const char* entry) {
    // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails here
    // and gives false.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return false;
    }
    const bool found = dlsym(handle, entry) != nullptr;
    dlclose(handle);
    return found;
}

void* bindEntry(const QString& path, const char* entry) {
    void* handle =
        dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(handle, entry);
    dlclose(handle);  // RTLD_NODELETE keeps the library itself loaded
    return symbol;
}

}  // namespace hv
