/*
 * Keeps each item's value and image number in item data under user roles, and loads children
 * lazily. A placeholder child marks an item whose children are not loaded. An expansion goes to
 * the expand handler through a queued call. expandEverything walks the items in order and expands
 * each one once, counting the loads it makes. It runs pending events after each load so that the
 * queued handler has run before the next scan.
 */
#include "runtime/forms/tree_box.h"

#include <QMouseEvent>

#include "runtime/forms/program.h"

namespace hv::forms {
namespace {

// Value, image number, and a flag for an item that expandEverything has already tried.
constexpr int kValueRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kTriedRole = Qt::UserRole + 2;

// Preorder: the item itself, then each child's whole subtree, in child order.
void appendSubtree(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& items) {
    items.append(item);
    for (int i = 0; i < item->childCount(); ++i) {
        appendSubtree(item->child(i), items);
    }
}

}  // namespace

TreeBox::TreeBox(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeBox::onExpanded);
}

void TreeBox::setImageList(const ImageList& images) {
    images_ = images;
}

QTreeWidgetItem* TreeBox::addItem(QTreeWidgetItem* parent, const QString& text, int image,
                                  qint64 value) {
    auto* item = parent == nullptr ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, kValueRole, value);
    setImage(item, image);
    return item;
}

QTreeWidgetItem* TreeBox::addPlaceholder(QTreeWidgetItem* parent) {
    return addItem(parent, QStringLiteral("正在读取数据..."), kNoImage, kPlaceholderValue);
}

bool TreeBox::isPlaceholder(const QTreeWidgetItem* item) {
    // Both value -100 and no image are needed, so a real item with value -100 and an image is not
    // taken for a placeholder.
    return item != nullptr && value(item) == kPlaceholderValue && image(item) == kNoImage;
}

bool TreeBox::isUnloaded(const QTreeWidgetItem* item) {
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        if (isPlaceholder(item->child(i))) {
            return true;
        }
    }
    return false;
}

int TreeBox::image(const QTreeWidgetItem* item) {
    return item == nullptr ? kNoImage : item->data(0, kImageRole).toInt();
}

void TreeBox::setImage(QTreeWidgetItem* item, int image) {
    if (item == nullptr) {
        return;
    }
    item->setData(0, kImageRole, image);
    // kNoImage clears the icon instead of looking it up in the image list.
    item->setIcon(0, image == kNoImage ? QIcon() : images_.icon(image));
}

qint64 TreeBox::value(const QTreeWidgetItem* item) {
    return item == nullptr ? 0 : item->data(0, kValueRole).toLongLong();
}

void TreeBox::removeChildren(QTreeWidgetItem* parent) {
    if (parent == nullptr) {
        clear();
        return;
    }
    // One by one: each item leaves the model whole, so that the view and
    // its selection never see a child already cut from its parent.
    while (parent->childCount() > 0) {
        delete parent->child(parent->childCount() - 1);
    }
}

QList<QTreeWidgetItem*> TreeBox::itemsInOrder() const {
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        appendSubtree(topLevelItem(i), items);
    }
    return items;
}

void TreeBox::setExpandHandler(std::function<bool(QTreeWidgetItem*)> handler) {
    expandHandler_ = std::move(handler);
}

void TreeBox::onExpanded(QTreeWidgetItem* item) {
    if (quiet_ || !expandHandler_) {
        return;
    }
    // The view is still inside its expansion: the children change once it
    // is done with them.
    const QPersistentModelIndex index = indexFromItem(item);
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            QTreeWidgetItem* expanded = itemFromIndex(index);
            if (expanded != nullptr && !expandHandler_(expanded)) {
                collapseItem(expanded);
            }
        },
        Qt::QueuedConnection);
}

int TreeBox::expandEverything(int maxLoads) {
    int loads = 0;
    for (;;) {
        QTreeWidgetItem* next = nullptr;
        // The scan starts again from the top each round, because a load may have added items
        // anywhere before or after the last one.
        for (QTreeWidgetItem* item : itemsInOrder()) {
            if (item->childCount() > 0 && !item->isExpanded() &&
                !item->data(0, kTriedRole).toBool()) {
                next = item;
                break;
            }
        }
        if (next == nullptr) {
            return loads;
        }
        // The item is marked before it expands, so an item collapsed again by a refused load is
        // never picked again, which ends the loop.
        next->setData(0, kTriedRole, true);
        if (!isUnloaded(next)) {
            // Loaded already: shown, not loaded again.
            quiet_ = true;
            expandItem(next);
            quiet_ = false;
            continue;
        }
        // The limit is checked before loading. With maxLoads 2, the third unloaded item found ends
        // the walk with 2, and items after it stay unexpanded.
        if (loads == maxLoads) {
            return loads;
        }
        ++loads;
        expandItem(next);
        processPendingEvents();  // loads the children
    }
}

void TreeBox::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so a right click selects the item before rightClicked reports
    // the screen position.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->globalPosition().toPoint());
    }
}

}  // namespace hv::forms
