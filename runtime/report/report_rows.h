#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/report/report_template.h"
#include "runtime/text/decimal.h"

namespace hv::report {

// The rows of a report, read in turn as the pages need them: the texts of
// its columns (a photograph is read only when its page is drawn), its
// groups and its sums. The groups come in the order of their first rows:
// when the query sorts on the group field first they are read in turn
// like the rows (a group is closed, its end and sums known, when a row of
// another comes), otherwise the report is read whole when opened. The texts of all rows read are
// kept in one buffer as they were stored, so a large report costs little more than its characters.
class ReportRows {
  public:
    struct Group {
        QString key;
        qint64 end = 0;  // one past the group's last row in print order
        QList<Decimal> sums;
        qint64 notNumbers = 0;  // values its sums left out
    };

    ReportRows();
    ~ReportRows();
    ReportRows(const ReportRows&) = delete;
    ReportRows& operator=(const ReportRows&) = delete;

    // Starts reading `query`; false when it could not be opened.
    bool open(const QString& connectionText, const QString& query, const ReportTemplate& layout);
    // Reads on until `rows` rows are read or none are left.
    void readUpTo(qint64 rows);
    // Every row is read: the groups and the sums are whole.
    bool complete() const { return complete_; }

    qint64 rowCount() const { return rowCount_; }
    // The text of a template column in the row printed at `index`.
    QString cell(qint64 index, int column) const;
    // The photograph of the row printed at `index`, read from the database now.
    QByteArray photo(qint64 index) const;
    // The values of each template column likely widest in print, over the
    // first rows (a bounded number, as cell() shows them): the longest, and
    // for a text column its longest number or code, found by the database
    // when the report opens. None for a photograph or an empty column.
    const QList<QStringList>& longestValues() const { return longest_; }
    // Of each template column summed, a text at least as wide as any of its
    // subtotals and its total can be, found by one query over every row that
    // reads the summed columns alone; empty for the others.
    const QStringList& widestSums() const { return widestSums_; }

    // Empty when the template has no groups.
    const std::vector<Group>& groups() const { return groups_; }
    const QList<Decimal>& totals() const { return totals_; }
    // How many values the totals left out, being no number.
    qint64 totalsNotNumbers() const { return totalsNotNumbers_; }

  private:
    struct Reading;
    bool readRow();
    void finish();
    qsizetype newGroup();
    void closeGroup(size_t group);
    qint64 storedRow(qint64 index) const;
    QString shown(int column, std::string_view stored) const;
    void findLongest(const QString& query);
    void findWidestSums(const QString& select);

    std::unique_ptr<Reading> reading_;
    const ReportTemplate* layout_ = nullptr;
    int columns_ = 0;
    bool complete_ = true;
    qint64 rowCount_ = 0;
    std::string texts_;              // UTF-8, as stored
    std::vector<qsizetype> starts_;  // where each cell's text starts, and one past the end
    std::vector<qint64> keys_;       // each row's key, for its photograph
    std::unordered_map<qint64, QByteArray> unkeyedPhotos_;  // of rows without a key
    std::vector<qint64> printOrder_;  // grouped reports only: stored row of each printed row
    std::vector<Group> groups_;
    QList<QStringList> longest_;
    QStringList widestSums_;
    QList<Decimal> totals_;
    qint64 totalsNotNumbers_ = 0;
};

}  // namespace hv::report
