#include "tests/support/user_input.h"

#include <qpa/qwindowsysteminterface.h>

#include <QString>
#include <QWidget>
#include <QWindow>

namespace hv::test {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

void postClick(QWidget* target) {
    QWindow* window = target->window()->windowHandle();
    const QPointF local = target->mapTo(target->window(), target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

void postKey(QWidget* target, int key) {
    QWindow* window = target->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier);
}

void postText(QWidget* target, const QString& text) {
    QWindow* window = target->window()->windowHandle();
    for (const QChar typed : text) {
        const int key = typed.toUpper().unicode();
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key,
                                                       Qt::NoModifier, QString(typed));
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key,
                                                       Qt::NoModifier, QString(typed));
    }
}

}  // namespace hv::test
