#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace hv::test {

// Input as the window system delivers a user's: queued with the window
// system's other events, so that it reaches a window only when the program
// lets user input through (an event loop, or long work that lets it in).
// A left click at the middle of a widget.
void postClick(QWidget* target);
// A left click, and a double click, at `at` in `target`.
void postClick(QWidget* target, QPoint at);
void postDoubleClick(QWidget* target, QPoint at);
// A key pressed and released in the window of `target`.
void postKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character of `text` typed in the window of `target`, as its key.
void postText(QWidget* target, const QString& text);

}  // namespace hv::test
