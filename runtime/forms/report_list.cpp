#include "runtime/forms/report_list.h"
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace hv::forms {
namespace {

// A source's rows are read this many at a time, and this many blocks kept.
constexpr int kBlockRows = 64;
constexpr size_t kKeptBlocks = 32;

}  // namespace

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sourceRows_ + static_cast<int>(rows_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return row(index.row()).value(index.column());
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
    source_.reset();
    sourceRows_ = 0;
    blocks_.clear();
    writtenCells_.clear();
    rows_.clear();
    endResetModel();
}

void ReportModel::setSource(std::unique_ptr<RowSource> source) {
    beginResetModel();
    source_ = std::move(source);
    sourceRows_ = source_ ? std::max(source_->rowCount(), 0) : 0;
    blocks_.clear();
    writtenCells_.clear();
    rows_.clear();
    endResetModel();
}

QStringList ReportModel::row(int index) const {
    if (index < 0 || index >= rowCount()) {
        return {};
    }
    if (index >= sourceRows_) {
        return rows_[static_cast<size_t>(index - sourceRows_)];
    }
    QStringList cells = sourceRow(index);
    applyWrittenCells(index, cells);
    return cells;
}

void ReportModel::applyWrittenCells(int index, QStringList& cells) const {
    for (auto written = writtenCells_.lower_bound({index, 0});
         written != writtenCells_.end() && written->first.first == index; ++written) {
        while (cells.size() <= written->first.second) {
            cells.append(QString());
        }
        cells[written->first.second] = written->second;
    }
}

void ReportModel::visitRows(const std::function<void(const QStringList&)>& visit) const {
    for (int first = 0; first < sourceRows_; first += kBlockRows) {
        std::vector<QStringList> block =
            source_->readRows(first, std::min(kBlockRows, sourceRows_ - first));
        for (size_t i = 0; i < block.size(); ++i) {
            applyWrittenCells(first + static_cast<int>(i), block[i]);
            visit(block[i]);
        }
    }
    for (const QStringList& cells : rows_) {
        visit(cells);
    }
}

const QStringList& ReportModel::sourceRow(int index) const {
    const int number = index / kBlockRows;
    auto block = blocks_.find(number);
    if (block == blocks_.end()) {
        if (blocks_.size() >= kKeptBlocks) {
            blocks_.erase(std::min_element(
                blocks_.begin(), blocks_.end(),
                [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
        }
        const int first = number * kBlockRows;
        Block read{source_->readRows(first, std::min(kBlockRows, sourceRows_ - first))};
        read.rows.resize(kBlockRows);
        block = blocks_.emplace(number, std::move(read)).first;
    }
    block->second.lastUse = ++uses_;
    return block->second.rows[static_cast<size_t>(index - number * kBlockRows)];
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

void ReportModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0) {
        return;
    }
    if (row < sourceRows_) {
        writtenCells_[{row, column}] = text;
        emit dataChanged(index(row, column), index(row, column));
        return;
    }
    QStringList& cells = rows_[static_cast<size_t>(row - sourceRows_)];
    while (cells.size() <= column) {
        cells.append(QString());
    }
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

ReportList::ReportList(QWidget* parent) : QTableView(parent), model_(new ReportModel(this)) {
    setModel(model_);
    // Rows of one fixed height, no row header, no grid: a list, not a table.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    // Sideways by pixels, as a list scrolls, rather than a column at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Columns take the widths they are given, however large the font.
    header()->setMinimumSectionSize(1);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setHighlightSections(false);
    header()->setSectionsClickable(false);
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

void ReportList::setRowSource(std::unique_ptr<RowSource> source) {
    pending_.clear();
    model_->setSource(std::move(source));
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
    if (row < shown) {
        return model_->row(row).value(column);
    }
    return row < rowCount() ? pending_[static_cast<size_t>(row - shown)].value(column) : QString();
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

int ReportList::columnWidthFor(const QString& text) const {
    // A cell's text keeps the focus frame's margin and a pixel on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin;
}

void ReportList::autoSizeColumns() {
    flushRows();
    const QFontMetrics text(font());
    const QFontMetrics caption(header()->font());
    const int padding = 12;
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c) {
        widths << caption.horizontalAdvance(model_->captions()[c]);
    }
    // Every row, those not in view and not yet read included.
    model_->visitRows([&](const QStringList& cells) {
        for (int c = 0; c < std::min<int>(columnCount(), cells.size()); ++c) {
            widths[c] = std::max(widths[c], text.horizontalAdvance(cells[c]));
        }
    });
    for (int c = 0; c < columnCount(); ++c) {
        setColumnWidth(c, widths[c] + padding);
    }
}

void ReportList::fitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ReportList::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRowHeight();
    }
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
    }
}

}  // namespace hv::forms
