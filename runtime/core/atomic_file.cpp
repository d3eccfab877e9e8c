#include "runtime/core/atomic_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "runtime/core/program_folder.h"

namespace hv {
namespace {

// Small writes (a PDF is written a few bytes at a time) are held up to this
// many bytes and written out together.
constexpr qsizetype kHeldBytes = 64 * 1024;
// Links followed from the path to the file it names.
constexpr int kMostLinks = 40;
constexpr int kNameTries = 100;

FileSystemCalls& installedCalls() {
    static FileSystemCalls calls;
    return calls;
}

int openUnnamed(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    constexpr int kFlags = O_TMPFILE | O_RDWR | O_CLOEXEC;
    const auto& call = installedCalls().openUnnamed;
    return call ? call(name.constData(), kFlags, S_IRUSR | S_IWUSR)
                : ::open(name.constData(), kFlags, S_IRUSR | S_IWUSR);
}

// Gives the file its mode; a file system that keeps no Unix modes (FAT,
// exFAT, some FUSE and network file systems) refuses, and the file is
// written all the same.
bool changeMode(int fd, mode_t mode) {
    const auto& call = installedCalls().changeMode;
    const int changed = call ? call(fd, mode) : ::fchmod(fd, mode);
    return changed == 0 || errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS;
}

// Whether a file system makes no unnamed files: the answers of one without.
bool noUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The file a path names, through any symbolic links, whether it exists or not.
QString fileNamedBy(const QString& path) {
    QFileInfo info(path);
    for (int n = 0; n < kMostLinks && info.isSymLink(); ++n) {
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

bool inProcessFiles(const QString& folder) {
    struct statfs system {};
    return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 &&
           system.f_type == PROC_SUPER_MAGIC;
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

// Takes a short hidden name in `folder` (".hv" and eight letters, so a
// target's name may have every byte a name may) through `take`, an
// exclusive create or link of that name that fails with errno set; names
// already taken (EEXIST) are passed over. The name, or "" with errno set
// when none could be taken.
QByteArray takeShortName(const QString& folder,
                         const std::function<bool(const QByteArray&)>& take) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray start = QFile::encodeName(folder) + "/.hv";
    for (int n = 0; n < kNameTries; ++n) {
        QByteArray name = start;
        for (int i = 0; i < 8; ++i) {
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        }
        if (take(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// Holds a temporary's lock while its file is written, so that no cleaning
// takes it; false when the name was taken from it meanwhile (a cleaning
// that locked it first removes it). A file system without locks keeps its
// temporaries unlocked, and such temporaries are never cleaned.
bool holdWhileWritten(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno != EWOULDBLOCK;
    }
    struct stat made {};
    return ::fstat(fd, &made) == 0 && made.st_nlink > 0;
}

// Makes a new file under a short hidden name in `folder`, open for writing
// and locked; the name in `named`. -1, with errno set, when none was made.
int openShortName(const QString& folder, QByteArray* named) {
    int fd = -1;
    *named = takeShortName(folder, [&fd](const QByteArray& name) {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    S_IRUSR | S_IWUSR);
        if (fd < 0 || holdWhileWritten(fd)) {
            return fd >= 0;
        }
        ::close(fd);  // a cleaning took the name first: as if it were taken
        fd = -1;
        errno = EEXIST;
        return false;
    });
    return fd;
}

// Renames `from` to `to` only when nothing stands at `to` (EEXIST).
bool renameToNewName(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    // A file system that cannot refuse for itself: the name is looked at
    // first (the program makes backups one at a time).
    struct stat standing {};
    if (::lstat(to.constData(), &standing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

}  // namespace

QString refusalToSave(const QString& path, FileKind kind) {
    const QString database = resolvePath(QString(), databasePath());
    QFileInfo file(path);
    for (int links = 0; links < kMostLinks; ++links) {
        if (sameFile(file.absoluteFilePath(), database)) {
            return kNotWithTheDatabase;
        }
        // A process's files (/proc/self/fd/N) name pipes, devices and files
        // gone: never a place to save.
        if (file.absoluteFilePath().startsWith(QLatin1String("/proc/")) ||
            inProcessFiles(file.absolutePath())) {
            return kNotAPlainFile;
        }
        struct stat standing {};
        if (::lstat(QFile::encodeName(file.absoluteFilePath()).constData(), &standing) != 0) {
            break;  // a new file
        }
        if (!S_ISLNK(standing.st_mode)) {
            if (!S_ISREG(standing.st_mode)) {
                return kNotAPlainFile;
            }
            break;
        }
        if (links + 1 == kMostLinks) {
            return kNotAPlainFile;  // a loop of links
        }
        file.setFile(file.symLinkTarget());
    }
    return kind == FileKind::UsersFile && liesWithTheDatabase(path) ? kNotWithTheDatabase
                                                                    : QString();
}

AtomicFile::AtomicFile(const QString& path, FileKind kind)
    : requested_(path), target_(fileNamedBy(path)), kind_(kind) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::refused(const QString& path) {
    const QString refusal = refusalToSave(path, kind_);
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
    }
    return !refusal.isEmpty();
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
    if (refused(requested_)) {
        return false;
    }
    struct stat standing {};
    if (kind_ == FileKind::Backup &&
        ::lstat(QFile::encodeName(requested_).constData(), &standing) == 0) {
        setErrorString(QString::fromLocal8Bit(::strerror(EEXIST)));
        return false;
    }
    // An unnamed file in the target's folder, its owner's only: a crash or a
    // kill before commit() leaves nothing under any name.
    const QString folder = QFileInfo(target_).absolutePath();
    removeLeftTemporaries(folder);
    fd_ = openUnnamed(folder);
    if (fd_ >= 0) {
        (void)holdWhileWritten(fd_);  // the lock passes to a short name it may take
    } else if (noUnnamedFiles(errno)) {
        // A file system without unnamed files: a short hidden name instead.
        fd_ = openShortName(folder, &temporary_);
    }
    if (fd_ < 0) {
        setErrorString(QString::fromLocal8Bit(::strerror(errno)));
        return false;
    }
    written_ = 0;
    writtenElsewhere_ = false;
    failed_ = false;
    held_.clear();
    return QIODevice::open(WriteOnly | Unbuffered);
}

int AtomicFile::descriptor() {
    if (fd_ < 0 || !flushHeld()) {
        return -1;
    }
    writtenElsewhere_ = true;
    return fd_;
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
    if (::fstat(fd_, &made) != 0 || (!writtenElsewhere_ && made.st_size != written_)) {
        return fail(EIO);
    }
    // Readable as it is meant to be only now that it is whole: a replaced
    // file's mode, a new file's by the umask, or the owner's alone.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (kind_ == FileKind::UsersFile) {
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
    if (!changeMode(fd_, mode) || !syncDescriptor(fd_)) {
        return fail(errno);
    }
    // What stands at the path now is looked at again just before the file
    // takes its place there.
    if (refused(target_)) {
        discard();
        return false;
    }
    if (temporary_.isEmpty()) {
        // The unnamed file takes its name: the target's own when there is
        // none yet, else (a file the user replaces) a short one renamed over
        // the target at once.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        const auto linkTo = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        };
        if (linkTo(QFile::encodeName(target_))) {
            return finish(QByteArray());
        }
        if (errno != EEXIST || kind_ == FileKind::Backup) {
            return fail(errno);
        }
        temporary_ = takeShortName(QFileInfo(target_).absolutePath(), linkTo);
        if (temporary_.isEmpty()) {
            return fail(errno);
        }
    }
    return finish(temporary_);
}

// Closes the file and renames `named` over the target ("" when the file has
// the target's name already), then syncs the folder.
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
    if (!named.isEmpty() && !putInPlace(named)) {
        return fail(errno);
    }
    temporary_.clear();
    syncFolder(target_);
    QIODevice::close();
    return true;
}

// Renames the named temporary to the target: over what stands there for a
// user's file, never over anything for a backup.
bool AtomicFile::putInPlace(const QByteArray& named) {
    const QByteArray target = QFile::encodeName(target_);
    return kind_ == FileKind::Backup ? renameToNewName(named, target)
                                     : ::rename(named.constData(), target.constData()) == 0;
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
    // The name goes before the lock that keeps it.
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int openScratchFile(const QString& folder) {
    const int fd = openUnnamed(folder);
    if (fd >= 0 || !noUnnamedFiles(errno)) {
        return fd;
    }
    removeLeftTemporaries(folder);
    QByteArray named;
    const int made = openShortName(folder, &named);
    if (made >= 0) {
        // Open, it lasts without its name (on every file system Linux
        // mounts; a network one may keep a hidden name until it is closed).
        ::unlink(named.constData());
    }
    return made;
}

void removeLeftTemporaries(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral("^\\.hv[A-Za-z0-9]{8}$"));
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".hv*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!temporary.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Only a temporary no program writes any more, and still the one
        // that has the name.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlink(path.constData());
        }
        ::close(fd);
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileKind kind) {
    AtomicFile file(path, kind);
    return file.open() && file.write(bytes) == bytes.size() && file.commit();
}

void setFileSystemCalls(FileSystemCalls calls) {
    installedCalls() = std::move(calls);
}

}  // namespace hv
