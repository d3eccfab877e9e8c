#pragma once

// Where a window opens: over the window it belongs to, so that a click on
// that window cannot bury it.

#include "runtime/core/export.h"

class QWidget;

namespace hv::forms {

// Makes `window` belong to `owner`'s window (the window system keeps it above
// that one) and centres it on it, wholly on the owner's screen as far as its
// size allows, its title bar included. Called before the window is first
// shown.
HV_API void placeOver(QWidget& window, QWidget& owner);

// Centres `window` again over the window placeOver put it over, once its
// size is known: its first fit, as it is first shown, may widen it.
HV_API void placeAgainOverOwner(QWidget& window);

// Shows `window` in front: restored when minimised, raised and active.
HV_API void bringToFront(QWidget& window);
// bringToFront, and for a double click's length after it the window it was
// placed over taking the focus (at a double click's second press) gives it
// back to `window`.
HV_API void bringToFrontThroughDoubleClick(QWidget& window);

}  // namespace hv::forms
