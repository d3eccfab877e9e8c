/*
 * Posts synthetic mouse and key events through Qt's window system interface with asynchronous
 * delivery, so each waits in the queue and is handled only when the event loop processes it. Every
 * function aims at the native window of the widget's top-level window. A click maps its point into
 * that window and onto the screen, and text becomes one key press and release for each character.
 */
#include "tests/support/user_input.h"

#include <qpa/qwindowsysteminterface.h>

#include <QString>
#include <QWidget>
#include <QWindow>

namespace hv::test {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

void postClick(QWidget* target, QPoint at) {
    QWindow* window = target->window()->windowHandle();
    // The event carries the point both relative to the top-level window and on screen, so a point
    // in a child widget is mapped to both.
    const QPointF local = target->mapTo(target->window(), QPointF(at));
    const QPointF global = target->mapToGlobal(QPointF(at));
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    // The release holds no buttons, with the left button named as the one that changed.
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

void postClick(QWidget* target) {
    postClick(target, target->rect().center());
}

// Two clicks in quick succession, which the window system makes a double click.
void postDoubleClick(QWidget* target, QPoint at) {
    postClick(target, at);
    postClick(target, at);
}

void postKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QWindow* window = target->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, modifiers);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, modifiers);
}

void postText(QWidget* target, const QString& text) {
    QWindow* window = target->window()->windowHandle();
    for (const QChar c : text) {
        // A digit or a Latin letter has its own key; any other character
        // comes as text, as an input method gives it.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
        // For example, 'a' goes as key 0x41 (Qt::Key_A) with text "a", and a Chinese character
        // goes as key 0 with only its text.
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key,
                                                       Qt::NoModifier, QString(c));
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key,
                                                       Qt::NoModifier, QString(c));
    }
}

}  // namespace hv::test
