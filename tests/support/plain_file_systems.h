#pragma once

// A file system without unnamed files (O_TMPFILE) or Unix modes, as FAT and
// exFAT sticks, FUSE and network file systems and older overlay file
// systems answer, for as long as the object lives.

#include <cerrno>

#include "runtime/core/atomic_file.h"

namespace hv::test {

class WithoutUnnamedFilesOrModes {
  public:
    WithoutUnnamedFilesOrModes() {
        hv::setFileSystemCalls({
            [](const char*, int, unsigned) {
                errno = EOPNOTSUPP;
                return -1;
            },
            [](int, unsigned) {
                errno = ENOSYS;
                return -1;
            },
        });
    }
    ~WithoutUnnamedFilesOrModes() { hv::setFileSystemCalls({}); }
    WithoutUnnamedFilesOrModes(const WithoutUnnamedFilesOrModes&) = delete;
    WithoutUnnamedFilesOrModes& operator=(const WithoutUnnamedFilesOrModes&) = delete;
};

}  // namespace hv::test
