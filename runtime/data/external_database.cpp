/*
 * Wraps one connection for module code and gives out query results as integer handles. Each query
 * opens a record set bound to the connection. On success, the set is stored in a process-wide
 * registry under a counter raised while a mutex is held, so handles start at 1 and each successful
 * query takes the next number. The static cursor operations look the handle up and treat an
 * unknown handle as an empty result. A result lives until closeQuery erases it, whether or not the
 * object that made it still exists.
 */
#include "runtime/data/external_database.h"

#include <map>
#include <mutex>

namespace hv::data {
namespace {

struct Handles {
    std::mutex mutex;
    int last = 0;
    std::map<int, std::unique_ptr<记录集>> results;
};

Handles& handles() {
    static Handles registry;
    return registry;
}

}  // namespace

外部数据库::外部数据库() = default;

外部数据库::~外部数据库() = default;

bool 外部数据库::open(const QString& file, const QString& password) {
    return connection_.open(file, password);
}

void 外部数据库::close() {
    connection_.close();
}

bool 外部数据库::isOpen() const {
    return connection_.isOpen();
}

int 外部数据库::query(const QString& sql, const QVariantList& params) {
    auto result = std::make_unique<记录集>();
    result->bind(connection_);
    // A failed query is dropped here and takes no number, so 0 always means failure.
    if (!result->open(sql, OpenKind::Sql, params)) {
        return 0;
    }
    Handles& registry = handles();
    const std::lock_guard lock(registry.mutex);
    const int handle = ++registry.last;
    registry.results[handle] = std::move(result);
    return handle;
}

bool 外部数据库::execute(const QString& sql, const QVariantList& params) {
    return connection_.execute(sql, params);
}

bool 外部数据库::beginTransaction() {
    // Transactions are plain statements run on the connection, so their success and error text
    // come from execute.
    return connection_.execute(QStringLiteral("BEGIN"));
}

bool 外部数据库::commit() {
    return connection_.execute(QStringLiteral("COMMIT"));
}

bool 外部数据库::rollback() {
    return connection_.execute(QStringLiteral("ROLLBACK"));
}

记录集* 外部数据库::recordSet(int handle) {
    Handles& registry = handles();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.results.find(handle);
    // The pointer is returned after the lock is released. It stays valid only until closeQuery
    // erases that handle.
    return found == registry.results.end() ? nullptr : found->second.get();
}

bool 外部数据库::first(int handle) {
    记录集* result = recordSet(handle);
    return result != nullptr && result->first();
}

bool 外部数据库::next(int handle) {
    记录集* result = recordSet(handle);
    return result != nullptr && result->next();
}

bool 外部数据库::eof(int handle) {
    记录集* result = recordSet(handle);
    // An unknown or closed handle reports both eof and bof, so a loop that reads until eof ends at
    // once.
    return result == nullptr || result->eof();
}

bool 外部数据库::bof(int handle) {
    记录集* result = recordSet(handle);
    return result == nullptr || result->bof();
}

QString 外部数据库::text(int handle, const FieldRef& field) {
    记录集* result = recordSet(handle);
    return result == nullptr ? QString() : result->text(field);
}

void 外部数据库::closeQuery(int handle) {
    Handles& registry = handles();
    const std::lock_guard lock(registry.mutex);
    registry.results.erase(handle);
}

}  // namespace hv::data
