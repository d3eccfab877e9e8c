/*
 * A single-group roll-up menu: a title button over a list of icon items, with both reporting
 * clicks through one itemClicked(group, item) signal. The title reports item -1 and each list
 * entry reports its row. Group is always 0: titles for other groups are ignored on set and read
 * back empty. Call setItemImages before addItem, since icons are taken from that list.
 */
#include "runtime/forms/rollup_menu.h"

#include <QVBoxLayout>

namespace hv::forms {

RollUpMenu::RollUpMenu(QWidget* parent)
    : QWidget(parent), header_(new QPushButton(this)), items_(new QListWidget(this)) {
    header_->setObjectName(QStringLiteral("rollupTitle"));
    items_->setObjectName(QStringLiteral("rollupItems"));
    items_->setViewMode(QListView::IconMode);
    items_->setFlow(QListView::TopToBottom);
    items_->setWrapping(false);
    items_->setMovement(QListView::Static);
    items_->setIconSize(QSize(32, 32));
    // Fixed 130x64 cells with word wrap keep long captions within one column under their 32-pixel
    // icons.
    items_->setGridSize(QSize(130, 64));
    items_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(items_, 1);
    // Item -1 lets receivers tell a title click from a click on item 0.
    connect(header_, &QPushButton::clicked, this, [this] { emit itemClicked(0, -1); });
    connect(items_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit itemClicked(0, items_->row(item)); });
}

void RollUpMenu::setItemImages(const ImageList& images) {
    itemImages_ = images;
}

void RollUpMenu::setTitle(int group, const QString& title) {
    if (group == 0) {
        header_->setText(title);
    }
}

QString RollUpMenu::title(int group) const {
    return group == 0 ? header_->text() : QString();
}

void RollUpMenu::addItem(const QString& caption, int image) {
    // The icon is taken when the item is made, so images set later leave existing items as they
    // are.
    auto* item = new QListWidgetItem(itemImages_.icon(image), caption);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    items_->addItem(item);
}

void RollUpMenu::clearItems() {
    items_->clear();
}

int RollUpMenu::itemCount() const {
    return items_->count();
}

QString RollUpMenu::itemCaption(int index) const {
    const QListWidgetItem* item = items_->item(index);
    return item == nullptr ? QString() : item->text();
}

void RollUpMenu::clickItem(int index) {
    QListWidgetItem* item = items_->item(index);
    if (item != nullptr) {
        // Emitting the list's own signal sends a scripted click through the constructor's lambda,
        // exactly as a user's click would go.
        emit items_->itemClicked(item);
    }
}

void RollUpMenu::clickTitle() {
    header_->click();
}

}  // namespace hv::forms
