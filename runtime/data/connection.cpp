/*
 * Opens database files for a 数据库连接 and explains failures. open resolves the path and refuses
 * anything that is not a regular file. On failure, whyNotOpened gives a verdict that
 * openFailureText turns into the message kept in the shared State. execute translates Jet
 * statements before running them. PageCache shares the connection's Database and holds a page
 * budget on it until its destructor releases it.
 */
#include "runtime/data/connection.h"

#include <QFile>
#include <QFileInfo>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/dialect.h"
#include "runtime/data/sqlite.h"

namespace hv::data {
namespace {

const QString kNotOpen = QStringLiteral("数据库没有打开！");

// Every file of the program is made of pages of this size; the first begins
// with the salt, then ciphertext.
constexpr qint64 kPageBytes = 4096;
// Ciphertext holds a run this long of one byte value with a chance far below
// one in 2^100; overwritten or zeroed pages hold them.
constexpr int kLongestCipherRun = 16;

// Counts equal neighbouring bytes. With 16 equal bytes at offsets 10 to 25, run reaches 16 at
// offset 25 and the function returns true.
bool hasLongRun(const QByteArray& bytes) {
    int run = 1;
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        run = bytes[i] == bytes[i - 1] ? run + 1 : 1;
        if (run >= kLongestCipherRun) {
            return true;
        }
    }
    return false;
}

// The kernel's folders: their files are views of the system, never data.
bool underSystemFolder(const QString& canonical) {
    // Tested on the canonical path, so a link into these folders is caught as well.
    for (const char* folder : {"/proc/", "/sys/"}) {
        if (canonical.startsWith(QLatin1String(folder))) {
            return true;
        }
    }
    return false;
}

// A file the engine may open: a regular one, outside the system's folders.
bool isRegularFile(const QFileInfo& info) {
    return info.isFile() && !underSystemFolder(info.canonicalFilePath());
}

}  // namespace

OpenFailure whyNotOpened(const QString& path, bool busy) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return OpenFailure::Missing;
    }
    if (!isRegularFile(info)) {
        return OpenFailure::NotRegularFile;
    }
    // Busy is checked after the file checks, so a missing or irregular path is reported as such
    // even when a lock was seen.
    if (busy) {
        return OpenFailure::Busy;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return OpenFailure::Unreadable;
    }
    const qint64 size = file.size();
    const QByteArray first = file.read(kPageBytes);
    // A file that is not whole pages, such as one of 3000 or 4097 bytes, counts as damaged. So
    // does a plain SQLite file, or one with a long run in its first page. Anything that passes is
    // taken to be keyed with another password.
    if (size < kPageBytes || size % kPageBytes != 0 || first.startsWith("SQLite format 3") ||
        hasLongRun(first)) {
        return OpenFailure::Damaged;
    }
    return OpenFailure::OtherPassword;
}

QString openFailureText(OpenFailure failure, const QString& file) {
    switch (failure) {
        case OpenFailure::None:
            return QString();
        case OpenFailure::Missing:
            return QStringLiteral("数据库文件不存在：") + file;
        case OpenFailure::NotRegularFile:
            return QStringLiteral("数据库文件不是普通文件：") + file;
        case OpenFailure::Unreadable:
            return QStringLiteral("没有读取数据库文件的权限：") + file;
        case OpenFailure::Busy:
            return kFileBusy;
        case OpenFailure::OtherPassword:
            return QStringLiteral("数据库的密码不对，文件打不开：") + file;
        case OpenFailure::Damaged:
            return QStringLiteral("数据库文件已损坏，或不是本程序的数据库：") + file;
    }
    return QString();
}

QString ownDatabaseFailure(const 数据库连接& connection) {
    const OpenFailure failure = connection.openFailure();
    QString said = connection.lastError();
    // These two can mean the configured password does not fit the file, so the message adds where
    // to check it.
    if (failure == OpenFailure::OtherPassword || failure == OpenFailure::Damaged) {
        said += QStringLiteral("\n请检查设置文件 ") + settingsFile() +
                QStringLiteral(" 中 [database] 一节的 password：它必须是数据库文件的密码。");
    }
    return said;
}

QString resolvedDatabasePath(const QString& file) {
    QString path = file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only absolute paths are resolved without regard to letter case; relative ones keep their
    // case, with slashes.
    return path.startsWith(QLatin1Char('/')) ? resolvePath(QString(), path) : path;
}

数据库连接::数据库连接() : state_(std::make_shared<State>()) {}

数据库连接::~数据库连接() {
    close();
}

bool 数据库连接::open(const QString& file, const QString& password) {
    const QString path = resolvedDatabasePath(file);
    bool busy = false;
    // The regular-file test runs before the engine touches the path, so devices and files under
    // /proc or /sys are never opened.
    state_->database =
        isRegularFile(QFileInfo(path)) ? Database::open(path, password, &busy) : nullptr;
    state_->failure = state_->database ? OpenFailure::None : whyNotOpened(path, busy);
    state_->error = openFailureText(state_->failure, path);
    return state_->database != nullptr;
}

bool 数据库连接::openText(const QString& connectionText) {
    const ConnectionTarget target = parseConnectionText(connectionText);
    // An empty file name first closes anything open, leaving the connection closed with its own
    // message.
    if (target.file.isEmpty()) {
        close();
        state_->error = QStringLiteral("连接文本没有指明数据库文件！");
        state_->failure = OpenFailure::Missing;
        return false;
    }
    return open(target.file, target.password);
}

bool 数据库连接::execute(const QString& sql, const QVariantList& params) {
    QString translated;
    if (!state_->database) {
        state_->error = kNotOpen;
        return false;
    }
    // A false from translateJet is reported as an invalid date, and nothing is run.
    if (!translateJet(sql, &translated)) {
        state_->error = QStringLiteral("语句中的日期不是有效日期！");
        return false;
    }
    const bool done = state_->database->exec(translated, params);
    state_->error = done ? QString() : state_->database->lastError();
    return done;
}

void 数据库连接::close() {
    // Drops only this connection's share of the Database; a PageCache holding the same pointer
    // keeps it alive.
    state_->database.reset();
    state_->error.clear();
    state_->failure = OpenFailure::None;
}

bool 数据库连接::isOpen() const {
    return state_->database != nullptr;
}

bool 数据库连接::fileBusy() const {
    return state_->database != nullptr && state_->database->foundBusy();
}

PageCache::PageCache(const 数据库连接& connection, qint64 maxBytes)
    : database_(connection.state()->database), maxBytes_(maxBytes) {
    if (database_) {
        database_->holdPages(maxBytes);
    }
}

bool PageCache::full() const {
    return database_ && database_->cacheBytes() >= maxBytes_;
}

void PageCache::pause() {
    if (database_) {
        // Caps the budget at the smaller of what is held now and the maximum, so the cache stops
        // growing. With 1 MB held of a 4 MB budget, the limit becomes 1 MB.
        database_->limitPages(std::min(database_->cacheBytes(), maxBytes_));
    }
}

void PageCache::resume() {
    if (database_) {
        database_->limitPages(maxBytes_);
    }
}

PageCache::~PageCache() {
    if (database_) {
        database_->releasePages();
    }
}

}  // namespace hv::data
