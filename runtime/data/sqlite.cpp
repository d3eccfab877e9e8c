/*
 * Gives the data layer its connections to SQLite/SQLCipher files. openKeyed opens, keys and
 * prepares each connection, and Database::open shares one connection per canonical path and
 * password through a process-wide map of weak pointers. Each Database installs waitForLock as its
 * busy handler, counts nested holds on its page cache, and copies itself into an already-open
 * descriptor through a file system registered once. That file system turns the name "hv-fd-N" into
 * descriptor N. Statement prepares exactly one statement on a Database, binds QVariants, steps it,
 * and reads columns back as QVariant, UTF-8 views or digests, telling the Database when a SELECT
 * has read rows under the file's lock.
 */
#include "runtime/data/sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

#include "runtime/core/private_files.h"
#include "runtime/data/connection.h"
#include "runtime/data/functions.h"

namespace hv::data {
namespace {

// Larger pages than the cipher's default: fewer pages to decrypt and
// authenticate per row. Every open must use the same size.
constexpr const char* kPageSizePragma = "cipher_page_size = 4096";
// Must agree with the page size in kPageSizePragma: limitPages turns a byte bound into pages with
// it, e.g. 64 MiB / 4096 = 16384 pages.
constexpr qint64 kPageBytes = 4096;

// Returns a ready connection or nullptr, closing the handle on every failure path, since
// sqlite3_open_v2 can hand back a handle even when it fails.
sqlite3* openKeyed(const QString& path, const QString& password, int flags) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // Without a password the file is a plain, unencrypted database.
    const QByteArray key = password.toUtf8();
    const bool keyed =
        key.isEmpty() ||
        (sqlite3_key(db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK &&
         sqlite3_exec(db, (QByteArray("PRAGMA ") + kPageSizePragma).constData(), nullptr, nullptr,
                      nullptr) == SQLITE_OK);
    if (!keyed) {
        sqlite3_close(db);
        return nullptr;
    }
    // A connection without the program's SQL functions is not returned.
    if (!registerFunctions(db)) {
        sqlite3_close(db);
        return nullptr;
    }
    // Search texts as long as this build of SQLite allows.
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, std::numeric_limits<int>::max());
    return db;
}

// The engine's file system for files the program opened itself: the name
// "hv-fd-N" is the open file descriptor N, which the engine reads and writes
// but never opens, closes or removes by a path. Nothing else is opened by
// name through it; files the engine makes without a name (its scratch
// files) are the default file system's.
struct DescriptorFile {
    // `base` must come first so the engine's sqlite3_file pointer can be cast to DescriptorFile;
    // the file system's szOsFile reserves room for `fd` after it.
    sqlite3_file base;
    int fd;
};

constexpr const char* kDescriptorPrefix = "hv-fd-";

// Only meaningful on files whose xOpen stored a descriptor, i.e. those using kDescriptorMethods.
int descriptorOf(sqlite3_file* file) {
    return reinterpret_cast<DescriptorFile*>(file)->fd;
}

// Version 1 of the method table: the engine calls no entry after the device characteristics, so
// the trailing nulls are never reached.
const sqlite3_io_methods kDescriptorMethods = {
    1,
    [](sqlite3_file* /*file*/) { return SQLITE_OK; },  // the descriptor is its owner's to close
    [](sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
        auto* bytes = static_cast<char*>(into);
        int got = 0;
        // pread may return fewer bytes than asked, so it loops until `amount` is read, retrying on
        // EINTR.
        while (got < amount) {
            const ssize_t read = ::pread(descriptorOf(file), bytes + got,
                                         static_cast<size_t>(amount - got), offset + got);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read < 0) {
                return SQLITE_IOERR_READ;
            }
            // End of file: the rest of the buffer is zeroed, as the engine expects of a short
            // read. E.g. 4096 bytes asked with 1000 left: 1000 are read, the next pread returns 0,
            // 3096 are zeroed and SQLITE_IOERR_SHORT_READ is returned.
            if (read == 0) {
                std::memset(bytes + got, 0, static_cast<size_t>(amount - got));
                return SQLITE_IOERR_SHORT_READ;
            }
            got += static_cast<int>(read);
        }
        return SQLITE_OK;
    },
    [](sqlite3_file* file, const void* from, int amount, sqlite3_int64 offset) {
        const auto* bytes = static_cast<const char*>(from);
        int put = 0;
        while (put < amount) {
            const ssize_t wrote = ::pwrite(descriptorOf(file), bytes + put,
                                           static_cast<size_t>(amount - put), offset + put);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            // A zero-byte write is taken as an error rather than retried forever; running out of
            // space or the file-size limit maps to SQLITE_FULL, any other failure to a write
            // error.
            if (wrote <= 0) {
                return wrote < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
                           ? SQLITE_FULL
                           : SQLITE_IOERR_WRITE;
            }
            put += static_cast<int>(wrote);
        }
        return SQLITE_OK;
    },
    [](sqlite3_file* file, sqlite3_int64 size) {
        return ::ftruncate(descriptorOf(file), size) == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
    },
    [](sqlite3_file* file, int /*flags*/) {
        // fsync fails with EINVAL on a descriptor that cannot be synchronized; that is taken as
        // done.
        return ::fsync(descriptorOf(file)) == 0 || errno == EINVAL ? SQLITE_OK : SQLITE_IOERR_FSYNC;
    },
    [](sqlite3_file* file, sqlite3_int64* size) {
        struct stat status {};
        if (::fstat(descriptorOf(file), &status) != 0) {
            return SQLITE_IOERR_FSTAT;
        }
        *size = status.st_size;
        return SQLITE_OK;
    },
    // The file is the one connection's alone: its locks need no one told.
    [](sqlite3_file* /*file*/, int /*lock*/) { return SQLITE_OK; },
    [](sqlite3_file* /*file*/, int /*lock*/) { return SQLITE_OK; },
    [](sqlite3_file* /*file*/, int* reserved) {
        *reserved = 0;
        return SQLITE_OK;
    },
    [](sqlite3_file* /*file*/, int /*op*/, void* /*arg*/) { return SQLITE_NOTFOUND; },
    [](sqlite3_file* /*file*/) { return 4096; },
    [](sqlite3_file* /*file*/) { return 0; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Built and registered once, on first use. The file system is a copy of the default one, so
// randomness, sleep and time stay the default's. It is registered as non-default and is used only
// when a URI names it with ?vfs=. Returns nullptr, for the whole process, if registration failed.
const char* descriptorFileSystem() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *system;
        copy.zName = "hv_descriptor";
        copy.pNext = nullptr;
        // Keeps the default file system at hand so xOpen can pass it the nameless scratch files.
        copy.pAppData = system;
        // Every open file gets room for the larger of the default file's state and a
        // DescriptorFile, since one xOpen serves both kinds.
        copy.szOsFile = std::max<int>(system->szOsFile, sizeof(DescriptorFile));
        copy.xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags,
                        int* outFlags) {
            auto* system = static_cast<sqlite3_vfs*>(self->pAppData);
            if (name == nullptr) {
                return system->xOpen(system, name, file, flags, outFlags);
            }
            // Methods are cleared before any failing return, so the engine does not close a file
            // that never opened.
            file->pMethods = nullptr;
            bool number = false;
            // Only "hv-fd-" followed by a whole number opens: "hv-fd-12" gives descriptor 12. A
            // derived name such as "hv-fd-12-journal" fails toInt and gets SQLITE_CANTOPEN, which
            // is why exportTo turns the journal off.
            const int fd = QByteArray(name).startsWith(kDescriptorPrefix)
                               ? QByteArray(name + std::strlen(kDescriptorPrefix)).toInt(&number)
                               : -1;
            if (!number || fd < 0) {
                return SQLITE_CANTOPEN;
            }
            reinterpret_cast<DescriptorFile*>(file)->fd = fd;
            file->pMethods = &kDescriptorMethods;
            if (outFlags != nullptr) {
                *outFlags = flags;
            }
            return SQLITE_OK;
        };
        // Nothing reached by name here is a path: deleting does nothing, and access reports no
        // file, so the engine never finds a journal beside the descriptor.
        copy.xDelete = [](sqlite3_vfs* /*self*/, const char* /*name*/, int /*sync*/) {
            return SQLITE_OK;
        };
        copy.xAccess = [](sqlite3_vfs* /*self*/, const char* /*name*/, int /*flags*/, int* result) {
            *result = 0;
            return SQLITE_OK;
        };
        // The name is already what xOpen parses, so it is passed back unchanged.
        copy.xFullPathname = [](sqlite3_vfs* /*vfs*/, const char* name, int size, char* out) {
            sqlite3_snprintf(size, out, "%s", name);
            return SQLITE_OK;
        };
        return copy;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

}  // namespace

// Probes the linked library once. Asking for INT_MAX is clamped to the build's hard upper bound,
// and -1 reads the setting back without changing it. The result is the same bound openKeyed sets
// on each connection.
int likePatternLimit() {
    static const int limit = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, std::numeric_limits<int>::max());
        const int bound = sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
        sqlite3_close(db);
        return bound;
    }();
    return limit;
}

// Rejects a missing file before canonicalFilePath, which would be empty for it. A different
// password gives a separate connection. Entries stay in the map after their Database dies; a later
// open replaces the expired pointer, and a failed open stores an empty one.
std::shared_ptr<Database> Database::open(const QString& path, const QString& password, bool* busy) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        return nullptr;
    }
    // Keying a file derives its key from the password, which takes tens of
    // milliseconds; objects that open the same file with the same password
    // while another still holds it share that one open file.
    static std::map<std::pair<QString, QString>, std::weak_ptr<Database>> opened;
    const std::pair<QString, QString> key{file.canonicalFilePath(), password};
    if (std::shared_ptr<Database> shared = opened[key].lock()) {
        return shared;
    }
    // Flags 0: the path is a plain file name, not a URI.
    std::shared_ptr<Database> made = openFile(path, password, 0, busy);
    opened[key] = made;
    return made;
}

std::shared_ptr<Database> Database::openFile(const QString& path, const QString& password,
                                             int flags, bool* busy) {
    if (busy != nullptr) {
        *busy = false;
    }
    sqlite3* db = openKeyed(path, password, SQLITE_OPEN_READWRITE | flags);
    if (db == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Database> opened(new Database(db, path));
    // A wrong key only shows when the first page is read.
    if (!opened->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (busy != nullptr) {
            *busy = opened->lastError() == kFileBusy;
        }
        return nullptr;  // the file is closed with `opened`
    }
    return opened;
}

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {
    // The Database owns the connection, so `this` outlives every call of the handler.
    sqlite3_busy_handler(db_, &Database::waitForLock, this);
}

// Returning 1 waits again, 0 makes the statement fail with SQLITE_BUSY. The first try (tries 0)
// starts the clock, and each wait comes from kWaits, clamped to its last entry and cut to the time
// left. E.g. tries 3 sleeps 10 ms, tries 20 sleeps 100 ms, and after 5000 ms it gives up. While an
// earlier give-up is under a timeout old, it gives up at once and restarts that window.
int Database::waitForLock(void* database, int tries) {
    using Clock = std::chrono::steady_clock;
    auto& self = *static_cast<Database*>(database);
    const Clock::time_point now = Clock::now();
    if (self.foundBusy()) {
        self.lastGiveUp_ = now;
        return 0;
    }
    if (tries == 0) {
        self.waitBegan_ = now;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(self.waitBegan_ + kBusyTimeout - now);
    if (left.count() <= 0) {
        self.gaveUp_ = true;
        self.lastGiveUp_ = now;
        return 0;
    }
    // Short waits first, as the engine's own timeout does.
    static constexpr int kWaits[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kLastWait = static_cast<int>(std::size(kWaits)) - 1;
    const int wait = kWaits[std::clamp(tries, 0, kLastWait)];
    sqlite3_sleep(static_cast<int>(std::min<qint64>(wait, left.count())));
    return 1;
}

// noteLockHeld clears gaveUp_, ending the window early; otherwise it ends a busy timeout after the
// last give-up.
bool Database::foundBusy() const {
    return gaveUp_ && std::chrono::steady_clock::now() - lastGiveUp_ < kBusyTimeout;
}

// Skips the shared map, so the caller's transactions meet no other object's. SQLITE_OPEN_URI lets
// `path` carry URI parameters.
std::shared_ptr<Database> Database::openUnshared(const QString& path, const QString& password,
                                                 bool* busy) {
    return QFileInfo(path).isFile() ? openFile(path, password, SQLITE_OPEN_URI, busy) : nullptr;
}

// The new file is not read here, so the key is not proven; a file the engine cannot key is removed
// again.
std::shared_ptr<Database> Database::create(const QString& path, const QString& password) {
    // The file is made open to its owner only; journals copy its mode.
    if (!writeNewPrivateFile(path)) {
        return nullptr;
    }
    sqlite3* db = openKeyed(path, password, SQLITE_OPEN_READWRITE);
    if (db == nullptr) {
        QFile::remove(path);
        return nullptr;
    }
    return std::shared_ptr<Database>(new Database(db, path));
}

// No password: the in-memory database is unkeyed and has no path.
std::shared_ptr<Database> Database::createInMemory() {
    sqlite3* db = openKeyed(QStringLiteral(":memory:"), QString(), SQLITE_OPEN_READWRITE);
    return db == nullptr ? nullptr : std::shared_ptr<Database>(new Database(db, QString()));
}

// sqlite3_close refuses while prepared statements remain; sqlite3_close_v2 defers the close until
// the last is finalized.
Database::~Database() {
    if (sqlite3_close(db_) != SQLITE_OK) {
        // A statement still lives: close the file when the last one goes.
        qWarning("database %s closed with statements still open", qPrintable(path_));
        sqlite3_close_v2(db_);
    }
}

bool Database::exec(const QString& sql, const QVariantList& params) {
    Statement statement(*this, sql);
    // A statement followed by more text is refused even though its first part prepared.
    if (statement.hasTail()) {
        lastError_ = QStringLiteral("一次只能执行一条语句！");
        return false;
    }
    if (!statement.ok()) {
        lastError_ = engineError();
        return false;
    }
    if (!statement.bind(params)) {
        lastError_ = QStringLiteral("语句的参数与所给的值不符！");
        return false;
    }
    // Rows are stepped through and discarded; step returns false both at the end and on an error,
    // which failed() then tells apart.
    while (statement.step()) {
    }
    if (statement.failed()) {
        lastError_ = engineError();
        return false;
    }
    return true;
}

namespace {

qint64 pragmaValue(sqlite3* db, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

void setCacheSize(sqlite3* db, qint64 size) {
    const QByteArray pragma = "PRAGMA cache_size = " + QByteArray::number(size);
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

}  // namespace

// Holds nest: only the first records the cache size before and sets the bound; later holds just
// count.
void Database::holdPages(qint64 maxBytes) {
    if (pageHolders_++ == 0) {
        cacheSizeBefore_ = pragmaValue(db_, "PRAGMA cache_size");
        limitPages(maxBytes);
    }
}

// Reads page_count each time, so the bound follows the file as it grows. pages = min(page_count,
// max(maxBytes / 4096, 1)), never below the size before. E.g. a 50,000-page file with 64 MiB gives
// 16384; a 300-page file gives 300.
void Database::limitPages(qint64 maxBytes) {
    if (pageHolders_ > 0) {
        // Pages, not bytes: only the pages read take memory.
        const qint64 pages = std::min(pragmaValue(db_, "PRAGMA page_count"),
                                      std::max<qint64>(maxBytes / kPageBytes, 1));
        setCacheSize(db_, std::max(pages, cacheSizeBefore_));
    }
}

// Releases beyond the holds are ignored. The last release restores the earlier cache size, then
// frees the memory of pages the smaller cache no longer keeps.
void Database::releasePages() {
    if (pageHolders_ > 0 && --pageHolders_ == 0) {
        setCacheSize(db_, cacheSizeBefore_);
        sqlite3_db_release_memory(db_);
    }
}

// Only the current use is returned; the high-water mark is read but not reset.
qint64 Database::cacheBytes() const {
    int used = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

bool Database::exportTo(int fd, const QString& password, const std::function<bool()>& keepGoing) {
    const QString copy = QStringLiteral("hv_copy");
    const char* fileSystem = descriptorFileSystem();
    if (fileSystem == nullptr) {
        lastError_ = QStringLiteral("不能写入已打开的文件");
        return false;
    }
    const QString name = QStringLiteral("file:") + QLatin1String(kDescriptorPrefix) +
                         QString::number(fd) + QStringLiteral("?vfs=") + QLatin1String(fileSystem);
    if (!exec(QStringLiteral("ATTACH DATABASE ? AS ") + copy + QStringLiteral(" KEY ?"),
              {name, password})) {
        return false;
    }
    // Between steps of the engine the caller may stop the copy.
    constexpr int kStepsBetweenAsks = 1000;
    if (keepGoing) {
        // Installed after ATTACH, so attaching cannot be stopped. The engine calls it every 1000
        // virtual-machine steps, and a nonzero return interrupts the running statement. It is
        // removed before returning, so the pointer to `keepGoing` never outlives the call.
        sqlite3_progress_handler(
            db_, kStepsBetweenAsks,
            [](void* ask) { return (*static_cast<const std::function<bool()>*>(ask))() ? 0 : 1; },
            const_cast<std::function<bool()>*>(&keepGoing));
    }
    // Written without a journal: a copy not finished is thrown away whole.
    const bool exported =
        (password.isEmpty() || exec(QStringLiteral("PRAGMA ") + copy + QLatin1Char('.') +
                                    QLatin1String(kPageSizePragma))) &&
        exec(QStringLiteral("PRAGMA ") + copy + QStringLiteral(".journal_mode = OFF")) &&
        exec(QStringLiteral("BEGIN")) &&
        exec(QStringLiteral("SELECT sqlcipher_export('") + copy + QStringLiteral("')")) &&
        exec(QStringLiteral("COMMIT"));
    // ROLLBACK and DETACH overwrite lastError_, so the first failure is kept to be restored.
    const QString failure = lastError_;
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    // A failure after BEGIN leaves the transaction open; it is rolled back before DETACH, which
    // cannot run inside one.
    if (sqlite3_get_autocommit(db_) == 0) {
        exec(QStringLiteral("ROLLBACK"));
    }
    // Detached on every path, so the next export can attach under the same name; a failed detach
    // also fails the export.
    const bool detached = exec(QStringLiteral("DETACH DATABASE ") + copy);
    if (!exported) {
        lastError_ = failure;
    }
    return exported && detached;
}

// The low byte of the extended code is the primary code, so every busy variant counts as busy.
QString Database::engineError() const {
    // A lock another connection held past the busy timeout.
    if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY) {
        return kFileBusy;
    }
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

qint64 Database::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}

// Only text starting with "select" in any case counts as a SELECT. Only the first statement is
// prepared, and the rest may be blanks and semicolons: "SELECT 1; " has no tail, but "SELECT 1;
// SELECT 2" or a trailing comment does.
Statement::Statement(const Database& db, const QString& sql)
    : db_(&db), selects_(sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), text.constData(), static_cast<int>(text.size()), &stmt_,
                           &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return;
    }
    if (stmt_ == nullptr) {  // only blanks or comments
        return;
    }
    for (; tail != nullptr && *tail != '\0'; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            hasTail_ = true;
            break;
        }
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// The value count must equal the placeholder count: two placeholders with three values bind
// nothing and fail. SQLITE_TRANSIENT makes the engine copy each text or blob, since the QByteArray
// dies at the end of its case.
bool Statement::bind(const QVariantList& params) {
    if (stmt_ == nullptr || sqlite3_bind_parameter_count(stmt_) != params.size()) {
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        const int slot = i + 1;
        int rc = SQLITE_OK;
        switch (value.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                rc = sqlite3_bind_null(stmt_, slot);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                // Booleans bind as 0 or 1.
                rc = sqlite3_bind_int64(stmt_, slot, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt_, slot, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(stmt_, slot, bytes.constData(),
                                         static_cast<sqlite3_uint64>(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                const QDate date = value.toDate();
                if (!date.isValid()) {
                    rc = sqlite3_bind_null(stmt_, slot);
                    break;
                }
                // A valid date binds as text in the yyyy-MM-dd form the date columns take; an
                // invalid one binds NULL.
                const QByteArray text = date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                rc = sqlite3_bind_text(stmt_, slot, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                if (value.isNull()) {
                    rc = sqlite3_bind_null(stmt_, slot);
                    break;
                }
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, slot, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
        }
        if (rc != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// A statement that failed to prepare counts as failed. A row from a SELECT tells the Database that
// locks are waited for again.
bool Statement::step() {
    if (stmt_ == nullptr) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        if (selects_) {
            db_->noteLockHeld();  // read from the file under its lock
        }
        return true;
    }
    failed_ = rc != SQLITE_DONE;
    return false;
}

// Bindings are cleared too, so parameters must be bound again before the next step.
void Statement::reset() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    failed_ = false;
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

// Null from the engine, as for an expression column, gives an empty QString, which sourceTable
// relies on.
QString Statement::originTable(int i) const {
    return QString::fromUtf8(sqlite3_column_table_name(stmt_, i));
}

QString Statement::originColumn(int i) const {
    return QString::fromUtf8(sqlite3_column_origin_name(stmt_, i));
}

// Text is copied by its byte length, so embedded NUL characters are kept.
QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, i);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                     sqlite3_column_bytes(stmt_, i));
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt_, i);
            return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, i));
        }
        default:
            return {};
    }
}

// The engine converts an integer column to text in place. A float is formatted here with 15
// significant digits, e.g. 0.1 as "0.1". Blobs and NULL give an empty view.
std::string_view Statement::utf8(int i, std::string& scratch) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_FLOAT:
            scratch = QByteArray::number(sqlite3_column_double(stmt_, i), 'g', 15).toStdString();
            return scratch;
        case SQLITE_INTEGER:
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))};
        }
        default:
            return {};
    }
}

// E.g. "SELECT a.x, b.y" gives "", and so does a first column with no table.
QString Statement::sourceTable() const {
    const int columns = columnCount();
    QString table = columns > 0 ? originTable(0) : QString();
    for (int i = 1; i < columns && !table.isEmpty(); ++i) {
        if (originTable(i) != table) {
            table.clear();
        }
    }
    return table;
}

QString Statement::failure(const Database& db) const {
    return hasTail_ ? QStringLiteral("一次只能执行一条语句！") : db.engineError();
}

qint64 Statement::int64(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

// The type is read before sqlite3_column_text can convert the value. The type digit ('1' integer,
// '2' float, '3' text, '4' blob) is prefixed, so integer 5 and text "5" hash the same bytes but
// differ.
QByteArray Statement::digest(int i) const {
    const int type = sqlite3_column_type(stmt_, i);
    if (type == SQLITE_NULL) {
        return {};
    }
    // Bytes or text as stored; a number as its text.
    const auto* data = static_cast<const char*>(
        type == SQLITE_BLOB ? sqlite3_column_blob(stmt_, i) : sqlite3_column_text(stmt_, i));
    const qsizetype size = sqlite3_column_bytes(stmt_, i);
    return QByteArray(1, static_cast<char>('0' + type)) +
           QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha1);
}

// Inner quotes are doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace hv::data
