#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

#include "runtime/core/export.h"
#include "runtime/data/record_set.h"

namespace hv::data {

// The external-database object (`外部数据库1`): opens a file, runs queries and
// statements, and hands out query handles. A handle is a plain integer valid
// in the whole process, so it can be passed to a module library, which reads
// it through the static operations below. 0 is never a handle.
class HV_API 外部数据库 {
  public:
    外部数据库();
    ~外部数据库();
    外部数据库(const 外部数据库&) = delete;
    外部数据库& operator=(const 外部数据库&) = delete;

    bool open(const QString& file, const QString& password);
    void close();
    // The connection underneath: why an open failed.
    const 数据库连接& connection() const { return connection_; }
    bool isOpen() const;

    // A handle on the query's result, or 0 when it failed.
    int query(const QString& sql, const QVariantList& params = {});
    bool execute(const QString& sql, const QVariantList& params = {});
    bool beginTransaction();
    bool commit();
    bool rollback();
    // Why the last open, query or statement failed.
    QString lastError() const { return connection_.lastError(); }

    static bool first(int handle);
    static bool next(int handle);
    static bool eof(int handle);  // also true for an unknown handle
    static bool bof(int handle);
    static QString text(int handle, const FieldRef& field);
    static void closeQuery(int handle);
    // The result behind a handle, or nullptr.
    static 记录集* recordSet(int handle);

  private:
    数据库连接 connection_;
};

}  // namespace hv::data
