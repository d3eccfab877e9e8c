#include "runtime/report/report_rows.h"

#include <QHash>
#include <QRegularExpression>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/data/row_stream.h"
#include "runtime/forms/program.h"
#include "runtime/text/dates.h"

namespace hv::report {

namespace {

// Adds a value to a sum, or counts it when it is no number.
void addUp(DecimalSum& sum, qint64& notNumbers, std::string_view value) {
    if (!sum.add(value)) {
        ++notNumbers;
    }
}

// The totals of running sums.
QList<Decimal> totalsOf(const std::vector<DecimalSum>& sums) {
    QList<Decimal> totals;
    for (const DecimalSum& sum : sums) {
        totals << sum.total();
    }
    return totals;
}

// Whether a select sorts its rows on `field` first: its last ORDER BY, at
// the end of the text, starts with the field (quoted or not, with or
// without its table, either direction).
bool ordersFirstBy(const QString& query, const QString& field) {
    static const QRegularExpression orderBy(
        QStringLiteral(
            R"(\border\s+by\s+(?:[^\s,()]+\.)?([^\s,()]+)(?:\s+(?:asc|desc))?\s*(?:,[^()]*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = orderBy.match(query.trimmed());
    if (!found.hasMatch()) {
        return false;
    }
    QString first = found.captured(1);
    if (first.size() >= 2 && QStringLiteral("\"[`").contains(first.front()) &&
        QStringLiteral("\"]`").contains(first.back())) {
        first = first.mid(1, first.size() - 2);
    }
    return first.compare(field, Qt::CaseInsensitive) == 0;
}

// A text at least as wide as any sum of numbers whose magnitudes add up to
// `magnitude` (a sum of floating values, so a little is added), with a sign
// where one was below zero and as many decimals as the longest one has (a
// sum shows two at least, none when whole).
QString sumBound(double magnitude, bool negative, int decimals) {
    int digits = 1;
    for (double bound = magnitude * (1 + 1e-9) + 1e-6; bound >= 10 && digits < 400; bound /= 10) {
        ++digits;
    }
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString(digits, QLatin1Char('0'));
    if (decimals > 0) {
        text += QLatin1Char('.') + QString(std::max(2, decimals), QLatin1Char('0'));
    }
    return text;
}

}  // namespace

// What is kept while rows are left to read: the statement, the columns
// asked of it, and the running sums.
struct ReportRows::Reading {
    data::数据库连接 connection;
    data::RowStream stream;
    std::vector<int> fields;  // each template column's, -1 for a photograph
    int photoField = -1;
    int groupField = -1;
    std::vector<int> groupSumFields;
    std::vector<int> totalSumFields;
    std::vector<DecimalSum> totals;
    // Grouped reports: each group's running sums and rows; the groups read
    // whole also each row's group and each key's group. The key of the last
    // row read and its group: rows of a group mostly come together.
    std::vector<std::vector<DecimalSum>> groupSums;
    std::vector<qsizetype> rowGroup;
    std::vector<qint64> groupRows;
    QHash<QByteArray, qsizetype> groupOf;
    QByteArray lastKey;
    qsizetype lastGroup = -1;
    bool groupsInTurn = false;
};

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;

bool ReportRows::open(const QString& connectionText, const QString& query,
                      const ReportTemplate& layout) {
    reading_ = std::make_unique<Reading>();
    Reading& r = *reading_;
    QStringList photos;  // read by key when their page is drawn
    for (const Column& column : layout.columns) {
        if (column.kind == Column::Kind::Photo) {
            photos << column.field;
        }
    }
    if (!r.connection.openText(connectionText) || !r.stream.open(r.connection, query, photos)) {
        reading_.reset();
        return false;
    }
    layout_ = &layout;
    columns_ = static_cast<int>(layout.columns.size());
    complete_ = false;
    for (const Column& column : layout.columns) {
        const int field = r.stream.fieldIndex(column.field);
        r.fields.push_back(column.kind == Column::Kind::Photo ? -1 : field);
        if (column.kind == Column::Kind::Photo) {
            r.photoField = field;
        }
    }
    const auto fieldsOf = [&](const QStringList& names) {
        std::vector<int> fields;
        for (const QString& name : names) {
            fields.push_back(r.stream.fieldIndex(name));
        }
        return fields;
    };
    findLongest(query);
    r.groupSumFields = fieldsOf(layout.groupSums);
    r.totalSumFields = fieldsOf(layout.totalSums);
    r.totals.resize(r.totalSumFields.size());
    starts_.push_back(0);
    if (!layout.groupField.isEmpty()) {
        r.groupField = r.stream.fieldIndex(layout.groupField);
        // Rows sorted on the group field come group by group; otherwise
        // the groups' order is known only at the end.
        r.groupsInTurn = ordersFirstBy(query, layout.groupField);
    }
    if (!layout.groupField.isEmpty() && !r.groupsInTurn) {
        forms::EventSlice events;
        while (!complete_) {
            readUpTo(rowCount_ + 1000);
            if (events.due()) {
                forms::processPendingEvents();
            }
        }
    }
    return true;
}

void ReportRows::readUpTo(qint64 rows) {
    while (!complete_ && rowCount_ < rows) {
        if (!readRow()) {
            finish();
        }
    }
}

bool ReportRows::readRow() {
    Reading& r = *reading_;
    if (!r.stream.next()) {
        return false;
    }
    for (int field : r.fields) {
        texts_ += r.stream.utf8(field);
        starts_.push_back(static_cast<qsizetype>(texts_.size()));
    }
    if (r.photoField >= 0) {
        // Rows without a key (a join, a sum) keep their photograph now.
        keys_.push_back(r.stream.key());
        if (keys_.back() < 0) {
            unkeyedPhotos_.emplace(rowCount_, r.stream.bytes(r.photoField));
        }
    }
    for (size_t s = 0; s < r.totals.size(); ++s) {
        addUp(r.totals[s], totalsNotNumbers_, r.stream.utf8(r.totalSumFields[s]));
    }
    if (!layout_->groupField.isEmpty()) {
        const std::string_view key = r.stream.utf8(r.groupField);
        if (r.lastGroup < 0 || QByteArrayView(key) != QByteArrayView(r.lastKey)) {
            r.lastKey = QByteArray(key.data(), static_cast<qsizetype>(key.size()));
            if (r.groupsInTurn) {
                if (r.lastGroup >= 0) {
                    closeGroup(static_cast<size_t>(r.lastGroup));
                }
                r.lastGroup = newGroup();
            } else {
                auto found = r.groupOf.find(r.lastKey);
                if (found == r.groupOf.end()) {
                    found = r.groupOf.insert(r.lastKey, newGroup());
                }
                r.lastGroup = *found;
            }
        }
        const auto g = static_cast<size_t>(r.lastGroup);
        for (size_t s = 0; s < r.groupSumFields.size(); ++s) {
            addUp(r.groupSums[g][s], groups_[g].notNumbers, r.stream.utf8(r.groupSumFields[s]));
        }
        ++r.groupRows[g];
        if (!r.groupsInTurn) {
            r.rowGroup.push_back(r.lastGroup);
        }
    }
    ++rowCount_;
    return true;
}

// Every row is read: the sums are made, the grouped rows put in print order,
// and the statement let go.
void ReportRows::finish() {
    Reading& r = *reading_;
    complete_ = true;
    texts_.shrink_to_fit();
    totals_ = totalsOf(r.totals);
    if (r.groupsInTurn && r.lastGroup >= 0) {
        closeGroup(static_cast<size_t>(r.lastGroup));
    } else if (!groups_.empty()) {
        // Each group's rows together, the groups in the order their first
        // rows came, the rows of a group in the order they came.
        std::vector<qint64> next(groups_.size());
        qint64 end = 0;
        for (size_t g = 0; g < groups_.size(); ++g) {
            groups_[g].sums = totalsOf(r.groupSums[g]);
            next[g] = end;
            end += r.groupRows[g];
            groups_[g].end = end;
        }
        printOrder_.resize(static_cast<size_t>(rowCount_));
        for (qint64 row = 0; row < rowCount_; ++row) {
            printOrder_[static_cast<size_t>(next[static_cast<size_t>(r.rowGroup[row])]++)] = row;
        }
    }
    // The photographs are read by key later; the rest goes.
    r.groupSums = {};
    r.rowGroup = {};
    r.groupOf = {};
}

// How many of the first rows the pass for the longest values reads: the
// first page waits for it, so it must not grow with the report. A longer
// value further on wraps inside its cell.
constexpr int kLongestRows = 2000;

// The longest value of every text column, by its width in half ems (a
// character of three or four UTF-8 bytes, as Chinese is, counts two), the
// latest month and day first among dates of one length; and of a text
// column also its longest value of one word (no space, nothing but ASCII: a
// number or a code), which no line break splits. In one pass over the first
// kLongestRows rows of the report's query, reading only the columns
// measured (a photograph stays unread): each column's largest value behind
// a key that sorts it first, the width as one character (and for a date 5
// characters from its sixth on). A summed column's sums cover every row, so
// their bound is found over every row, reading that column alone.
void ReportRows::findLongest(const QString& query) {
    Reading& r = *reading_;
    longest_ = QList<QStringList>(columns_);
    widestSums_ = QStringList(columns_);
    QString select = query.trimmed();
    while (select.endsWith(QLatin1Char(';'))) {
        select.chop(1);
    }
    QStringList measured;  // the fields read, each once
    QStringList keys;
    std::vector<std::pair<int, int>> keyed;  // the column, the characters of its key
    for (int c = 0; c < columns_; ++c) {
        if (r.fields[c] < 0) {
            continue;
        }
        const QString field = data::quoteName(layout_->columns[c].field);
        if (!measured.contains(field)) {
            measured << field;
        }
        if (layout_->columns[c].kind == Column::Kind::Date) {
            keys << QStringLiteral(
                        "max(char(length(CAST(%1 AS BLOB)) + length(%1) + 32) || "
                        "substr(%1 || '     ', 6, 5) || %1)")
                        .arg(field);
            keyed.push_back({c, 6});
            continue;
        }
        keys << QStringLiteral("max(char(length(CAST(%1 AS BLOB)) + length(%1) + 32) || %1)")
                    .arg(field)
             << QStringLiteral(
                    "max(CASE WHEN length(CAST(%1 AS BLOB)) = length(%1) AND instr(%1, ' ') = 0 "
                    "THEN char(length(%1) + 32) || %1 END)")
                    .arg(field);
        keyed.push_back({c, 1});
        keyed.push_back({c, 1});
    }
    findWidestSums(select);
    data::RowStream longest;
    if (keys.isEmpty() ||
        // One pass of arguments: a % in the query's text stays as it is.
        !longest.open(r.connection,
                      QStringLiteral("SELECT %1 FROM (SELECT %2 FROM (%3) LIMIT %4)")
                          .arg(keys.join(QStringLiteral(", ")), measured.join(QStringLiteral(", ")),
                               select, QString::number(kLongestRows))) ||
        !longest.next()) {
        return;  // the first rows are measured still
    }
    for (size_t k = 0; k < keyed.size(); ++k) {
        const auto [column, key] = keyed[k];
        const std::string_view found = longest.utf8(static_cast<int>(k));
        const QString value = QString::fromUtf8(found.data(), static_cast<qsizetype>(found.size()));
        qsizetype at = 0;
        for (int n = 0; n < key && at < value.size(); ++n) {
            at += value[at].isHighSurrogate() && at + 1 < value.size() ? 2 : 1;
        }
        if (at < value.size()) {
            const QString shownValue = shown(column, value.mid(at).toStdString());
            if (!longest_[column].contains(shownValue)) {
                longest_[column] << shownValue;
            }
        }
    }
}

// Of each column summed, a bound on its sums over every row: the sum of the
// values' magnitudes, whether one is below zero, and the most decimals of
// one (its zeros at the end left out, as a sum shows none).
void ReportRows::findWidestSums(const QString& select) {
    Reading& r = *reading_;
    QStringList keys;
    std::vector<int> summed;
    for (int c = 0; c < columns_; ++c) {
        const QString& name = layout_->columns[c].field;
        if (r.fields[c] >= 0 &&
            (layout_->groupSums.contains(name) || layout_->totalSums.contains(name))) {
            const QString field = data::quoteName(name);
            keys << QStringLiteral("total(abs(CAST(%1 AS REAL)))").arg(field)
                 << QStringLiteral("min(CAST(%1 AS REAL))").arg(field)
                 << QStringLiteral(
                        "max(CASE WHEN instr(trim(%1), '.') > 0 THEN length(rtrim("
                        "substr(trim(%1), instr(trim(%1), '.') + 1), '0')) ELSE 0 END)")
                        .arg(field);
            summed.push_back(c);
        }
    }
    data::RowStream sums;
    if (keys.isEmpty() ||
        !sums.open(
            r.connection,
            QStringLiteral("SELECT %1 FROM (%2)").arg(keys.join(QStringLiteral(", ")), select)) ||
        !sums.next()) {
        return;
    }
    const auto number = [&](size_t key) {
        const std::string_view found = sums.utf8(static_cast<int>(key));
        return QByteArray(found.data(), static_cast<qsizetype>(found.size())).toDouble();
    };
    for (size_t s = 0; s < summed.size(); ++s) {
        const size_t at = 3 * s;
        widestSums_[summed[s]] =
            sumBound(number(at), number(at + 1) < 0, static_cast<int>(number(at + 2)));
    }
}

// A group for the key of the row being read, after the others.
qsizetype ReportRows::newGroup() {
    Reading& r = *reading_;
    groups_.push_back({QString::fromUtf8(r.lastKey), 0, {}, 0});
    r.groupRows.push_back(0);
    r.groupSums.emplace_back(r.groupSumFields.size());
    return static_cast<qsizetype>(groups_.size()) - 1;
}

// A group read in turn whose last row came: its end and sums are known.
void ReportRows::closeGroup(size_t group) {
    groups_[group].end = rowCount_;
    groups_[group].sums = totalsOf(reading_->groupSums[group]);
    reading_->groupSums[group] = {};
}

qint64 ReportRows::storedRow(qint64 index) const {
    return printOrder_.empty() ? index : printOrder_[static_cast<size_t>(index)];
}

QString ReportRows::cell(qint64 index, int column) const {
    if (index < 0 || index >= rowCount_ || column < 0 || column >= columns_) {
        return {};
    }
    const size_t at = static_cast<size_t>(storedRow(index) * columns_ + column);
    return shown(column, std::string_view(texts_).substr(
                             static_cast<size_t>(starts_[at]),
                             static_cast<size_t>(starts_[at + 1] - starts_[at])));
}

// A stored value as its column shows it.
QString ReportRows::shown(int column, std::string_view stored) const {
    if (layout_->columns[column].kind == Column::Kind::Date) {
        const QDate date = parseDateText(stored);
        if (date.isValid()) {
            return 年月日文本(date);
        }
    }
    return QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
}

QByteArray ReportRows::photo(qint64 index) const {
    if (!reading_ || reading_->photoField < 0 || index < 0 || index >= rowCount_) {
        return {};
    }
    const qint64 stored = storedRow(index);
    const qint64 key = keys_[static_cast<size_t>(stored)];
    if (key < 0) {
        const auto kept = unkeyedPhotos_.find(stored);
        return kept == unkeyedPhotos_.end() ? QByteArray() : kept->second;
    }
    return reading_->stream.bytesAt(key, reading_->photoField);
}

}  // namespace hv::report
