#include "runtime/forms/report_list.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>

namespace hv::forms {

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    const QStringList& cells = rows_[static_cast<size_t>(index.row())];
    return index.column() < cells.size() ? cells[index.column()] : QString();
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= captions_.size()) {
        return {};
    }
    return captions_[section];
}

void ReportModel::setCaptions(const QStringList& captions) {
    beginResetModel();
    captions_ = captions;
    endResetModel();
}

void ReportModel::clearRows() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ReportModel::appendRows(std::vector<QStringList>&& rows) {
    if (rows.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
    rows.clear();
}

const QStringList& ReportModel::row(int index) const {
    static const QStringList none;
    return index >= 0 && index < rowCount() ? rows_[static_cast<size_t>(index)] : none;
}

void ReportModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0) {
        return;
    }
    QStringList& cells = rows_[static_cast<size_t>(row)];
    while (cells.size() <= column) {
        cells.append(QString());
    }
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

ReportList::ReportList(QWidget* parent) : QTreeView(parent), model_(new ReportModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectedRowChanged(selectedRow()); });
}

void ReportList::clearColumns() {
    model_->setCaptions({});
}

void ReportList::addColumn(const QString& caption, int width) {
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c) {
        widths << columnWidth(c);
    }
    QStringList captions = model_->captions();
    captions << caption;
    model_->setCaptions(captions);
    widths << width;
    for (int c = 0; c < widths.size(); ++c) {
        setColumnWidth(c, widths[c]);
    }
}

int ReportList::columnCount() const {
    return static_cast<int>(model_->captions().size());
}

QString ReportList::columnCaption(int column) const {
    return column >= 0 && column < columnCount() ? model_->captions()[column] : QString();
}

void ReportList::clearRows() {
    pending_.clear();
    model_->clearRows();
}

void ReportList::addRow(const QStringList& cells) {
    pending_.push_back(cells);
}

void ReportList::flushRows() {
    model_->appendRows(std::move(pending_));
}

int ReportList::rowCount() const {
    return model_->rowCount() + static_cast<int>(pending_.size());
}

QString ReportList::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const int shown = model_->rowCount();
    const QStringList& cells =
        row < shown ? model_->row(row) : pending_[static_cast<size_t>(row - shown)];
    return cells.value(column);
}

void ReportList::setCell(int row, int column, const QString& text) {
    flushRows();
    model_->setCell(row, column, text);
}

int ReportList::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportList::selectRow(int row) {
    flushRows();
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(model_->index(row, 0));
}

void ReportList::autoSizeColumns() {
    flushRows();
    const QFontMetrics text(font());
    const QFontMetrics caption(header()->font());
    const int padding = 12;
    for (int c = 0; c < columnCount(); ++c) {
        int widest = caption.horizontalAdvance(model_->captions()[c]);
        for (int r = 0; r < model_->rowCount(); ++r) {
            const QStringList& cells = model_->row(r);
            if (c < cells.size()) {
                widest = std::max(widest, text.horizontalAdvance(cells[c]));
            }
        }
        setColumnWidth(c, widest + padding);
    }
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
    }
}

}  // namespace hv::forms
