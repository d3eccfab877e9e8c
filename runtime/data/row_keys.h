#pragma once

// The rowids behind a keyed record set, by position. Internal to the data
// layer.

#include <QString>
#include <QVariantList>
#include <limits>
#include <memory>
#include <vector>

namespace hv::data {

class Database;

// The rowids of a keyed set's rows in result order. A select that filters,
// orders or limits its rows gives them all at open. A whole table in stored
// order is only counted at open (with its lowest and highest rowid): a
// table without gaps then needs no rowid read at all (position p is the
// lowest rowid + p), and any other is read a window of positions at a time
// when a position is first asked for, from the nearest window read before
// it or from the end, or, for a position far from both, every rowid at once
// through the table's smallest index. A window once read is kept, so a
// position names one row for the keys' life, whatever other connections
// add or delete meanwhile: rows added after the count are not among the
// positions. Rows another connection deleted before their window was read
// leave the windows of their gap short: the last positions of the gap name
// no row (kGone), and changed() tells that the positions no longer match
// the table, whose rows are to be counted again. A read that fails (the
// file busy past its timeout) marks nothing: its positions answer kUnread,
// failure() says why, and the next ask reads them again.
class RowKeys {
  public:
    // A position whose row was gone when its window was read.
    static constexpr qint64 kGone = std::numeric_limits<qint64>::min();
    // A position whose window could not be read this time.
    static constexpr qint64 kUnread = std::numeric_limits<qint64>::min() + 1;
    // Whether what at() gave names a row (neither of the two above).
    static constexpr bool namesRow(qint64 rowid) { return rowid != kGone && rowid != kUnread; }
    // Positions read together.
    static constexpr qint64 kWindow = 64;

    explicit RowKeys(std::vector<qint64> rowids);
    // The rows of `table` in stored order, counted now; null when the count
    // fails or the table's rowids are at the ends of their range.
    static std::shared_ptr<RowKeys> ofTable(std::shared_ptr<Database> db, const QString& table);

    qint64 size() const;
    // The rowid at a position inside the keys; reads its window when needed.
    qint64 at(qint64 position);
    // Every rowid, the windows not yet read read now; false when they could
    // not be read (`failure()`).
    bool all(std::vector<qint64>* every);
    // Rows counted at open were gone when their windows were read.
    bool changed() const { return changed_; }
    // Why the last read of rowids failed; "" after one that succeeded.
    const QString& failure() const { return failure_; }
    void append(qint64 rowid);
    // Reads every rowid now, so that positions can be dropped; false when
    // they could not be read.
    bool makeWhole();
    // Drops a position of keys made whole.
    void erase(qint64 position);

  private:
    struct Window {
        bool read = false;
        // The rowids this window covers: a window read later between two
        // read ones takes only rowids between theirs.
        qint64 lo = 0;
        qint64 hi = 0;
        std::vector<qint64> ids;
    };
    struct Bounds {
        qint64 lo;
        qint64 hi;
    };
    RowKeys() = default;
    qint64 windowCount() const;
    qint64 windowLength(qint64 w) const;
    void readAround(qint64 w);
    bool readEverything();
    // The rowids of a statement, in its order; false when it failed.
    bool readIds(const QString& sql, const QVariantList& params, std::vector<qint64>* ids);
    Bounds gap(qint64 below, qint64 above) const;
    // Fills windows `from` to `to` (inclusive) from the gap `bounds` with
    // `ids`, the gap's rowids from its low end (ascending) or its high end.
    void fill(qint64 from, qint64 to, bool ascending, Bounds bounds,
              std::vector<qint64>::const_iterator ids, std::vector<qint64>::const_iterator end);

    std::shared_ptr<Database> db_;
    QString table_;
    bool whole_ = true;
    // Whole keys: every rowid. Lazy keys: those added after the count.
    std::vector<qint64> ids_;
    qint64 counted_ = 0;
    qint64 lowest_ = 0;
    qint64 highest_ = 0;
    bool dense_ = false;  // lowest_ to highest_ without a gap
    bool changed_ = false;
    QString failure_;
    std::vector<Window> windows_;
};

}  // namespace hv::data
