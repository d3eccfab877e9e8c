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
    if (isOpen() || fd_ >= 0 || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        return false;
    }
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const mode_t created = access_ == FileAccess::Private ? S_IRUSR | S_IWUSR : 0666;
    for (int n = 0; n < kNameTries && fd_ < 0; ++n) {
        QByteArray name = QFile::encodeName(target_) + '.';
        for (int i = 0; i < 6; ++i) {
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        fd_ =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
        if (fd_ >= 0) {
            temporary_ = name;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (fd_ < 0) {
        return false;
    }
    written_ = 0;
    failed_ = false;
    held_.clear();
    return QIODevice::open(WriteOnly | Unbuffered);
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

bool AtomicFile::commit() {
    if (fd_ < 0 || !isOpen() || !flushHeld()) {
        discard();
        return false;
    }
    // Every byte counted as written is in the file.
    struct stat made {};
    bool whole = ::fstat(fd_, &made) == 0 && made.st_size == written_;
    if (whole && access_ == FileAccess::Shared) {
        // A file replaced keeps its mode; a new one has the umask's.
        struct stat existing {};
        if (::stat(QFile::encodeName(target_).constData(), &existing) == 0 &&
            S_ISREG(existing.st_mode)) {
            whole = ::fchmod(fd_, existing.st_mode & 07777) == 0;
        }
    }
    whole = whole && syncDescriptor(fd_);
    // close reports what the file system could only write then.
    whole = ::close(fd_) == 0 && whole;
    fd_ = -1;
    if (!whole || ::rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0) {
        discard();
        return false;
    }
    temporary_.clear();
    syncFolder(target_);
    QIODevice::close();
    return true;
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
