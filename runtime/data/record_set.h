#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>

#include "runtime/core/export.h"
#include "runtime/data/connection.h"
#include "runtime/data/schema.h"

namespace hv::data {

// How a record set's text is opened: as SQL (1) or as a table name (2).
enum class OpenKind { Sql = 1, Table = 2 };

// An identifier (table or field name) quoted for SQL text.
HV_API QString quoteName(const QString& identifier);

// Whether a text written into a field of `kind` is stored: for a number or a
// counter a whole number (also written as a whole real, "12.0"), for a date a
// date text (`parseDateText`), for a text or bytes any text.
HV_API bool storesText(FieldKind kind, const QString& text);

// A field by 0-based index or by name.
class HV_API FieldRef {
  public:
    FieldRef(int index) : index_(index) {}          // NOLINT(google-explicit-constructor)
    FieldRef(const QString& name) : name_(name) {}  // NOLINT(google-explicit-constructor)
    FieldRef(const char* name) : name_(QString::fromUtf8(name)) {}  // NOLINT
    int index() const { return index_; }
    const QString& name() const { return name_; }
    bool byName() const { return index_ < 0; }

  private:
    int index_ = -1;
    QString name_;
};

// The record-set object of a window (`记录集1`).
//
// Opened by table name, or by a SELECT whose columns all come from one table,
// its rows are addressed by their rowid: positions are 0-based in stored
// order, only the rowids are held (a whole table's only counted at open and
// read a window at a time as positions are asked for), and a row's values
// are read when the row is visited (photographs only when asked for as
// bytes). Such a set can be
// written. Any other SELECT (sums, joins, groups) is read whole and is read
// only.
//
// No operation throws. A read with no current record, of an unknown field, or
// of a NULL gives "" and 0. A write is kept with the record and stored by
// update() or by moving to another record; a value the field's type refuses
// (not a whole number for a number, not a date for a date) makes that store
// fail and leaves the stored record unchanged. After its table was rebuilt
// (数据库_重建空表) a set opened before has no current record until reopened.
class HV_API 记录集 {
  public:
    记录集();
    ~记录集();
    记录集(const 记录集&) = delete;
    记录集& operator=(const 记录集&) = delete;

    void bind(const 数据库连接& connection);
    bool open(const QString& text, OpenKind kind, const QVariantList& params = {});
    // Opens the rows `source` has open, on its file, in its order, without
    // reading them again (a keyed set shares its rowids until one of the two
    // adds or deletes): position n is the record at position n of `source`.
    bool openRows(const 记录集& source);
    void close();
    bool isOpen() const;
    // Addressed by rowid (see above), rather than read whole.
    bool isKeyed() const;
    // Why the last open, store, delete or read again failed; "" after a
    // success.
    QString lastError() const;
    // Opens again what the set was opened on (a table, or a select with its
    // values), on the file it was opened on: the rows are counted afresh.
    bool requery();

    // What reading the rows found since the set was opened: the rows as
    // counted; rows counted at open gone when read (another connection
    // deleted them: the positions no longer match the table, and requery()
    // counts it again); or rows that could not be read (the file busy past
    // its timeout), which show as empty now and are read again when next
    // asked for (readFailure() says why).
    enum class RowsRead { AsCounted, Changed, Failed };
    RowsRead rowsRead() const;
    QString readFailure() const;

    bool first();
    bool next();
    bool previous();
    bool last();
    // Position -1 or past the end leaves no current record.
    bool move(qint64 position);

    qint64 position() const;
    qint64 recordCount() const;
    int fieldCount() const;
    bool eof() const;  // past the last record (also when empty or closed)
    bool bof() const;  // before the first record (also when empty or closed)
    bool hasRecord() const;

    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when unknown

    QString text(const FieldRef& field) const;
    qint64 integer(const FieldRef& field) const;
    QDate date(const FieldRef& field) const;  // invalid when no date
    QByteArray bytes(const FieldRef& field) const;
    bool isNull(const FieldRef& field) const;
    // The rowid of the current record of a keyed set; 0 when there is none.
    // Not an identity on its own: the engine gives a deleted row's rowid to
    // a later one.
    qint64 key() const;
    // For each field, its longest value over the first `rows` rows the set
    // was opened on that is a number, a code (nothing beyond ASCII, no
    // blank) or a short text (up to `shortText` characters), as the database
    // finds it in one pass: "" where there is none. Empty when it could not
    // be read.
    QStringList longestShortValues(qint64 rows, int shortText) const;
    // The current record as the set read it last, every field of it (a
    // photograph by a digest of its bytes), in a short form: equal exactly
    // when the records are. Empty without a record, or when it could not be
    // read.
    QByteArray fingerprint() const;
    // From now on a keyed set, and the sets opened on its rows (openRows),
    // hold each record's fingerprint as first read by any of them: what a
    // list showed of it, whatever the list let go since.
    void holdRowsAsRead();
    // The current record's fingerprint as first read when held, else as read
    // last (fingerprint()).
    QByteArray fingerprintAsFirstRead() const;
    // Reads the current record again from the file, dropping what the set
    // holds of it: false when it is gone (deleted by another connection) or
    // could not be read, and lastError() says which.
    bool reread();

    // Starts a new record after the last; update() stores it.
    bool add();
    bool setText(const FieldRef& field, const QString& value);
    bool setInteger(const FieldRef& field, qint64 value);
    bool setDate(const FieldRef& field, const QDate& value);
    bool setBytes(const FieldRef& field, const QByteArray& value);
    bool setNull(const FieldRef& field);
    // Stores the writes of the current record; true when there were none.
    bool update();
    // Deletes the current record; afterwards there is no current record until
    // the next move, and next() goes to the record that followed it.
    bool remove();

  private:
    bool openOn(std::shared_ptr<Database> db, const QString& text, OpenKind kind,
                const QVariantList& params);

    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace hv::data
