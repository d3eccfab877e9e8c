#pragma once

// The rowids behind a keyed record set, by position. Internal to the data
// layer.

#include <QString>
#include <limits>
#include <memory>
#include <optional>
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
// positions, and the positions of rows deleted before their window was read
// name no row (kGone), as a row deleted after it was read does.
class RowKeys {
  public:
    // A position whose row was gone when its window was read.
    static constexpr qint64 kGone = std::numeric_limits<qint64>::min();
    // Positions read together.
    static constexpr qint64 kWindow = 64;

    explicit RowKeys(std::vector<qint64> rowids);
    // The rows of `table` in stored order, counted now; null when the count
    // fails or the table's rowids are at the ends of their range.
    static std::shared_ptr<RowKeys> ofTable(std::shared_ptr<Database> db, const QString& table);

    qint64 size() const;
    // The rowid at a position inside the keys; reads its window when needed.
    qint64 at(qint64 position);
    // Every rowid, the windows not yet read read now.
    std::vector<qint64> all();
    void append(qint64 rowid);
    // Drops a position; the keys are read whole first.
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
    void readEverything();
    Bounds gap(qint64 below, qint64 above) const;
    // Fills windows `from` to `to` (inclusive) from the gap `bounds`,
    // ascending from `from` or descending from `to`.
    template <class Source>
    void fill(qint64 from, qint64 to, bool ascending, Bounds bounds, Source next);

    std::shared_ptr<Database> db_;
    QString table_;
    bool whole_ = true;
    // Whole keys: every rowid. Lazy keys: those added after the count.
    std::vector<qint64> ids_;
    qint64 counted_ = 0;
    qint64 lowest_ = 0;
    qint64 highest_ = 0;
    bool dense_ = false;  // lowest_ to highest_ without a gap
    std::vector<Window> windows_;
};

}  // namespace hv::data
