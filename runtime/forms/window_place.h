#pragma once

// Where a window opens: over the window it belongs to, so that a click on
// that window cannot bury it.

#include "runtime/core/export.h"

class QWidget;

namespace hv::forms {

// Makes `window` belong to `owner`'s window (the window system keeps it above
// that one) and centres it on it, wholly on the owner's screen as far as its
// size allows. Called before the window is first shown.
HV_API void placeOver(QWidget& window, QWidget& owner);

// Shows `window` in front: restored when minimised, raised and active.
HV_API void bringToFront(QWidget& window);

}  // namespace hv::forms
