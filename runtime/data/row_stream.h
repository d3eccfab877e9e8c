#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/export.h"
#include "runtime/data/connection.h"

namespace hv::data {

// The rows of one SELECT read in turn with one statement, for a reader that
// goes through a result once from its start (a report): nothing is read
// before the first row is asked for, and nothing is kept. Values read as a
// record set reads them as text. When every column comes from one table, a
// row's photograph can be read later by the row's key.
//
// While rows are left to read the statement holds the file's read lock;
// it is let go at the end, on failure and when the stream goes.
class HV_API RowStream {
  public:
    RowStream();
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Prepares a SELECT (in the dialect record sets take) on the file the
    // connection has open; false (and `error()`) when it cannot run. The
    // columns named in `laterOnly` (photographs) are not read in turn when
    // the rows carry their key and every column is a column of the table:
    // they read as empty, their bytes are read by `bytesAt`.
    bool open(数据库连接& connection, const QString& select, const QStringList& laterOnly = {});
    const QString& error() const { return error_; }

    // The column of a field name (its exact case first), -1 when none.
    int fieldIndex(const QString& name) const;
    // Moves to the next row: false at the end and on failure (`failed()`).
    bool next();
    bool failed() const;
    // Column `i` of the current row as UTF-8 text: a number as its digits,
    // null and bytes as "". Valid until the next move.
    std::string_view utf8(int i) const;
    // The bytes of column `i` of the current row ("" for no bytes).
    QByteArray bytes(int i) const;
    // The current row's key for `bytesAt`, -1 when rows have none.
    qint64 key() const;
    // The bytes of column `i` in the row of `key`, read now.
    QByteArray bytesAt(qint64 key, int i);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString error_;
};

}  // namespace hv::data
