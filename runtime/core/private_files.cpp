/*
 * Makes owner-only folders and files with POSIX calls, and checks what was actually made rather
 * than trusting the name.
 */
#include "runtime/core/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv {

bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // EEXIST is accepted so an existing folder is reused. The lstat checks that follow confirm the
    // name is a real folder owned by this user, not a link, before the mode is set.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat made {};
    return ::lstat(native.constData(), &made) == 0 && S_ISDIR(made.st_mode) &&
           made.st_uid == ::geteuid() && ::chmod(native.constData(), S_IRWXU) == 0;
}

bool writeNewPrivateFile(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL together with O_NOFOLLOW makes open fail on any existing name, a link included, so
    // the bytes only ever land in a file this call created.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write or any error other than EINTR ends the loop; done then falls short,
        // and the file is removed below.
        if (wrote <= 0) {
            break;
        }
        done += wrote;
    }
    const bool written = ::close(fd) == 0 && done == bytes.size();
    if (!written) {
        // errno is saved before unlink can change it. A short write that left no errno set is
        // reported as EIO.
        const int error = done == bytes.size() ? errno : (errno != 0 ? errno : EIO);
        ::unlink(native.constData());
        errno = error;  // why it failed, for the caller to say
    }
    return written;
}

bool makeFilePrivate(const QString& path) {
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

}  // namespace hv
