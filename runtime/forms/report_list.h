#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <vector>

#include "runtime/core/export.h"

namespace hv::forms {

// The rows and columns behind a ReportList: plain texts, one vector per row.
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
    void clearRows();
    void appendRows(std::vector<QStringList>&& rows);
    // An empty row outside the rows.
    const QStringList& row(int index) const;
    // Writes nothing outside the rows or at a negative column.
    void setCell(int row, int column, const QString& text);

  private:
    QStringList captions_;
    std::vector<QStringList> rows_;
};

// A list view in report mode: captioned columns of texts, one row per
// record, a single selected row. Rows added one by one are shown in batches
// so that long fills stay linear.
class HV_API ReportList : public QTreeView {
    Q_OBJECT
  public:
    explicit ReportList(QWidget* parent = nullptr);

    void clearColumns();
    void addColumn(const QString& caption, int width);
    int columnCount() const;
    QString columnCaption(int column) const;
    QStringList columnCaptions() const { return model_->captions(); }

    void clearRows();
    // Adds a row at the end; it shows at the latest with the next flushRows().
    void addRow(const QStringList& cells);
    void flushRows();
    int rowCount() const;
    // "" outside the rows and columns; writes outside them do nothing.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    // -1 when no row is selected. The current row (the focus frame) is not
    // a selection: a list that takes the focus selects nothing.
    int selectedRow() const;
    // A row outside the rows clears the selection.
    void selectRow(int row);

    // Sizes every column to the wider of its caption and its longest text.
    void autoSizeColumns();

  signals:
    // The selected row, or -1 when the selection went.
    void selectedRowChanged(int row);
    void rightClicked(const QPoint& globalPosition);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    ReportModel* model_;
    std::vector<QStringList> pending_;
};

}  // namespace hv::forms
