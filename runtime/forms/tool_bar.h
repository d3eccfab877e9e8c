#pragma once

#include <QList>
#include <QToolBar>

#include "runtime/core/export.h"
#include "runtime/forms/image_list.h"

namespace hv::forms {

// A toolbar of captioned buttons, numbered from 0 in the order they were
// added, each showing an image of the toolbar's image list.
class HV_API ToolBar : public QToolBar {
    Q_OBJECT
  public:
    explicit ToolBar(QWidget* parent = nullptr);

    void setImageList(const ImageList& images);
    int addButton(const QString& caption, int image);
    void clearButtons();
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    QString caption(int index) const;
    // The button's widget, for clicks in tests.
    QWidget* buttonWidget(int index) const;

  signals:
    void buttonClicked(int index);

  private:
    ImageList images_;
    QList<QAction*> buttons_;
};

}  // namespace hv::forms
