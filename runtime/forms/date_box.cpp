/*
 * Lets a QDateEdit take a whole typed date. Digits, dashes, slashes and 年月日 collect in typed_ and
 * are shown raw. wholeDate ends the typing by itself once the text is complete, while other keys,
 * leaving the box or a click end it through finishTyping. finishTyping sets the date understood or
 * reports the text. Meanwhile value() answers a valid typed date within range.
 */
#include "runtime/forms/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>

#include "runtime/forms/message_box.h"
#include "runtime/text/dates.h"

namespace hv::forms {
namespace {

// A character that goes into a typed date.
bool partOfDate(QChar c) {
    return c.isDigit() || QStringLiteral("-/年月日").contains(c);
}

// Whether a typed date can take no more characters: eight digits, a day of
// two digits, or 日.
bool wholeDate(const QString& typed) {
    // Only a text that already reads as a date can end the typing by itself.
    if (!typedDate(typed).isValid()) {
        return false;
    }
    // "2026-1-3" is also eight characters, but its dashes send it on to the day rule, where its
    // one-digit day keeps it open for "2026-1-30".
    if (typed.size() == 8 && typed.front().isDigit() && typed.back().isDigit() &&
        !typed.contains(QLatin1Char('-')) && !typed.contains(QLatin1Char('/'))) {
        return true;
    }
    if (typed.endsWith(u'日')) {
        return true;
    }
    const qsizetype last =
        std::max({typed.lastIndexOf(QLatin1Char('-')), typed.lastIndexOf(QLatin1Char('/')),
                  typed.lastIndexOf(u'月')});
    // The day is what follows the last separator: in "2026/11/03" that is at index 7 of 10, so 10
    // − 7 − 1 = 2 digits and the date is whole, while "2026/11/3" stays open.
    return last >= 0 && typed.size() - last - 1 == 2;
}

}  // namespace

QDate typedDate(const QString& text) {
    const QString typed = text.trimmed();
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    // Exactly eight digits, as "20261103", are read as year, month and day here; every other text
    // goes to parseDateText.
    if (eightDigits.match(typed).hasMatch()) {
        return QDate::fromString(typed, QStringLiteral("yyyyMMdd"));
    }
    return parseDateText(typed);
}

DateBox::DateBox(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

QDate DateBox::value() const {
    if (typing()) {
        const QDate typed = typedDate(typed_);
        // A typed date outside the box's range is not answered; the box's own date is.
        if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
            return typed;
        }
    }
    return date();
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && text.size() == 1 && partOfDate(text.front())) {
        if (!typing()) {
            // An empty but non-null text, so typing() turns true and the first key replaces the
            // shown date instead of adding to it.
            typed_ = QLatin1String("");
        }
        typed_ += text;
        show(typed_);
        if (wholeDate(typed_)) {
            finishTyping();
        }
        return;
    }
    if (typing()) {
        switch (event->key()) {
            case Qt::Key_Backspace:
                typed_.chop(1);
                show(typed_);
                return;
            case Qt::Key_Escape:
                dropTyping();
                return;
            default:
                // Any other key first ends the typing, then goes to the date edit as usual.
                finishTyping();
                break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    finishTyping();
    QDateEdit::mousePressEvent(event);
}

// The text stands in the box as it is: neither the date edit's validator
// nor its reading of the text sees it (they would make a date of a part).
void DateBox::show(const QString& text) {
    QLineEdit* edit = lineEdit();
    const QValidator* validator = edit->validator();
    const QSignalBlocker quiet(edit);
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

void DateBox::finishTyping() {
    if (!typing()) {
        return;
    }
    const QString typed = typed_;
    // value() is read before typed_ is cleared, since it looks at the typing. isDate then holds
    // only for a typed date within range, because value() otherwise answers date().
    const QDate understood = value();
    typed_ = QString();
    const bool isDate = understood == typedDate(typed);
    if (isDate) {
        setDate(understood);
    }
    show(date().toString(displayFormat()));
    // A typing emptied by Backspace restores the shown date without a message.
    if (!typed.isEmpty() && !isDate) {
        messageBox(QStringLiteral("“%1”不是日期。请输入如 2026-11-3、2026/11/3、2026年11月3日 或 "
                                  "20261103 的日期。")
                       .arg(typed),
                   MessageIcon::Stop);
    }
}

void DateBox::dropTyping() {
    typed_ = QString();
    show(date().toString(displayFormat()));
}

}  // namespace hv::forms
