#include "runtime/data/connection.h"

#include <QFileInfo>

#include "runtime/core/program_folder.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/dialect.h"
#include "runtime/data/sqlite.h"

namespace hv::data {
namespace {

const QString kNotOpen = QStringLiteral("数据库没有打开！");

QString openFailure(const QString& file) {
    return QFileInfo(resolvedDatabasePath(file)).isFile()
               ? QStringLiteral("数据库打开失败：密码不对，或文件不是数据库！")
               : QStringLiteral("数据库文件不存在：") + file;
}

}  // namespace

QString resolvedDatabasePath(const QString& file) {
    QString path = file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.startsWith(QLatin1Char('/')) ? resolvePath(QString(), path) : path;
}

std::shared_ptr<Database> openDatabaseFile(const QString& file, const QString& password) {
    return Database::open(resolvedDatabasePath(file), password);
}

数据库连接::数据库连接() : state_(std::make_shared<State>()) {}

数据库连接::~数据库连接() {
    close();
}

bool 数据库连接::open(const QString& file, const QString& password) {
    state_->database = openDatabaseFile(file, password);
    state_->error = state_->database ? QString() : openFailure(file);
    return state_->database != nullptr;
}

bool 数据库连接::openText(const QString& connectionText) {
    const ConnectionTarget target = parseConnectionText(connectionText);
    if (target.file.isEmpty()) {
        close();
        state_->error = QStringLiteral("连接文本没有指明数据库文件！");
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
    if (!translateJet(sql, &translated)) {
        state_->error = QStringLiteral("语句中的日期不是有效日期！");
        return false;
    }
    const bool done = state_->database->exec(translated, params);
    state_->error = done ? QString() : state_->database->lastError();
    return done;
}

void 数据库连接::close() {
    state_->database.reset();
    state_->error.clear();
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
