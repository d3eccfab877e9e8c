#pragma once

#include <QPointer>
#include <QWidget>

#include "runtime/core/export.h"

namespace hv::forms {

// Marks a window busy (a fill, a report) while it lives. A busy window
// refuses to close: a close asked for meanwhile, by the window manager or by
// the program, happens once the last scope on that window has ended. So a
// window whose work lets pending events run is never deleted under it.
class HV_API BusyScope {
  public:
    // Marks the window of `widget`; nullptr marks nothing.
    explicit BusyScope(QWidget* widget);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    QPointer<QWidget> window_;
};

HV_API bool isBusy(const QWidget* window);

}  // namespace hv::forms
