#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

#include "runtime/core/export.h"

namespace hv::forms {

// A status bar with a fixed number of text panes.
class HV_API StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    // `widths` gives each pane's width; 0 lets a pane take the space left.
    // A pane whose text needs more grows to it and one character beyond.
    StatusBar(const QList<int>& widths, QWidget* parent = nullptr);

    int paneCount() const { return static_cast<int>(panes_.size()); }
    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;

  private:
    QList<int> widths_;
    QList<QLabel*> panes_;
};

}  // namespace hv::forms
