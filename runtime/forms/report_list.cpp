/*
 * Holds and shows a report-style list. ReportModel puts a source's rows first and its own rows
 * after them. Source rows are read 64 at a time into at most 32 cached blocks, and setCell's
 * writes are laid over them. ReportList keeps added rows in pending_ until flushRows inserts them
 * in one batch; its rowCount and cell count these pending rows too. Read trouble reaches the view
 * by queued signals: sourceChanged leads to a refill or requery that keeps the list's place, and
 * sourceFailed to a message box and timed retries. A zero-delay timer widens columns for visible
 * codes, and sizing_ holds refills and widening back while autoSizeColumns reads every row.
 */
#include "runtime/forms/report_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "runtime/forms/message_box.h"
#include "runtime/forms/work_progress.h"

namespace hv::forms {
namespace {

// A source's rows are read this many at a time, and this many blocks kept.
constexpr int kBlockRows = 64;
// At most 32 × 64 = 2048 source rows are held at once.
constexpr size_t kKeptBlocks = 32;

}  // namespace

int ReportModel::rowCount(const QModelIndex& parent) const {
    // Example: 100 source rows and 3 own rows give 103, with own row 0 at index 100.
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
    changeSaid_ = failureSaid_ = false;
    endResetModel();
}

void ReportModel::setSource(std::unique_ptr<RowSource> source) {
    beginResetModel();
    source_ = std::move(source);
    // A negative count from the source is taken as no rows.
    sourceRows_ = source_ ? std::max(source_->rowCount(), 0) : 0;
    blocks_.clear();
    writtenCells_.clear();
    rows_.clear();
    changeSaid_ = failureSaid_ = false;
    endResetModel();
}

// Unlike setSource, the own rows in rows_ are kept; a failed requery leaves everything as it was
// and resets nothing.
bool ReportModel::requerySource() {
    if (!source_ || !source_->requery()) {
        return false;
    }
    beginResetModel();
    sourceRows_ = std::max(source_->rowCount(), 0);
    blocks_.clear();
    writtenCells_.clear();
    changeSaid_ = failureSaid_ = false;
    endResetModel();
    return true;
}

// This is reached from const read paths, hence the const_cast. The signals are queued, so they
// fire after the current read and paint are done. failureSaid_ clears on a later clean read, so a
// new failure is reported again; changeSaid_ clears only on reset.
void ReportModel::noteSourceState() const {
    auto* self = const_cast<ReportModel*>(this);
    switch (source_->state()) {
        case RowsState::AsCounted:
            failureSaid_ = false;
            return;
        case RowsState::Changed:
            if (!changeSaid_) {
                changeSaid_ = true;
                QMetaObject::invokeMethod(
                    self, [self] { emit self->sourceChanged(); }, Qt::QueuedConnection);
            }
            return;
        case RowsState::Failed:
            if (!failureSaid_) {
                failureSaid_ = true;
                QMetaObject::invokeMethod(
                    self, [self, why = source_->failure()] { emit self->sourceFailed(why); },
                    Qt::QueuedConnection);
            }
            return;
    }
}

QStringList ReportModel::row(int index) const {
    if (index < 0 || index >= rowCount()) {
        return {};
    }
    if (index >= sourceRows_) {
        return rows_[static_cast<size_t>(index - sourceRows_)];
    }
    // The cached block is copied, then overlaid, so written cells live only in writtenCells_ and
    // survive eviction of the block.
    QStringList cells = sourceRow(index);
    applyWrittenCells(index, cells);
    return cells;
}

void ReportModel::applyWrittenCells(int index, QStringList& cells) const {
    // The map is ordered by (row, column), so lower_bound finds the row's first written cell, and
    // the loop stops at the next row. A short row is padded: a write at column 4 into a 2-cell row
    // gives 5 cells.
    for (auto written = writtenCells_.lower_bound({index, 0});
         written != writtenCells_.end() && written->first.first == index; ++written) {
        while (cells.size() <= written->first.second) {
            cells.append(QString());
        }
        cells[written->first.second] = written->second;
    }
}

bool ReportModel::visitRows(const std::function<bool(const QStringList&)>& visit) const {
    // Blocks are read fresh and blocks_ is not touched. For 150 rows the reads are 64, 64 and 22
    // rows. The source's state is not noted here.
    for (int first = 0; first < sourceRows_; first += kBlockRows) {
        std::vector<QStringList> block =
            source_->readRows(first, std::min(kBlockRows, sourceRows_ - first));
        for (size_t i = 0; i < block.size(); ++i) {
            applyWrittenCells(first + static_cast<int>(i), block[i]);
            if (!visit(block[i])) {
                return false;
            }
        }
    }
    for (const QStringList& cells : rows_) {
        if (!visit(cells)) {
            return false;
        }
    }
    return true;
}

const QStringList& ReportModel::sourceRow(int index) const {
    // Example: index 130 is in block 2, which starts at row 128, at slot 2.
    const int number = index / kBlockRows;
    auto block = blocks_.find(number);
    if (block == blocks_.end()) {
        // Evicts the block with the smallest lastUse, the least recently used one, by a linear
        // scan over at most 32 blocks.
        if (blocks_.size() >= kKeptBlocks) {
            blocks_.erase(std::min_element(
                blocks_.begin(), blocks_.end(),
                [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; }));
        }
        const int first = number * kBlockRows;
        Block read{source_->readRows(first, std::min(kBlockRows, sourceRows_ - first))};
        // Padding to 64 gives every slot a row even after a short or failed read; missing rows are
        // empty lists and so show empty cells.
        read.rows.resize(kBlockRows);
        block = blocks_.emplace(number, std::move(read)).first;
        // Rows that could not be read stay empty until the list is filled
        // again: reading them at every paint would wait at every cell.
        noteSourceState();
    }
    // uses_ only grows, so lastUse ranks the blocks by recency.
    block->second.lastUse = ++uses_;
    // The reference stays valid only until a later call evicts this block; row() copies it at
    // once.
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
    // Empties the moved-from vector so the caller can reuse it.
    rows.clear();
}

void ReportModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0) {
        return;
    }
    // Writes into source rows are kept apart, because blocks can be evicted and read again;
    // setSource, clearRows and requerySource drop them.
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

// The model is a Qt child of the view and is deleted with it.
ReportList::ReportList(QWidget* parent) : QTableView(parent), model_(new ReportModel(this)) {
    setModel(model_);
    // Rows of one fixed height, no row header, no grid: a list, not a table.
    verticalHeader()->hide();
    // A minimum of 1 lets fitRowHeight's height stand even below the style's minimum.
    verticalHeader()->setMinimumSectionSize(1);
    // Fixed rows all take the default height, so the view stores no size per row.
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
    connect(model_, &ReportModel::sourceChanged, this, &ReportList::rowsChangedUnderneath);
    // The rows in view change: their numbers and codes are measured once
    // the events of the change are done.
    widening_.setSingleShot(true);
    // Zero-delay single-shot: several triggers in one pass of events restart the timer and end in
    // one widening.
    widening_.setInterval(0);
    connect(&widening_, &QTimer::timeout, this, &ReportList::widenForCodesShown);
    const auto widenSoon = [this] { widening_.start(); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, widenSoon);
    connect(model_, &QAbstractItemModel::rowsInserted, this, widenSoon);
    connect(model_, &QAbstractItemModel::modelReset, this, widenSoon);
    connect(model_, &QAbstractItemModel::layoutChanged, this, widenSoon);
    connect(model_, &ReportModel::sourceFailed, this, &ReportList::readFailed);
    again_.setSingleShot(true);
    again_.setInterval(kTryAgainMs);
    connect(&again_, &QTimer::timeout, this, &ReportList::tryAgain);
}

void ReportList::readFailed(const QString& why) {
    // The box opens only when readFailed is not called from within tryAgain. Queueing it keeps the
    // modal box out of the code that reported the failure.
    if (!tryingAgain_) {
        QMetaObject::invokeMethod(
            this, [why] { messageBox(QStringLiteral("读取数据失败：") + why, MessageIcon::Stop); },
            Qt::QueuedConnection);
    }
    // A retry is scheduled only when there is a refill or a source to try with.
    if (refill_ || model_->source() != nullptr) {
        again_.start();
    }
}

void ReportList::tryAgain() {
    // Not under a window the user works in, nor while the columns are sized.
    if (QApplication::activeModalWidget() != nullptr || sizing_) {
        again_.start();
        return;
    }
    // Silences the box for readFailed calls made while the refill or requery runs.
    tryingAgain_ = true;
    if (refill_) {
        refill_();
    } else if (!requery()) {
        again_.start();
    }
    tryingAgain_ = false;
}

void ReportList::keepingPlace(const std::function<void()>& refill) {
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int down = verticalScrollBar()->value();
    const int sideways = horizontalScrollBar()->value();
    refill();
    // Pending rows are flushed so they count before the current row is clamped.
    flushRows();
    const int rows = model_->rowCount();
    // Example: with row 120 current and 80 rows after the refill, row 79 becomes current; NoUpdate
    // leaves it unselected.
    if (current >= 0 && rows > 0) {
        selectionModel()->setCurrentIndex(model_->index(std::min(current, rows - 1), 0),
                                          QItemSelectionModel::NoUpdate);
    }
    verticalScrollBar()->setValue(down);
    horizontalScrollBar()->setValue(sideways);
}

bool ReportList::requery() {
    bool read = false;
    keepingPlace([&] { read = model_->requerySource(); });
    return read;
}

void ReportList::rowsChangedUnderneath() {
    if (sizing_) {
        // A refill now would replace the rows that visitRows is still reading.
        refillWaiting_ = true;  // once the columns are sized
        return;
    }
    if (refill_) {
        refill_();
        return;
    }
    requery();
}

QModelIndex ReportList::moveCursor(CursorAction action, Qt::KeyboardModifiers /*modifiers*/) {
    // Only rows in the model count; pending rows are out of reach of the keys until they are
    // flushed.
    const int rows = model_->rowCount();
    if (rows == 0 || columnCount() == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const int column = current.isValid() ? current.column() : 0;
    // Rows that fit the viewport: 400 px with 20 px rows gives 20, and never less than 1.
    const int page =
        std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    int target = row;
    switch (action) {
        case MoveHome:
            target = 0;
            break;
        case MoveEnd:
            target = rows - 1;
            break;
        case MoveUp:
        case MovePrevious:
            target = std::max(row - 1, 0);
            break;
        case MoveDown:
        case MoveNext:
            target = std::min(row + 1, rows - 1);
            break;
        case MovePageUp:
            target = std::max(row - page, 0);
            break;
        case MovePageDown:
            // With no current row (-1), PageDown lands on page - 1, the last row of the first
            // page. Up and Down from -1 both give row 0.
            target = std::min(row < 0 ? page - 1 : row + page, rows - 1);
            break;
        case MoveLeft:
        case MoveRight:
            horizontalScrollBar()->triggerAction(action == MoveLeft
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
            // The current index is returned unchanged, so sideways keys never change the row.
            return current;
    }
    return model_->index(target, column);
}

void ReportList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Keeps the sideways position, so bringing a row into view never jumps sideways.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void ReportList::clearColumns() {
    model_->setCaptions({});
}

void ReportList::addColumn(const QString& caption, int width) {
    // Widths are saved first, since the model reset below can lose them, and applied again
    // afterwards.
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c) {
        widths << columnWidth(c);
    }
    QStringList captions = model_->captions();
    captions << caption;
    model_->setCaptions(captions);
    // A column shown is never narrower than its caption.
    widths << (width > 0 ? std::max(width, header()->sectionSizeHint(columnCount() - 1)) : width);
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
    // Rows past the model's count are pending, indexed from shown.
    const int shown = model_->rowCount();
    if (row < shown) {
        return model_->row(row).value(column);
    }
    return row < rowCount() ? pending_[static_cast<size_t>(row - shown)].value(column) : QString();
}

QStringList ReportList::rowTexts(int row) const {
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column) {
        cells << cell(row, column);
    }
    return cells;
}

void ReportList::setCell(int row, int column, const QString& text) {
    // Flushing first lets row address a row that was added but not yet shown.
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
    // With SelectRows and single selection, setting the current index selects the whole row.
    setCurrentIndex(model_->index(row, 0));
}

int ReportList::columnWidthFor(const QString& text) const {
    // A cell's text keeps the focus frame's margin and a pixel on each side;
    // it is laid out at fractions of a pixel, and the view cuts it when the
    // exact width is over.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 1 +
           2 * margin;
}

int ReportList::columnWidthForCode(const QString& code) const {
    // Codes longer than kLongestCode get the width of that many zeros, no more.
    return std::min(columnWidthFor(code), columnWidthFor(QString(kLongestCode, QLatin1Char('0'))));
}

void ReportList::autoSizeColumns() {
    flushRows();
    const QFontMetrics text(font());
    const QFontMetrics caption(header()->font());
    // Captions are compared with the size hint less the padding, so after the padding is added a
    // column is at least its header's hint.
    const int padding = 12;
    QList<int> widths;
    for (int c = 0; c < columnCount(); ++c) {
        widths << std::max(caption.horizontalAdvance(model_->captions()[c]),
                           header()->sectionSizeHint(c) - padding);
    }
    // Every row, those not in view and not yet read included; over a long
    // list the user sees how far it is and may stop it, the widths then
    // left as they were. The list is not filled again meanwhile.
    WorkProgress progress(this, QStringLiteral("缩放显示"));
    qint64 seen = 0;
    // WorkProgress may let events run, such as queued sourceChanged and the widening timer; both
    // check sizing_ and hold back.
    sizing_ = true;
    const bool whole = model_->visitRows([&](const QStringList& cells) {
        for (int c = 0; c < std::min<int>(columnCount(), cells.size()); ++c) {
            widths[c] = std::max(widths[c], text.horizontalAdvance(cells[c]));
        }
        return progress.keepGoing(++seen);
    });
    sizing_ = false;
    // When the user stopped the pass, whole is false and the widths stay as they were.
    if (whole) {
        for (int c = 0; c < columnCount(); ++c) {
            setColumnWidth(c, widths[c] + padding);
        }
    }
    // Runs the refill that was held back during the pass.
    if (refillWaiting_) {
        refillWaiting_ = false;
        rowsChangedUnderneath();
    }
}

void ReportList::fitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ReportList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // A taller or wider viewport can show more rows, so the widening runs again.
    widening_.start();
}

void ReportList::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRowHeight();
    }
}

void ReportList::widenForCodesShown() {
    // Lays out any pending rows now, so rowAt sees the current rows.
    executeDelayedItemsLayout();  // the rows in view are known
    const int first = rowAt(0);
    // No row at the top means the list is empty.
    if (first < 0 || sizing_) {
        return;
    }
    const int shown = rowAt(viewport()->height() - 1);
    // When the viewport reaches past the last row, rowAt finds nothing at the bottom, so the last
    // row ends the range.
    const int last = shown < 0 ? rowCount() - 1 : shown;
    // A code is a non-empty text of at most kShortText characters, or one made only of ASCII above
    // the space. For example "AB-12345678" counts as a code, while a 9-character text with a space
    // does not.
    const auto isCode = [](const QString& text) {
        return !text.isEmpty() &&
               (text.size() <= kShortText || std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                    return c.unicode() > 32 && c.unicode() < 128;
                }));
    };
    for (int column = 0; column < columnCount(); ++column) {
        const int width = columnWidth(column);
        // Hidden columns are skipped so that they stay hidden.
        if (width == 0) {
            continue;  // hidden
        }
        int needed = width;
        for (int row = first; row <= last; ++row) {
            const QString text = cell(row, column);
            if (isCode(text)) {
                needed = std::max(needed, columnWidthForCode(text));
            }
        }
        // Columns only ever widen here, never narrow.
        if (needed > width) {
            setColumnWidth(column, needed);
        }
    }
}

bool ReportList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTableView::viewportEvent(event);
    }
    // A cell cut at its column's end ("…") shows its whole text.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? cell(index.row(), index.column()) : QString();
    // The tooltip shows only when the text needs more than the column's width.
    if (!text.isEmpty() && columnWidthFor(text) > columnWidth(index.column())) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    // The base handling runs first, so the press has already moved the selection when rightClicked
    // is emitted.
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
    }
}

}  // namespace hv::forms
