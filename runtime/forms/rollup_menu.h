#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "runtime/core/export.h"
#include "runtime/forms/image_list.h"

namespace hv::forms {

// The roll-up menu: one group (group 0) with a title bar and a column of
// items, each a caption under an image of the menu's item image list.
class HV_API RollUpMenu : public QWidget {
    Q_OBJECT
  public:
    explicit RollUpMenu(QWidget* parent = nullptr);

    void setItemImages(const ImageList& images);
    void setTitle(int group, const QString& title);
    QString title(int group) const;
    void addItem(const QString& caption, int image);
    void clearItems();
    int itemCount() const;
    QString itemCaption(int index) const;

    // Clicks as the user makes them: the title bar gives item -1.
    void clickItem(int index);
    void clickTitle();

  signals:
    void itemClicked(int group, int item);

  private:
    ImageList itemImages_;
    QPushButton* header_;
    QListWidget* items_;
};

}  // namespace hv::forms
