#pragma once

// Files written whole or not at all: what the program saves for the user
// (workbooks, PDFs) and its backups either stand complete at their path or
// are not there, and a file that stood there before stays as it was.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

#include "runtime/core/export.h"

namespace hv {

// Who may open a written file: `Shared` as any file the user saves (a new
// file by the umask, a replaced one keeps its mode), `Private` its owner
// only (mode 600).
enum class FileAccess { Shared, Private };

// A device that writes a file through an unnamed file in the target's
// folder (O_TMPFILE), open to its owner only until it is whole: a crash or a
// kill before commit() leaves nothing under any name. Every write is
// checked; the first that fails (a full disk, a file size limit) fails the
// file. commit() puts the file in place only when every byte reached the
// disk: it takes the target's name, or a short hidden name (".hv" and eight
// letters, so a target's name may be as long as the system allows) renamed
// over the target at once. A file system without unnamed files gets that
// short name from the start. A file not committed is removed when the device
// goes. A path that is a symbolic link has the file it names replaced, as
// saving through it did. errorString() says why a step failed. The file is
// closed by commit() or discard() alone: a close() before commit() saves
// nothing, and so fails the file (failed(), errorString(), and a commit()
// after it returns false).
class HV_API AtomicFile : public QIODevice {
  public:
    explicit AtomicFile(const QString& path, FileAccess access = FileAccess::Shared);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; only WriteOnly is taken.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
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
    bool takeShortName(const std::function<bool(const QByteArray&)>& take);
    bool finish(const QByteArray& named);
    // Gives the file up, saying why (an errno).
    bool fail(int error);

    QString target_;
    FileAccess access_;
    QByteArray temporary_;  // the temporary's name, encoded
    QByteArray held_;       // small writes, written out together
    int fd_ = -1;
    qint64 written_ = 0;
    bool failed_ = false;
};

// An unnamed file in `folder` (O_TMPFILE), open for reading and writing, its
// owner's only: nothing is left of it unless it is given a name. -1, with
// errno set, when the file system makes none.
HV_API int openUnnamedFile(const QString& folder);
// Gives the unnamed file open as `fd` the name `path` (in its folder), never
// over a file that stands there (EEXIST). False, with errno set, on failure.
HV_API bool nameUnnamedFile(int fd, const QString& path);

// Writes `bytes` as the whole file at `path` through an AtomicFile.
HV_API bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                                FileAccess access = FileAccess::Shared);

// Syncs a file that is complete at `path` to disk, and the folder that holds
// it, so that its name lasts too. False when the file could not be synced.
HV_API bool syncFileAndFolder(const QString& path);

}  // namespace hv
