#pragma once

#include <QList>
#include <deque>

#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"

namespace hv::test {

// Stands in for the user at message boxes and for the end of the program:
// every box is recorded and answered from a queue (Ok, or Yes, when the
// queue is empty), and ending the program is recorded instead of done.
class FormsHarness {
  public:
    FormsHarness();
    ~FormsHarness();
    FormsHarness(const FormsHarness&) = delete;
    FormsHarness& operator=(const FormsHarness&) = delete;

    void answer(forms::MessageAnswer next) { answers_.push_back(next); }
    const QList<forms::MessageRecord>& boxes() const { return boxes_; }
    QStringList texts() const;
    bool ended() const { return forms::programEnded(); }
    void clear() { boxes_.clear(); }

  private:
    std::deque<forms::MessageAnswer> answers_;
    QList<forms::MessageRecord> boxes_;
};

}  // namespace hv::test
