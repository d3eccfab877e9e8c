#pragma once

#include <QTreeWidget>
#include <functional>

#include "runtime/core/export.h"
#include "runtime/forms/image_list.h"

namespace hv::forms {

// A tree view whose items carry a text, an image of the tree's image list
// (the same one when selected) and a value. Children can be loaded lazily: a
// placeholder item stands below an item whose children are not loaded yet,
// and the expand handler loads them when the item is about to expand.
class HV_API TreeBox : public QTreeWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kPlaceholderValue = -100;
    static constexpr int kNoImage = -1;

    explicit TreeBox(QWidget* parent = nullptr);

    void setImageList(const ImageList& images);
    // Adds an item below `parent` (the root when nullptr), after its other
    // children.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int image, qint64 value);
    // The placeholder "正在读取数据..." (no image, value -100).
    QTreeWidgetItem* addPlaceholder(QTreeWidgetItem* parent);
    static bool isPlaceholder(const QTreeWidgetItem* item);
    // The item has a placeholder child: its children are not loaded.
    static bool isUnloaded(const QTreeWidgetItem* item);

    static int image(const QTreeWidgetItem* item);
    void setImage(QTreeWidgetItem* item, int image);
    static qint64 value(const QTreeWidgetItem* item);

    // Deletes every item below `parent` (every item when nullptr).
    void removeChildren(QTreeWidgetItem* parent);
    // Every item in position order: each item followed by its subtree.
    QList<QTreeWidgetItem*> itemsInOrder() const;

    // Runs when an item has expanded (by the user or by expandItem), from
    // the event loop once the view is done with the expansion; false refuses
    // it and the item collapses again.
    void setExpandHandler(std::function<bool(QTreeWidgetItem*)> handler);
    // Expands every item, loading each unloaded one through the expand
    // handler, until none is left unloaded. Each item is tried once, and
    // loading stops after `maxLoads` loads, so that a refused load or a
    // cyclic tree ends it. Returns the number of loads.
    int expandEverything(int maxLoads);

  signals:
    void rightClicked(const QPoint& globalPosition);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void onExpanded(QTreeWidgetItem* item);

    ImageList images_;
    std::function<bool(QTreeWidgetItem*)> expandHandler_;
    bool quiet_ = false;
};

}  // namespace hv::forms
