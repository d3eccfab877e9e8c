/*
 * Each transaction is a uniquely named savepoint on the connection's database; commit releases it,
 * and rollback, which the destructor also runs, undoes and releases it, then ends any BEGIN
 * EXCLUSIVE it opened.
 */
#include "runtime/data/transaction.h"

#include <sqlite3.h>

#include "runtime/data/connection.h"
#include "runtime/data/sqlite.h"

namespace hv::data {

// Savepoints rather than BEGIN, so that a transaction may sit inside another;
// an exclusive one that is outermost sits inside a BEGIN EXCLUSIVE of its own.
Transaction::Transaction(数据库连接& connection, TransactionLock lock) {
    // Counts every transaction made, so each savepoint gets a name of its own.
    static quint64 made = 0;
    const std::shared_ptr<数据库连接::State> state = connection.state();
    db_ = state->database;
    // Shares ownership of the state while pointing at its error text, so failures reach the
    // connection's lastError.
    error_ = std::shared_ptr<QString>(state, &state->error);
    if (!db_) {
        *error_ = QStringLiteral("数据库没有打开！");
        return;
    }
    // A nonzero autocommit means no transaction is open, so only an outermost exclusive one begins
    // its own.
    if (lock == TransactionLock::Exclusive && sqlite3_get_autocommit(db_->handle()) != 0) {
        if (!db_->exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
            *error_ = db_->lastError();
            return;
        }
        exclusive_ = true;
    }
    name_ = QStringLiteral("hv_transaction_%1").arg(++made);
    active_ = db_->exec(QStringLiteral("SAVEPOINT ") + name_);
    if (!active_) {
        *error_ = db_->lastError();
        rollback();
    }
}

Transaction::~Transaction() {
    rollback();
}

bool Transaction::commit() {
    if (!active_) {
        return false;
    }
    if (!db_->exec(QStringLiteral("RELEASE ") + name_) ||
        (exclusive_ && !db_->exec(QStringLiteral("COMMIT")))) {
        *error_ = db_->lastError();
        rollback();
        return false;
    }
    active_ = false;
    exclusive_ = false;
    return true;
}

void Transaction::rollback() {
    if (active_) {
        active_ = false;
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it.
        db_->exec(QStringLiteral("ROLLBACK TO ") + name_);
        db_->exec(QStringLiteral("RELEASE ") + name_);
    }
    if (exclusive_) {
        exclusive_ = false;
        db_->exec(QStringLiteral("ROLLBACK"));
    }
}

}  // namespace hv::data
