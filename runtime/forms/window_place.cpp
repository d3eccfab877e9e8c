#include "runtime/forms/window_place.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace hv::forms {

void placeOver(QWidget& window, QWidget& owner) {
    QWidget* ownerWindow = owner.window();
    if (ownerWindow == &window) {
        return;
    }
    // Belonging is the window system's own rule, so it holds however the
    // owner is clicked, raised or moved later.
    window.winId();
    ownerWindow->winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setTransientParent(ownerWindow->windowHandle());
    }
    // Before it is shown a window's frame is not known yet: it is taken to be
    // as thick as its owner's.
    QSize frame = window.frameGeometry().size();
    if (frame == window.size()) {
        frame += ownerWindow->frameGeometry().size() - ownerWindow->size();
    }
    QRect place(QPoint(), frame);
    place.moveCenter(ownerWindow->frameGeometry().center());
    if (const QScreen* screen = ownerWindow->screen()) {
        const QRect screenArea = screen->availableGeometry();
        // Right and bottom first: a window larger than the screen keeps its
        // title bar and left edge on it.
        place.moveRight(std::min(place.right(), screenArea.right()));
        place.moveBottom(std::min(place.bottom(), screenArea.bottom()));
        place.moveLeft(std::max(place.left(), screenArea.left()));
        place.moveTop(std::max(place.top(), screenArea.top()));
    }
    window.move(place.topLeft());
}

void bringToFront(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace hv::forms
