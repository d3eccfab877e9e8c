#pragma once

// Thin RAII over the SQLCipher C API. Internal to the data layer.

#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hv::data {

// One open, keyed database file. Shared by the objects that work on it, so a
// record set keeps working on the file it was opened on after its connection
// has been closed or reconnected elsewhere.
class Database {
  public:
    // Opens an existing file with the password and proves the key by reading
    // the schema; nullptr when the file is missing or the password is wrong.
    // Never creates a file. While the file is open with the same password
    // elsewhere in the process, that open file is shared. `busy`, when
    // given, tells whether a lock another program held made the open fail.
    static std::shared_ptr<Database> open(const QString& path, const QString& password,
                                          bool* busy = nullptr);
    // Opens the file on a connection of its own, shared with nobody: for work
    // that must not meet other objects' transactions (a snapshot copy).
    static std::shared_ptr<Database> openUnshared(const QString& path, const QString& password,
                                                  bool* busy = nullptr);
    // Creates a new keyed file; nullptr when it exists or cannot be made.
    static std::shared_ptr<Database> create(const QString& path, const QString& password);
    // A new database in memory alone, gone with the object.
    static std::shared_ptr<Database> createInMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Runs one statement, stepping through any rows; false on any failure,
    // which lastError() then describes.
    bool exec(const QString& sql, const QVariantList& params = {});
    const QString& lastError() const { return lastError_; }
    // The engine's text for the last failure on this file.
    QString engineError() const;
    // Rows changed by the last statement, and the rowid the last insert made.
    int changes() const;
    qint64 lastInsertRowid() const;

    // Writes the whole file, compacted, into the empty file open as `fd`
    // (read and write; it stays open), keyed with `password`, as one
    // snapshot (a read transaction), without a journal (on a file opened
    // unshared). `keepGoing` is asked now and then while it runs: false
    // stops it.
    bool exportTo(int fd, const QString& password, const std::function<bool()>& keepGoing = {});

    // Counts the rebuilds of the file's tables: a record set opened before
    // the last rebuild holds row addresses that name other rows now.
    quint64 generation() const { return generation_; }
    void markRebuilt() { ++generation_; }

    // While held, the page cache may grow to the size of the file, at most
    // `maxBytes` of pages (the first holder's bound); the last release gives
    // back the cache size from before and the memory of the pages let go.
    void holdPages(qint64 maxBytes);
    // A held cache's bound from now on (pages already kept over it go).
    void limitPages(qint64 maxBytes);
    void releasePages();
    // Bytes the page cache takes now.
    qint64 cacheBytes() const;

    // How long a statement waits for a lock another connection holds.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};
    // A statement gave up waiting for another connection's lock within the
    // last busy timeout, and none has read from the file since.
    bool foundBusy() const;
    // A statement read rows holding the file's lock: locks are waited for
    // again.
    void noteLockHeld() const { gaveUp_ = false; }

  private:
    // The engine asks whether to wait again for a lock another connection
    // holds (`tries`: the waits so far for this lock). A statement waits at
    // most one busy timeout; once one gave up, the statements after it that
    // meet the lock fail at once, until a statement reads from the file or
    // none met the lock for a timeout. So an action of the user, however
    // many statements it runs, and a list trying again while the file is
    // busy, wait one timeout at most.
    static int waitForLock(void* database, int tries);

    static std::shared_ptr<Database> openFile(const QString& path, const QString& password,
                                              int flags, bool* busy);
    Database(sqlite3* db, QString path);
    sqlite3* db_;
    QString path_;
    QString lastError_;
    quint64 generation_ = 0;
    int pageHolders_ = 0;
    qint64 cacheSizeBefore_ = 0;
    std::chrono::steady_clock::time_point waitBegan_;
    std::chrono::steady_clock::time_point lastGiveUp_;
    mutable bool gaveUp_ = false;
};

// A prepared statement. `sql` is already in this database's dialect.
class Statement {
  public:
    Statement(const Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // The text that followed the first statement was not blank.
    bool hasTail() const { return hasTail_; }

    bool bind(const QVariantList& params);
    // true while a row is available; `failed()` tells an error from the end.
    bool step();
    bool failed() const { return failed_; }
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString originTable(int i) const;
    QString originColumn(int i) const;
    // The value of column i of the current row: null, qint64, double, QString
    // or QByteArray.
    QVariant value(int i) const;
    qint64 int64(int i) const;
    // A short stand-in for column i's value (a photograph), equal for equal
    // values of the same type: its type and a digest of its bytes. Null for
    // NULL.
    QByteArray digest(int i) const;
    // Column i of the current row as a record set reads it as text (a number
    // as its digits, a text as it is, null and bytes as ""), in UTF-8 and
    // without a copy where the engine holds it: valid until the next step or
    // read of this column; `scratch` holds a number's digits.
    std::string_view utf8(int i, std::string& scratch) const;
    // The table every column comes from; "" when they come from several, or
    // from none (an expression).
    QString sourceTable() const;
    // Why this statement cannot serve as a select: more than one statement,
    // or the engine's message.
    QString failure(const Database& db) const;

  private:
    const Database* db_;
    bool selects_;  // a SELECT: its rows are read from the file
    sqlite3_stmt* stmt_ = nullptr;
    bool hasTail_ = false;
    bool failed_ = false;
};

// Where a field name stands among `count` column names (`nameAt(i)`): its
// exact case first, then any case; -1 when none.
template <class NameAt>
int indexOfName(int count, const QString& name, NameAt nameAt) {
    for (int i = 0; i < count; ++i) {
        if (nameAt(i) == name) {
            return i;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (nameAt(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Quotes an identifier for SQL text.
QString quoteIdentifier(const QString& name);

}  // namespace hv::data
