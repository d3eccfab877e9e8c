#include "runtime/report/report_rows.h"

#include <QHash>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/program.h"
#include "runtime/text/dates.h"

namespace hv::report {

namespace {

// Adds a value to a sum, or counts it when it is no number.
void addUp(DecimalSum& sum, qint64& notNumbers, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (!sum.add(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))) {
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

}  // namespace

struct ReportRows::Source {
    data::数据库连接 connection;
    data::记录集 records;
};

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;

bool ReportRows::read(const QString& connectionText, const QString& query,
                      const ReportTemplate& layout) {
    source_ = std::make_unique<Source>();
    data::记录集& records = source_->records;
    records.bind(source_->connection);
    if (!source_->connection.openText(connectionText) ||
        !records.open(query, data::OpenKind::Sql)) {
        source_.reset();
        return false;
    }
    columns_ = static_cast<int>(layout.columns.size());
    // What is read of each record: the columns, then the group field, then
    // the fields the groups and the totals add up.
    std::vector<int> fields;
    for (const Column& column : layout.columns) {
        fields.push_back(column.kind == Column::Kind::Photo ? -1
                                                            : records.fieldIndex(column.field));
        if (column.kind == Column::Kind::Photo) {
            photoField_ = records.fieldIndex(column.field);
        }
    }
    const bool grouped = !layout.groupField.isEmpty();
    const int groupAt = static_cast<int>(fields.size());
    fields.push_back(grouped ? records.fieldIndex(layout.groupField) : -1);
    const auto add = [&](const QStringList& names) {
        const int first = static_cast<int>(fields.size());
        for (const QString& name : names) {
            fields.push_back(records.fieldIndex(name));
        }
        return first;
    };
    const int groupSumsAt = add(layout.groupSums);
    const int totalSumsAt = add(layout.totalSums);
    std::vector<DecimalSum> runningTotals(static_cast<size_t>(layout.totalSums.size()));
    std::vector<std::vector<DecimalSum>> groupSums;  // each group's, running
    QHash<QString, qsizetype> groupOf;
    std::vector<qsizetype> rowGroup;  // each row's group
    std::vector<qint64> groupRows;    // each group's row count

    starts_.reserve(static_cast<size_t>(records.recordCount() * columns_ + 1));
    forms::EventSlice events;
    records.readEach(fields, [&](const data::RecordTexts& record) {
        for (int c = 0; c < columns_; ++c) {
            starts_.push_back(texts_.size());
            if (layout.columns[c].kind == Column::Kind::Date) {
                const QString stored = record.text(c);
                const QDate date = parseDateText(stored);
                texts_ += date.isValid() ? 年月日文本(date) : stored;
            } else if (layout.columns[c].kind == Column::Kind::Text) {
                texts_ += record.text(c);
            }
        }
        for (size_t s = 0; s < runningTotals.size(); ++s) {
            addUp(runningTotals[s], totalsNotNumbers_,
                  record.text(totalSumsAt + static_cast<int>(s)));
        }
        if (grouped) {
            const QString key = record.text(groupAt);
            auto found = groupOf.find(key);
            if (found == groupOf.end()) {
                found = groupOf.insert(key, static_cast<qsizetype>(groups_.size()));
                groups_.push_back({key, 0, {}});
                groupRows.push_back(0);
                groupSums.emplace_back(static_cast<size_t>(layout.groupSums.size()));
            }
            Group& group = groups_[static_cast<size_t>(*found)];
            std::vector<DecimalSum>& sums = groupSums[static_cast<size_t>(*found)];
            for (size_t s = 0; s < sums.size(); ++s) {
                addUp(sums[s], group.notNumbers, record.text(groupSumsAt + static_cast<int>(s)));
            }
            ++groupRows[static_cast<size_t>(*found)];
            rowGroup.push_back(*found);
        }
        ++rowCount_;
        if (events.due()) {
            forms::processPendingEvents();
        }
    });
    starts_.push_back(texts_.size());
    texts_.squeeze();
    totals_ = totalsOf(runningTotals);
    for (size_t g = 0; g < groups_.size(); ++g) {
        groups_[g].sums = totalsOf(groupSums[g]);
    }

    if (grouped) {
        // Each group's rows together, the groups in the order their first
        // rows came, the rows of a group in the order they came.
        std::vector<qint64> next(groups_.size());
        qint64 end = 0;
        for (size_t g = 0; g < groups_.size(); ++g) {
            next[g] = end;
            end += groupRows[g];
            groups_[g].end = end;
        }
        printOrder_.resize(static_cast<size_t>(rowCount_));
        for (qint64 row = 0; row < rowCount_; ++row) {
            printOrder_[static_cast<size_t>(next[static_cast<size_t>(rowGroup[row])]++)] = row;
        }
    }
    return true;
}

qint64 ReportRows::storedRow(qint64 index) const {
    return printOrder_.empty() ? index : printOrder_[static_cast<size_t>(index)];
}

QStringView ReportRows::cell(qint64 index, int column) const {
    if (index < 0 || index >= rowCount_ || column < 0 || column >= columns_) {
        return {};
    }
    const size_t at = static_cast<size_t>(storedRow(index) * columns_ + column);
    return QStringView(texts_).mid(starts_[at], starts_[at + 1] - starts_[at]);
}

QByteArray ReportRows::photo(qint64 index) const {
    if (!source_ || photoField_ < 0 || index < 0 || index >= rowCount_ ||
        !source_->records.move(storedRow(index))) {
        return {};
    }
    return source_->records.bytes(photoField_);
}

}  // namespace hv::report
