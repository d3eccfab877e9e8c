/*
 * Each button is a QAction with its caption and the icon of `image` taken from the image list at
 * the time it is added, so the list must be set before the buttons; its triggered signal is turned
 * into buttonClicked with the button's number.
 */
#include "runtime/forms/tool_bar.h"

#include <QAction>

namespace hv::forms {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Caption under a small image, so that a 40-pixel bar shows both.
    setIconSize(QSize(16, 16));
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(
        QStringLiteral("QToolBar { padding: 0px; spacing: 2px; }"
                       "QToolButton { padding: 0px 3px; font-size: 9pt; }"));
}

void ToolBar::setImageList(const ImageList& images) {
    images_ = images;
}

int ToolBar::addButton(const QString& caption, int image) {
    const int index = buttonCount();
    QAction* action = addAction(images_.icon(image), caption);
    // The number is captured when the button is added, and clearButtons empties the list, so the
    // next button added gets number 0 again.
    connect(action, &QAction::triggered, this, [this, index] { emit buttonClicked(index); });
    buttons_.append(action);
    return index;
}

void ToolBar::clearButtons() {
    for (QAction* action : buttons_) {
        removeAction(action);
        // Deferred deletion, so that clearing the bar from a buttonClicked handler does not delete
        // the action still emitting the click.
        action->deleteLater();
    }
    buttons_.clear();
}

QString ToolBar::caption(int index) const {
    // An index out of range gives an empty caption.
    return index >= 0 && index < buttonCount() ? buttons_[index]->text() : QString();
}

QWidget* ToolBar::buttonWidget(int index) const {
    return index >= 0 && index < buttonCount() ? widgetForAction(buttons_[index]) : nullptr;
}

}  // namespace hv::forms
