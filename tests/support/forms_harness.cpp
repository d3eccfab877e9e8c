/*
 * Replaces the message box responder and the end-of-program hook for the lifetime of one harness,
 * recording each box it is shown.
 */
#include "tests/support/forms_harness.h"

#include <QStringList>

namespace hv::test {

FormsHarness::FormsHarness() {
    // Cleared at both ends, so an end recorded by an earlier test never reads as this one's.
    forms::resetProgramEnded();
    forms::setEndProgramHook([] {});
    // The responder captures this, so the destructor must remove it before the harness goes away.
    forms::setMessageResponder([this](const forms::MessageRecord& box) {
        boxes_.append(box);
        if (!answers_.empty()) {
            const forms::MessageAnswer next = answers_.front();
            answers_.pop_front();
            return next;
        }
        // With no queued answer, a Yes/No box gets Yes and every other box gets Ok.
        return box.buttons == forms::MessageButtons::YesNo ? forms::MessageAnswer::Yes
                                                           : forms::MessageAnswer::Ok;
    });
}

FormsHarness::~FormsHarness() {
    forms::setMessageResponder(nullptr);
    forms::setModalHook(nullptr);
    forms::setEndProgramHook(nullptr);
    forms::resetProgramEnded();
}

QStringList FormsHarness::texts() const {
    QStringList all;
    for (const forms::MessageRecord& box : boxes_) {
        all << box.text;
    }
    return all;
}

}  // namespace hv::test
