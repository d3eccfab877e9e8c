#include "runtime/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace hv {
namespace {

// Small writes (a PDF is written a few bytes at a time) are held up to this
// many bytes and written out together.
constexpr qsizetype kHeldBytes = 64 * 1024;
// Links followed from the path to the file it names.
constexpr int kMostLinks = 40;
constexpr int kNameTries = 100;

// The file a path names, through any symbolic links, whether it exists or not.
QString fileNamedBy(const QString& path) {
    QFileInfo info(path);
    for (int n = 0; n < kMostLinks && info.isSymLink(); ++n) {
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// fsync, where EINVAL only means the file cannot be synced at all.
bool syncDescriptor(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The file is in place by now: a folder that cannot be synced changes nothing.
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::AtomicFile(const QString& path, FileAccess access)
    : target_(fileNamedBy(path)), access_(access) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || fd_ >= 0) {
        setErrorString(QStringLiteral("the file is open already"));
        return false;
    }
    if (!(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("a file written whole is opened write-only"));
        return false;
    }
    // An unnamed file in the target's folder, its owner's only: a crash or a
    // kill before commit() leaves nothing under any name.
    fd_ = openUnnamedFile(QFileInfo(target_).absolutePath());
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a short hidden name instead.
        takeShortName([this](const QByteArray& name) {
            fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
            return fd_ >= 0;
        });
    }
    if (fd_ < 0) {
        setErrorString(QString::fromLocal8Bit(::strerror(errno)));
        return false;
    }
    written_ = 0;
    failed_ = false;
    held_.clear();
    return QIODevice::open(WriteOnly | Unbuffered);
}

// Gives the file a short hidden name beside the target (".hv" and eight
// letters: a target's name may take all the bytes a name may have) through
// `take`, an exclusive create or link of that name; names already taken are
// passed over. False, with errno set, when none could be taken.
bool AtomicFile::takeShortName(const std::function<bool(const QByteArray&)>& take) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray folder = QFile::encodeName(QFileInfo(target_).absolutePath()) + "/.hv";
    for (int n = 0; n < kNameTries; ++n) {
        QByteArray name = folder;
        for (int i = 0; i < 8; ++i) {
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        if (take(name)) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

QString AtomicFile::temporaryPath() const {
    return fd_ >= 0 ? QFile::decodeName(temporary_) : QString();
}

qint64 AtomicFile::readData(char* /*data*/, qint64 /*size*/) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (failed_ || fd_ < 0) {
        return -1;
    }
    if (held_.size() + size <= kHeldBytes) {
        held_.append(data, size);
        return size;
    }
    if (!flushHeld() || !writeOut(data, size)) {
        return -1;
    }
    return size;
}

bool AtomicFile::writeOut(const char* data, qint64 size) {
    while (size > 0 && !failed_) {
        const ssize_t wrote = ::write(fd_, data, static_cast<size_t>(size));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            failed_ = true;
            setErrorString(QString::fromLocal8Bit(::strerror(wrote < 0 ? errno : EIO)));
            break;
        }
        data += wrote;
        size -= wrote;
        written_ += wrote;
    }
    return !failed_;
}

bool AtomicFile::flushHeld() {
    const bool wrote = writeOut(held_.constData(), held_.size());
    held_.clear();
    return wrote;
}

bool AtomicFile::fail(int error) {
    setErrorString(QString::fromLocal8Bit(::strerror(error)));
    discard();
    return false;
}

bool AtomicFile::commit() {
    if (fd_ < 0 || !isOpen()) {
        if (!failed_) {
            setErrorString(QStringLiteral("the file is not open"));
        }
        discard();
        return false;
    }
    if (!flushHeld()) {
        discard();
        return false;
    }
    // Every byte counted as written is in the file.
    struct stat made {};
    if (::fstat(fd_, &made) != 0 || made.st_size != written_) {
        return fail(EIO);
    }
    // Readable as it is meant to be only now that it is whole: a replaced
    // file's mode, a new file's by the umask, or the owner's alone.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (access_ == FileAccess::Shared) {
        struct stat existing {};
        if (::stat(QFile::encodeName(target_).constData(), &existing) == 0 &&
            S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
    }
    if (::fchmod(fd_, mode) != 0 || !syncDescriptor(fd_)) {
        return fail(errno);
    }
    if (temporary_.isEmpty()) {
        // The unnamed file takes its name: the target's own when there is
        // none yet, else a short one renamed over the target at once.
        if (nameUnnamedFile(fd_, target_)) {
            return finish(QByteArray());
        }
        if (errno != EEXIST || !takeShortName([this](const QByteArray& name) {
                return nameUnnamedFile(fd_, QFile::decodeName(name));
            })) {
            return fail(errno);
        }
    }
    return finish(temporary_);
}

// Closes the linked file and renames `named` over the target ("" when the
// file has the target's name already), then syncs the folder.
bool AtomicFile::finish(const QByteArray& named) {
    // close reports what the file system could only write then.
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    const QByteArray target = QFile::encodeName(target_);
    if (!closed) {
        ::unlink(named.isEmpty() ? target.constData() : named.constData());
        temporary_.clear();
        return fail(closeError);
    }
    if (!named.isEmpty() && ::rename(named.constData(), target.constData()) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    syncFolder(target_);
    QIODevice::close();
    return true;
}

void AtomicFile::close() {
    if (fd_ < 0) {
        QIODevice::close();
        return;
    }
    discard();
    failed_ = true;
    setErrorString(QStringLiteral("closed before commit: the file was not saved"));
    qWarning("AtomicFile: %s closed before commit: the file was not saved", qPrintable(target_));
}

void AtomicFile::discard() {
    removeTemporary();
    held_.clear();
    if (isOpen()) {
        QIODevice::close();
    }
}

void AtomicFile::removeTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

int openUnnamedFile(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                  S_IRUSR | S_IWUSR);
}

bool nameUnnamedFile(int fd, const QString& path) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access) {
    AtomicFile file(path, access);
    return file.open() && file.write(bytes) == bytes.size() && file.commit();
}

bool syncFileAndFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = syncDescriptor(fd);
    ::close(fd);
    syncFolder(path);
    return synced;
}

}  // namespace hv
