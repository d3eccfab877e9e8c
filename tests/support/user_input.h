#pragma once

class QString;
class QWidget;

namespace hv::test {

// Input as the window system delivers a user's: queued with the window
// system's other events, so that it reaches a window only when the program
// lets user input through (an event loop, or long work that lets it in).
// A left click at the middle of a widget.
void postClick(QWidget* target);
// A key pressed and released in the window of `target`.
void postKey(QWidget* target, int key);
// A text typed key by key in the window of `target`.
void postText(QWidget* target, const QString& text);

}  // namespace hv::test
