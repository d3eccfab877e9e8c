#pragma once

#include <QString>
#include <memory>

#include "runtime/core/export.h"

namespace hv::data {

class Database;
class 数据库连接;

// How an outermost transaction locks its file. Deferred takes the locks as
// its statements need them. Exclusive takes the write lock at once, waiting
// at most the busy timeout: then no other connection, in this process or
// another, reads or writes the file until it ends, so none of its statements
// waits on a lock again (a long write would otherwise wait at every page it
// spills while another connection reads).
enum class TransactionLock { Deferred, Exclusive };

// A transaction on a connection's file, rolled back when it ends without
// commit(). Transactions nest: an inner one joins the outer, and only the
// outermost commit makes the changes lasting. It stays on the file it began
// on even when the connection is reconnected meanwhile.
class HV_API Transaction {
  public:
    explicit Transaction(数据库连接& connection, TransactionLock lock = TransactionLock::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Began, and neither committed nor rolled back yet.
    bool active() const { return active_; }
    // False (with the connection's lastError set) when it was not active or
    // the file refused the commit; it is rolled back then.
    bool commit();
    void rollback();

  private:
    std::shared_ptr<Database> db_;
    std::shared_ptr<QString> error_;
    QString name_;
    bool active_ = false;
    bool exclusive_ = false;  // began the file's exclusive transaction
};

}  // namespace hv::data
