#pragma once

#include <QTableWidget>

#include "runtime/core/export.h"

namespace hv::forms {

// A grid of text cells whose first rows are its header: the header rows are
// part of the row count (row 0 is the first header row), drawn as captions
// and never selected. Every accessor is safe outside the grid: reads give
// "", writes do nothing.
class HV_API Grid : public QTableWidget {
    Q_OBJECT
  public:
    explicit Grid(QWidget* parent = nullptr);

    // Row and column counts, header rows included; cells beyond them go.
    void setCounts(int rows, int columns);
    void setHeaderRows(int rows);
    int headerRows() const { return headerRows_; }

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // The text colour of the cells from (top, left) to (bottom, right).
    void setRangeColor(int top, int left, int bottom, int right, const QColor& color);
    QColor color(int row, int column) const;

    // The current row, or -1; a header row is never made current by a click.
    int currentRow() const { return QTableWidget::currentRow(); }
    void setCurrentRow(int row);

  signals:
    // A data cell became the current one.
    void cellSelected(int row, int column);

  private:
    QTableWidgetItem* cell(int row, int column);
    void styleHeaderRow(int row);

    int headerRows_ = 1;
};

}  // namespace hv::forms
