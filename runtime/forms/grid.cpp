/*
 * Wraps a table widget so its first headerRows_ rows serve as column captions. cell() creates
 * items on demand and styles those that fall in header rows. setCounts and setHeaderRows restyle
 * the header after any resize. The text and colour accessors go through cell() or item(), so
 * positions outside the grid change nothing. The current-cell signal is filtered so only data
 * cells reach cellSelected.
 */
#include "runtime/forms/grid.h"

#include <QHeaderView>

namespace hv::forms {

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    // The built-in header is hidden because the captions are drawn as ordinary rows.
    horizontalHeader()->hide();
    // Columns take the widths they are given, however large the font.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // When the current cell is cleared Qt reports row and column -1; this check drops that case as
    // well as any header row.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= headerRows_ && column >= 0) {
            emit cellSelected(row, column);
        }
    });
}

void Grid::setCounts(int rows, int columns) {
    setRowCount(std::max(rows, 0));
    setColumnCount(std::max(columns, 0));
    // Creates and styles the header cells of every column, so columns added here get captions too;
    // cells that already exist keep the flags they had.
    for (int row = 0; row < std::min(headerRows_, rowCount()); ++row) {
        styleHeaderRow(row);
    }
}

void Grid::setHeaderRows(int rows) {
    headerRows_ = std::max(rows, 0);
    setCounts(rowCount(), columnCount());
}

QTableWidgetItem* Grid::cell(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    QTableWidgetItem* found = item(row, column);
    if (found == nullptr) {
        // Items are made on first use, so a cell never written reads as "".
        found = new QTableWidgetItem;
        if (row < headerRows_) {
            found->setFlags(Qt::NoItemFlags);  // neither current nor selected
            QFont bold = found->font();
            bold.setBold(true);
            found->setFont(bold);
            found->setBackground(palette().button());
            // A caption cannot be chosen, but it is drawn as enabled text.
            found->setForeground(palette().buttonText());
            found->setTextAlignment(Qt::AlignCenter);
        }
        setItem(row, column, found);
    }
    return found;
}

void Grid::styleHeaderRow(int row) {
    for (int column = 0; column < columnCount(); ++column) {
        cell(row, column);
    }
}

QString Grid::text(int row, int column) const {
    const QTableWidgetItem* found = item(row, column);
    return found == nullptr ? QString() : found->text();
}

void Grid::setText(int row, int column, const QString& text) {
    if (QTableWidgetItem* target = cell(row, column)) {
        target->setText(text);
    }
}

void Grid::setRangeColor(int top, int left, int bottom, int right, const QColor& color) {
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (QTableWidgetItem* target = cell(row, column)) {
                target->setForeground(color);
            }
        }
    }
}

QColor Grid::color(int row, int column) const {
    const QTableWidgetItem* found = item(row, column);
    return found == nullptr ? QColor() : found->foreground().color();
}

void Grid::setCurrentRow(int row) {
    if (row < 0 || row >= rowCount()) {
        setCurrentCell(-1, -1);
        return;
    }
    // Keeps the current column, or column 0 when none is current; a row outside the grid clears
    // the current cell instead.
    setCurrentCell(row, std::max(currentColumn(), 0));
}

}  // namespace hv::forms
