#pragma once

#include <QString>
#include <functional>

#include "runtime/core/export.h"

namespace hv::forms {

enum class MessageIcon { None, Stop, Information, Question };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Shows a modal message box and returns the button chosen. Closing the box
// without a button answers Cancel (OK/Cancel), No (Yes/No) or Ok.
HV_API MessageAnswer messageBox(const QString& text, MessageIcon icon = MessageIcon::None,
                                MessageButtons buttons = MessageButtons::Ok,
                                const QString& title = QString());

// A failure's text and, on the next line, why, where it is known.
HV_API QString withReason(const QString& text, const QString& reason);

// What a test sees of a message box instead of the box itself.
struct MessageRecord {
    QString text;
    QString title;
    MessageIcon icon;
    MessageButtons buttons;
};
using MessageResponder = std::function<MessageAnswer(const MessageRecord&)>;
// While a responder is installed no box is shown: the responder answers.
HV_API void setMessageResponder(MessageResponder responder);

}  // namespace hv::forms
