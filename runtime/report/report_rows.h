#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "runtime/report/report_template.h"
#include "runtime/text/decimal.h"

namespace hv::report {

// The rows of a report, read once: the texts of its columns (a photograph
// column's text is empty: the picture is read only when its page is drawn),
// its groups in the order their first rows came, and its sums. The texts of
// all rows are kept in one buffer, so a large report costs little more than
// its characters.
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

    // Reads every row of `query`; false when it could not be opened.
    bool read(const QString& connectionText, const QString& query, const ReportTemplate& layout);

    qint64 rowCount() const { return rowCount_; }
    // The text of a template column in the row printed at `index`.
    QStringView cell(qint64 index, int column) const;
    // The photograph of the row printed at `index`, read from the database now.
    QByteArray photo(qint64 index) const;

    // Empty when the template has no groups.
    const std::vector<Group>& groups() const { return groups_; }
    const QList<Decimal>& totals() const { return totals_; }
    // How many values the totals left out, being no number.
    qint64 totalsNotNumbers() const { return totalsNotNumbers_; }

  private:
    qint64 storedRow(qint64 index) const;

    struct Source;
    std::unique_ptr<Source> source_;  // kept open for the photographs
    int columns_ = 0;
    int photoField_ = -1;
    qint64 rowCount_ = 0;
    QString texts_;
    std::vector<qsizetype> starts_;   // where each cell's text starts, and one past the end
    std::vector<qint64> printOrder_;  // grouped reports only: stored row of each printed row
    std::vector<Group> groups_;
    QList<Decimal> totals_;
    qint64 totalsNotNumbers_ = 0;
};

}  // namespace hv::report
