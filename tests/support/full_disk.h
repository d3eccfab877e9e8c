#pragma once

// A full disk for one piece of work: while it runs, the process's files
// cannot grow past a limit (RLIMIT_FSIZE, with SIGXFSZ ignored), so a write
// past it fails with EFBIG as one fails with ENOSPC on a full disk. The work
// runs in this process: a child forked from a process with threads (Qt's,
// the sanitizers') can hang on a lock one of them held at the fork.

#include <sys/resource.h>
#include <algorithm>
#include <csignal>

#include <QString>
#include <functional>

namespace hv::test {

// Runs `work` while no file may grow past `limit` bytes and gives the text
// it returns; the limit and the signal's handling are restored afterwards.
inline QString withFileSizeLimit(rlim_t limit, const std::function<QString()>& work) {
    rlimit kept{};
    if (::getrlimit(RLIMIT_FSIZE, &kept) != 0) {
        return QStringLiteral("(no file size limit)");
    }
    const rlimit lowered{std::min(limit, kept.rlim_max), kept.rlim_max};
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
        ::signal(SIGXFSZ, handler);
        return QStringLiteral("(no file size limit)");
    }
    const QString said = work();
    ::setrlimit(RLIMIT_FSIZE, &kept);
    ::signal(SIGXFSZ, handler);
    return said;
}

}  // namespace hv::test
