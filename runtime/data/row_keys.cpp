#include "runtime/data/row_keys.h"

#include <algorithm>

#include "runtime/data/sqlite.h"

namespace hv::data {
namespace {

// A jump further than this many positions from every rowid read reads them
// all through the table's smallest index: a window read by rowid walks the
// table's own pages, one or more a row where rows hold photographs.
constexpr qint64 kFarPositions = 32 * RowKeys::kWindow;

}  // namespace

RowKeys::RowKeys(std::vector<qint64> rowids) : ids_(std::move(rowids)) {}

std::shared_ptr<RowKeys> RowKeys::ofTable(std::shared_ptr<Database> db, const QString& table) {
    // One statement, so the three come from one snapshot of the file; a
    // bare count(*) is counted from the pages of the smallest index.
    const QString name = quoteIdentifier(table);
    Statement counted(*db,
                      QStringLiteral("SELECT (SELECT count(*) FROM %1), "
                                     "(SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                          .arg(name));
    if (!counted.ok() || !counted.step()) {
        return nullptr;
    }
    std::shared_ptr<RowKeys> keys(new RowKeys());
    keys->counted_ = counted.int64(0);
    if (keys->counted_ == 0) {
        return keys;  // whole: no rows
    }
    keys->lowest_ = counted.int64(1);
    keys->highest_ = counted.int64(2);
    // The bounds below step one past the lowest and highest rowid.
    if (keys->lowest_ == std::numeric_limits<qint64>::min() ||
        keys->highest_ == std::numeric_limits<qint64>::max()) {
        return nullptr;
    }
    keys->whole_ = false;
    keys->db_ = std::move(db);
    keys->table_ = table;
    keys->dense_ = static_cast<quint64>(keys->highest_) - static_cast<quint64>(keys->lowest_) ==
                   static_cast<quint64>(keys->counted_ - 1);
    if (!keys->dense_) {
        keys->windows_.resize(static_cast<size_t>(keys->windowCount()));
    }
    return keys;
}

qint64 RowKeys::size() const {
    return whole_ ? static_cast<qint64>(ids_.size()) : counted_ + static_cast<qint64>(ids_.size());
}

qint64 RowKeys::windowCount() const {
    return (counted_ + kWindow - 1) / kWindow;
}

qint64 RowKeys::windowLength(qint64 w) const {
    return std::min(kWindow, counted_ - w * kWindow);
}

qint64 RowKeys::at(qint64 position) {
    if (whole_) {
        return ids_[static_cast<size_t>(position)];
    }
    if (position >= counted_) {
        return ids_[static_cast<size_t>(position - counted_)];
    }
    if (dense_) {
        return lowest_ + position;
    }
    const auto w = static_cast<size_t>(position / kWindow);
    if (!windows_[w].read) {
        readAround(static_cast<qint64>(w));
        if (!windows_[w].read) {
            return kUnread;
        }
    }
    return windows_[w].ids[static_cast<size_t>(position % kWindow)];
}

void RowKeys::append(qint64 rowid) {
    ids_.push_back(rowid);
}

bool RowKeys::makeWhole() {
    if (whole_) {
        return true;
    }
    std::vector<qint64> every;
    if (!all(&every)) {
        return false;
    }
    ids_ = std::move(every);
    whole_ = true;
    windows_.clear();
    db_.reset();
    return true;
}

void RowKeys::erase(qint64 position) {
    if (whole_) {
        ids_.erase(ids_.begin() + position);
    }
}

bool RowKeys::all(std::vector<qint64>* every) {
    if (whole_) {
        *every = ids_;
        return true;
    }
    if (!dense_ && !readEverything()) {
        return false;
    }
    every->clear();
    every->reserve(static_cast<size_t>(size()));
    if (dense_) {
        for (qint64 p = 0; p < counted_; ++p) {
            every->push_back(lowest_ + p);
        }
    } else {
        for (const Window& window : windows_) {
            every->insert(every->end(), window.ids.begin(), window.ids.end());
        }
    }
    every->insert(every->end(), ids_.begin(), ids_.end());
    return true;
}

RowKeys::Bounds RowKeys::gap(qint64 below, qint64 above) const {
    // Stored bounds stay within one of the lowest and highest rowid, which
    // are not at the ends of their range: no step overflows.
    return {below >= 0 ? windows_[static_cast<size_t>(below)].hi + 1 : lowest_,
            above < windowCount() ? windows_[static_cast<size_t>(above)].lo - 1 : highest_};
}

bool RowKeys::readIds(const QString& sql, const QVariantList& params, std::vector<qint64>* ids) {
    Statement read(*db_, sql);
    if (!read.ok() || !read.bind(params)) {
        failure_ = read.failure(*db_);
        return false;
    }
    while (read.step()) {
        ids->push_back(read.int64(0));
    }
    if (read.failed()) {
        failure_ = db_->engineError();
        return false;
    }
    failure_.clear();
    return true;
}

void RowKeys::fill(qint64 from, qint64 to, bool ascending, Bounds bounds,
                   std::vector<qint64>::const_iterator ids,
                   std::vector<qint64>::const_iterator end) {
    qint64 edge = ascending ? bounds.lo : bounds.hi;
    for (qint64 step = 0; step <= to - from; ++step) {
        Window& window = windows_[static_cast<size_t>(ascending ? from + step : to - step)];
        const auto length = static_cast<size_t>(windowLength(ascending ? from + step : to - step));
        window.read = true;
        window.ids.assign(length, kGone);
        size_t got = 0;
        for (; got < length && ids != end; ++got, ++ids) {
            window.ids[ascending ? got : length - 1 - got] = *ids;
        }
        // A window the gap's rows ran out in covers the rest of the gap:
        // rows counted at open were deleted since.
        if (got < length) {
            changed_ = true;
        }
        if (ascending) {
            window.lo = edge;
            window.hi = got == length ? window.ids.back() : bounds.hi;
            edge = window.hi + 1;
        } else {
            window.hi = edge;
            window.lo = got == length ? window.ids.front() : bounds.lo;
            edge = window.lo - 1;
        }
    }
}

void RowKeys::readAround(qint64 w) {
    qint64 below = w - 1;
    while (below >= 0 && !windows_[static_cast<size_t>(below)].read) {
        --below;
    }
    qint64 above = w + 1;
    while (above < windowCount() && !windows_[static_cast<size_t>(above)].read) {
        ++above;
    }
    const bool ascending = w - below <= above - w;
    const qint64 from = ascending ? below + 1 : w;
    const qint64 to = ascending ? w : above - 1;
    if ((to - from + 1) * kWindow > kFarPositions) {
        readEverything();
        return;
    }
    const Bounds bounds = gap(below, above);
    std::vector<qint64> ids;
    if (bounds.lo <= bounds.hi &&
        !readIds(QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(table_) +
                     QStringLiteral(" WHERE rowid BETWEEN ? AND ? ORDER BY rowid ") +
                     (ascending ? QStringLiteral("LIMIT ?") : QStringLiteral("DESC LIMIT ?")),
                 {bounds.lo, bounds.hi, (to - from + 1) * kWindow}, &ids)) {
        return;  // nothing marked: the windows are read again when next asked for
    }
    fill(from, to, ascending, bounds, ids.cbegin(), ids.cend());
}

bool RowKeys::readEverything() {
    // Without an order the engine gives them through the smallest index, in
    // its order; sorted here into stored order.
    std::vector<qint64> sorted;
    sorted.reserve(static_cast<size_t>(counted_));
    if (!readIds(QStringLiteral("SELECT rowid FROM ") + quoteIdentifier(table_), {}, &sorted)) {
        return false;
    }
    if (!std::is_sorted(sorted.begin(), sorted.end())) {
        std::sort(sorted.begin(), sorted.end());
    }
    // Each run of windows not read yet takes the rowids between its read
    // neighbours.
    const qint64 count = windowCount();
    for (qint64 w = 0; w < count;) {
        if (windows_[static_cast<size_t>(w)].read) {
            ++w;
            continue;
        }
        qint64 end = w;
        while (end + 1 < count && !windows_[static_cast<size_t>(end + 1)].read) {
            ++end;
        }
        const Bounds bounds = gap(w - 1, end + 1);
        const auto first = std::lower_bound(sorted.cbegin(), sorted.cend(), bounds.lo);
        const auto last = std::upper_bound(first, sorted.cend(), bounds.hi);
        fill(w, end, true, bounds, first, last);
        w = end + 1;
    }
    return true;
}

}  // namespace hv::data
