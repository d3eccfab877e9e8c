#pragma once

// A full disk for one piece of work: it runs in a child process whose files
// cannot grow past a limit (RLIMIT_FSIZE, with SIGXFSZ ignored), so a write
// past it fails with EFBIG as one fails with ENOSPC on a full disk.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <functional>

namespace hv::test {

// Runs `work` in a child whose files cannot pass `limit` bytes and returns
// the text it gives, or "(the child failed)" when it did not end normally.
// The child ends with _exit: nothing of the parent's is torn down twice.
// The work must not need other threads of the parent.
inline QString withFileSizeLimit(rlim_t limit, const std::function<QString()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return QStringLiteral("(no pipe)");
    }
    // Only the forking thread goes on in the child: the thread pool (Qt's
    // painting hands it parts of large fills) must hold no idle threads, or
    // the child would wait for work that no thread of its own runs.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit files{limit, limit};
        int status = 1;
        if (::setrlimit(RLIMIT_FSIZE, &files) == 0) {
            const QByteArray said = work().toUtf8();
            qsizetype done = 0;
            while (done < said.size()) {
                const ssize_t wrote = ::write(pipeEnds[1], said.constData() + done,
                                              static_cast<size_t>(said.size() - done));
                if (wrote <= 0) {
                    break;
                }
                done += wrote;
            }
            status = done == said.size() ? 0 : 1;
        }
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char chunk[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        said.append(chunk, got);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return QStringLiteral("(the child failed)");
    }
    return QString::fromUtf8(said);
}

}  // namespace hv::test
