#pragma once

// Files written whole or not at all: what the program saves for the user
// (workbooks, PDFs) and its backups either stand complete at their path or
// are not there, and a file that stood there before stays as it was. Every
// file the program writes goes this one way.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

#include "runtime/core/export.h"

namespace hv {

// What a file written whole is. A file the user named (a workbook, a PDF)
// is never the database nor anything in the database's folder; it replaces
// a file standing at its path and keeps that file's mode, a new one takes
// its mode by the umask. A backup goes into the database's folder, never
// over the database nor over any file standing there, and is its owner's
// alone (mode 600).
enum class FileKind { UsersFile, Backup };

// The refusals of a path (texts the program shows as they are).
inline const QString kNotWithTheDatabase =
    QStringLiteral("不能保存到数据库所在的文件夹！请另选一个位置保存。");
inline const QString kNotAPlainFile =
    QStringLiteral("这个位置不是普通文件，不能保存到这里！请另选一个位置保存。");

// Why a file of `kind` may not be written at `path` ("" when it may),
// decided on the path as it is and on every file its symbolic links lead
// to: the database under any name (a link, a second name), for a user's
// file anything in the database's folder, and anything that is not a
// regular file (a folder, a FIFO, a device, a socket, anything in /proc).
HV_API QString refusalToSave(const QString& path, FileKind kind = FileKind::UsersFile);

// A device that writes a file through an unnamed file in the target's
// folder (O_TMPFILE), open to its owner only until it is whole: a crash or a
// kill before commit() leaves nothing under any name. Every write is
// checked; the first that fails (a full disk, a file size limit) fails the
// file. commit() puts the file in place only when every byte reached the
// disk: it takes the target's name, or a short hidden name (".hv" and eight
// letters, so a target's name may be as long as the system allows) renamed
// over the target at once. A file system without unnamed files (FAT, exFAT,
// some network and FUSE file systems) gets that short name from the start;
// such a name is locked while its file is written, and one that a kill left
// behind is removed by the next file written into its folder (and by the
// program's start for the folders it writes into itself). A file system
// that keeps no Unix modes writes the file all the same. A path that is a
// symbolic link has the file it names replaced, as saving through it did;
// a path refusalToSave() refuses is refused by open() and again by commit(),
// with that text as errorString(). errorString() says why a step failed.
// The file is closed by commit() or discard() alone: a close() before
// commit() saves nothing, and so fails the file (failed(), errorString(),
// and a commit() after it returns false).
class HV_API AtomicFile : public QIODevice {
  public:
    explicit AtomicFile(const QString& path, FileKind kind = FileKind::UsersFile);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; only WriteOnly is taken.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // The open temporary file, for a writer that writes through a file
    // descriptor (the database engine's copy) instead of this device;
    // commit() then takes the file as that writer left it. -1 when not open.
    int descriptor();
    // Writes out what is held, checks that every write went through and the
    // file has every byte, syncs it to disk (fsync), gives it its mode and
    // renames it over the path; the folder is synced after. False, with the
    // temporary removed and the path as it was, when any step failed.
    bool commit();
    // Gives the file up: the temporary goes.
    void discard();
    // True once a write failed.
    bool failed() const { return failed_; }
    // The named temporary file while open ("" otherwise, and while the
    // file has no name).
    QString temporaryPath() const;

  protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    // Reached only through QIODevice (a writer closing its device): a file
    // committed or discarded closes quietly, one still open is discarded
    // and failed, with a warning.
    void close() override;
    bool writeOut(const char* data, qint64 size);
    bool flushHeld();
    void removeTemporary();
    bool refused(const QString& path);
    bool finish(const QByteArray& named);
    bool putInPlace(const QByteArray& named);
    // Gives the file up, saying why (an errno).
    bool fail(int error);

    QString requested_;  // the path as given
    QString target_;     // the file it names, through its links
    FileKind kind_;
    QByteArray temporary_;  // the temporary's name, encoded
    QByteArray held_;       // small writes, written out together
    int fd_ = -1;
    qint64 written_ = 0;
    bool writtenElsewhere_ = false;
    bool failed_ = false;
};

// A scratch file in `folder` for the program alone, open for reading and
// writing, its owner's only, that no name holds: an unnamed file, or on a
// file system without them a short hidden name removed at once. -1, with
// errno set, when none could be made.
HV_API int openScratchFile(const QString& folder);

// Removes the short hidden names (".hv" and eight letters) in `folder` that
// no program holds any more: what a kill left of a file being written.
HV_API void removeLeftTemporaries(const QString& folder);

// Writes `bytes` as the whole file at `path` through an AtomicFile.
HV_API bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                                FileKind kind = FileKind::UsersFile);

// The calls through which files are made that not every file system takes:
// an unnamed file in a folder (open with O_TMPFILE) and a file's mode
// (fchmod). Each answers as the system call does: -1 with errno set on
// failure. Tests put in those of file systems without unnamed files or
// Unix modes; an empty call is the system's own.
struct FileSystemCalls {
    std::function<int(const char* folder, int flags, unsigned mode)> openUnnamed;
    std::function<int(int fd, unsigned mode)> changeMode;
};
HV_API void setFileSystemCalls(FileSystemCalls calls);

}  // namespace hv
