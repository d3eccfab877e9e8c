#pragma once

#include <QString>
#include <memory>

#include "runtime/core/export.h"

namespace hv::data {

class Database;
class 数据库连接;

// A transaction on a connection's file, rolled back when it ends without
// commit(). Transactions nest: an inner one joins the outer, and only the
// outermost commit makes the changes lasting. It stays on the file it began
// on even when the connection is reconnected meanwhile.
class HV_API Transaction {
  public:
    explicit Transaction(数据库连接& connection);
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
};

}  // namespace hv::data
