/*
 * A tab widget whose pages are found by caption: each new page is named after its caption, and
 * every change of current tab is re-emitted as that tab's caption.
 */
#include "runtime/forms/tab_box.h"

namespace hv::forms {

TabBox::TabBox(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this,
            [this](int index) { emit currentCaptionChanged(tabText(index)); });
}

QWidget* TabBox::addPage(const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(caption);
    addTab(page, caption);
    return page;
}

QWidget* TabBox::page(const QString& caption) const {
    for (int i = 0; i < count(); ++i) {
        // When captions repeat, the first matching tab wins.
        if (tabText(i) == caption) {
            return widget(i);
        }
    }
    return nullptr;
}

QString TabBox::currentCaption() const {
    return tabText(currentIndex());
}

}  // namespace hv::forms
