#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/core/export.h"

namespace hv::forms {

// What reading a source's rows found: the rows as they were counted; rows
// gone meanwhile (the rows are to be counted again, requery()); or rows
// that could not be read, given empty (failure() says why).
enum class RowsState { AsCounted, Changed, Failed };

// Rows that a list reads only when it shows them or is asked for them (a
// keyed record set's rows), rather than holding them all.
class HV_API RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // The cells of `count` rows from `first` on, all inside the rows.
    virtual std::vector<QStringList> readRows(int first, int count) = 0;
    // What the reads so far found.
    virtual RowsState state() const { return RowsState::AsCounted; }
    virtual QString failure() const { return {}; }
    // Reads the rows again from where they come from, counted afresh; false
    // when that fails (the rows stay as they were).
    virtual bool requery() { return false; }
};

// The rows and columns behind a ReportList: the rows of a source, read in
// blocks of which a bounded number is kept, then the list's own rows (plain
// texts, one vector per row).
class HV_API ReportModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setCaptions(const QStringList& captions);
    const QStringList& captions() const { return captions_; }
    // Drops the source and the own rows.
    void clearRows();
    void setSource(std::unique_ptr<RowSource> source);
    RowSource* source() const { return source_.get(); }
    int sourceRowCount() const { return sourceRows_; }
    void appendRows(std::vector<QStringList>&& rows);
    // No cells outside the rows.
    QStringList row(int index) const;
    // Writes nothing outside the rows or at a negative column.
    void setCell(int row, int column, const QString& text);
    // Every row once, in order, as row() gives it, until `visit` answers
    // false (then false); a source's rows are read again block by block and
    // let go, the kept blocks left as they are.
    bool visitRows(const std::function<bool(const QStringList&)>& visit) const;
    // The source's rows read again (requery()), the model reset; false when
    // that failed and the rows stay as they were.
    bool requerySource();

  signals:
    // Reading the source found rows gone, or failed (`why`); each said once
    // a source, after the read that found it, never during it.
    void sourceChanged();
    void sourceFailed(const QString& why);

  private:
    struct Block {
        std::vector<QStringList> rows;
        quint64 lastUse = 0;
    };
    const QStringList& sourceRow(int index) const;
    void applyWrittenCells(int index, QStringList& cells) const;
    // Tells once, by a queued call, what a read of the source found.
    void noteSourceState() const;

    QStringList captions_;
    std::unique_ptr<RowSource> source_;
    int sourceRows_ = 0;
    mutable std::unordered_map<int, Block> blocks_;
    mutable quint64 uses_ = 0;
    mutable bool changeSaid_ = false;
    mutable bool failureSaid_ = false;
    std::map<std::pair<int, int>, QString> writtenCells_;  // into the source's rows
    std::vector<QStringList> rows_;
};

// A list view in report mode: captioned columns of texts, one row per
// record, a single selected row. Rows added one by one are shown in batches
// so that long fills stay linear; a row source's rows are read as they are
// shown, and the view keeps nothing per row (rows of one height), so a list
// of any length opens, scrolls and refills at once.
class HV_API ReportList : public QTableView {
    Q_OBJECT
  public:
    explicit ReportList(QWidget* parent = nullptr);

    // The column captions.
    QHeaderView* header() const { return horizontalHeader(); }

    void clearColumns();
    // A column `width` pixels wide, and at least as wide as its caption
    // (unless hidden, 0 wide). A cell cut at its end shows "…" and its whole
    // text as a tooltip; a column widens for a number or code it shows (no
    // blank, nothing beyond ASCII) up to kLongestCode characters, or a short
    // text (up to kShortText characters).
    void addColumn(const QString& caption, int width);
    // The characters of the longest code a column widens for (a bank account
    // has 19).
    static constexpr int kLongestCode = 24;
    // The characters of a short text a column shows whole (a birthplace, a
    // schooling, an occupation).
    static constexpr int kShortText = 8;
    // The width a column needs to show `text` whole in its cells.
    int columnWidthFor(const QString& text) const;
    // The width a column of numbers or codes takes for `code`: whole, up to
    // kLongestCode characters.
    int columnWidthForCode(const QString& code) const;
    int columnCount() const;
    QString columnCaption(int column) const;
    QStringList columnCaptions() const { return model_->captions(); }

    void clearRows();
    // The rows of `source` in place of the list's rows; rows added later
    // follow them.
    void setRowSource(std::unique_ptr<RowSource> source);
    RowSource* rowSource() const { return model_->source(); }
    // Adds a row at the end; it shows at the latest with the next flushRows().
    void addRow(const QStringList& cells);
    void flushRows();
    int rowCount() const;
    // "" outside the rows and columns; writes outside them do nothing.
    QString cell(int row, int column) const;
    // The cells of a row as the list shows them; none outside the rows.
    QStringList rowTexts(int row) const;
    void setCell(int row, int column, const QString& text);

    // -1 when no row is selected. The current row (the focus frame) is not
    // a selection: a list that takes the focus selects nothing.
    int selectedRow() const;
    // A row outside the rows clears the selection.
    void selectRow(int row);

    // Sizes every column to the wider of its caption and its longest text,
    // over every row (a source's rows are read once for it). Over a long
    // list it shows its progress, and the user may stop it (WorkProgress).
    void autoSizeColumns();

    // Runs `refill` and gives the list back its place: the current row (at
    // the same position, or the last row), not selected, and the scroll
    // position, so the next key moves on from there.
    void keepingPlace(const std::function<void()>& refill);
    // Reads the source's rows again, counted afresh, keeping the list's
    // place; false when that failed (the rows stay as they were).
    bool requery();
    // What fills the list again when its rows changed underneath it (rows
    // another program deleted were found gone); without one the list reads
    // its source again itself, keeping its place.
    void setRefill(std::function<void()> refill) { refill_ = std::move(refill); }
    // The rows could not be read (`why`: the file busy with another program,
    // say): says so with a stop box once the events of the moment are done,
    // and, when the list has a refill or a source, tries again on its own
    // every kTryAgainMs, saying nothing more, until a try reads the rows.
    void readFailed(const QString& why);
    static constexpr int kTryAgainMs = 1000;

  signals:
    // The selected row, or -1 when the selection went.
    void selectedRowChanged(int row);
    void rightClicked(const QPoint& globalPosition);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keys move between rows as in a list of records: Home and End (with or
    // without Ctrl) to the first and last row, the arrows and pages from
    // the current row (from before the first when there is none); left and
    // right scroll sideways.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Brings a row into view without scrolling sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  private:
    // Every row as high as a line of the list's font.
    void fitRowHeight();
    // Widens the columns for the numbers and codes of the rows in view.
    void widenForCodesShown();
    void rowsChangedUnderneath();
    void tryAgain();

    ReportModel* model_;
    std::vector<QStringList> pending_;
    std::function<void()> refill_;
    bool sizing_ = false;         // autoSizeColumns reads every row
    bool refillWaiting_ = false;  // rows changed meanwhile
    QTimer widening_;             // widenForCodesShown, once the events are done
    QTimer again_;                // tryAgain, while the rows could not be read
    bool tryingAgain_ = false;
};

}  // namespace hv::forms
