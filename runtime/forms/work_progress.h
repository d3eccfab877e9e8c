#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "runtime/core/export.h"
#include "runtime/forms/program.h"

class QDialog;
class QLabel;
class QWidget;

namespace hv::forms {

// The window of long work the user can stop (an export): once the work has
// run a moment it shows, modal, how far the work is and a 取消 button;
// 取消, Esc and closing the window stop the work. Between its steps the work
// calls keepGoing(), which lets events run, the user's too, to this window
// alone. The window goes with the object.
class HV_API WorkProgress {
  public:
    // Work for the window of `owner`, named by `doing` ("导出") in the texts.
    WorkProgress(QWidget* owner, const QString& doing);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Tells that `done` rows are done (a negative count: work not counted in
    // rows); false once the user stopped the work.
    bool keepGoing(qint64 done);
    bool stopped() const { return stopped_; }

    // The work shows its window after this long.
    static constexpr qint64 kShowAfterMs = 300;

  private:
    QPointer<QDialog> window_;
    QLabel* label_ = nullptr;
    QString doing_;
    bool stopped_ = false;
    QElapsedTimer started_;
    EventSlice events_;
};

}  // namespace hv::forms
