#include "runtime/forms/window_place.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace hv::forms {
namespace {

// The window another was placed over, kept by that window until its first
// fit has given it the size it shows at.
class PlacedOver : public QObject {
  public:
    PlacedOver(QWidget& window, QWidget& owner) : QObject(&window), owner_(&owner) {
        setObjectName(kName);
    }

    QWidget* owner() const { return owner_.data(); }

    static PlacedOver* of(const QWidget& window) {
        return dynamic_cast<PlacedOver*>(
            window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

  private:
    static inline const QString kName = QStringLiteral("placedOver");
    QPointer<QWidget> owner_;
};

// How far a window's inside stands from its frame's corner; before it is
// first shown that is not known yet, and taken to be as its owner's.
QPoint insideFrame(const QWidget& window, const QWidget& owner) {
    const QWidget& known = window.frameGeometry().size() == window.size() ? owner : window;
    return known.geometry().topLeft() - known.frameGeometry().topLeft();
}

void centreOver(QWidget& window, const QWidget& ownerWindow) {
    // Before it is shown a window's frame is not known yet: it is taken to be
    // as thick as its owner's.
    QSize frame = window.frameGeometry().size();
    if (frame == window.size()) {
        frame += ownerWindow.frameGeometry().size() - ownerWindow.size();
    }
    QRect place(QPoint(), frame);
    place.moveCenter(ownerWindow.frameGeometry().center());
    if (const QScreen* screen = ownerWindow.screen()) {
        const QRect screenArea = screen->availableGeometry();
        // Right and bottom first: a window larger than the screen keeps its
        // title bar and left edge on it.
        place.moveRight(std::min(place.right(), screenArea.right()));
        place.moveBottom(std::min(place.bottom(), screenArea.bottom()));
        place.moveLeft(std::max(place.left(), screenArea.left()));
        place.moveTop(std::max(place.top(), screenArea.top()));
    }
    // Placed by its inside, which the window system keeps where it is put,
    // the frame and its title bar around it.
    window.setGeometry(QRect(place.topLeft() + insideFrame(window, ownerWindow), window.size()));
}

// For a double click's length after a window came to the front, its owner
// taking the focus gives it back: the double click people give an icon
// opens the window at its first click, and the window manager gives the
// focus to the window under the second.
class FocusThroughDoubleClick : public QObject {
  public:
    FocusThroughDoubleClick(QWidget& window, QWidget& owner) : QObject(&window), window_(window) {
        owner.installEventFilter(this);
        shown_.start();
        QTimer::singleShot(QApplication::doubleClickInterval(), this, &QObject::deleteLater);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && window_.isVisible() &&
            shown_.elapsed() <= QApplication::doubleClickInterval()) {
            QTimer::singleShot(0, &window_, [window = &window_] { bringToFront(*window); });
        }
        return false;
    }

  private:
    QWidget& window_;
    QElapsedTimer shown_;
};

}  // namespace

void placeOver(QWidget& window, QWidget& owner) {
    QWidget* ownerWindow = owner.window();
    if (ownerWindow == &window) {
        return;
    }
    // Belonging is the window system's own rule, so it holds however the
    // owner is clicked, raised or moved later. Window managers keep above
    // its owner only a window of the dialog type (X11 tells the owner only
    // for those); it keeps its title bar buttons.
    if (!window.windowFlags().testFlag(Qt::Dialog)) {
        window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    }
    window.winId();
    ownerWindow->winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setTransientParent(ownerWindow->windowHandle());
    }
    delete PlacedOver::of(window);
    new PlacedOver(window, *ownerWindow);
    centreOver(window, *ownerWindow);
}

void placeAgainOverOwner(QWidget& window) {
    if (const PlacedOver* placed = PlacedOver::of(window);
        placed != nullptr && placed->owner() != nullptr) {
        centreOver(window, *placed->owner());
    }
}

void bringToFront(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void bringToFrontThroughDoubleClick(QWidget& window) {
    bringToFront(window);
    if (const PlacedOver* placed = PlacedOver::of(window);
        placed != nullptr && placed->owner() != nullptr) {
        new FocusThroughDoubleClick(window, *placed->owner());
    }
}

}  // namespace hv::forms
