#pragma once

#include <QTabWidget>

#include "runtime/core/export.h"

namespace hv::forms {

// A tab box whose pages are named after their captions, so that controls
// can be placed on a page by its caption.
class HV_API TabBox : public QTabWidget {
    Q_OBJECT
  public:
    explicit TabBox(QWidget* parent = nullptr);

    QWidget* addPage(const QString& caption);
    // nullptr when no tab has this caption.
    QWidget* page(const QString& caption) const;
    QString currentCaption() const;

  signals:
    // The caption of the tab that became current.
    void currentCaptionChanged(const QString& caption);
};

}  // namespace hv::forms
