/*
 * Shows a modal message box, or, when a responder is installed, hands it a MessageRecord instead.
 * Without a responder the box is parented to the active modal window or else the active window. It
 * is widened to fit its title and given the buttons for the requested set. The button clicked is
 * then mapped back to a MessageAnswer.
 */
#include "runtime/forms/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace hv::forms {
namespace {

// The window manager's icon and buttons beside the title.
constexpr int kTitleBarButtons = 140;

MessageResponder& responder() {
    // Empty until setMessageResponder installs one; installing an empty function brings the real
    // boxes back.
    static MessageResponder installed;
    return installed;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The room a title bar needs for the whole title beside its buttons.
int titleWidth(const QWidget& box) {
    // The title is measured in the bold font Qt uses for MDI subwindow title bars.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
}

}  // namespace

void setMessageResponder(MessageResponder installed) {
    responder() = std::move(installed);
}

MessageAnswer messageBox(const QString& text, MessageIcon icon, MessageButtons buttons,
                         const QString& title) {
    if (responder()) {
        return responder()({text, title, icon, buttons});
    }
    // Over the window the user works in, wide enough for its whole title.
    QWidget* over = QApplication::activeModalWidget();
    if (over == nullptr) {
        over = QApplication::activeWindow();
    }
    QMessageBox box(qtIcon(icon), title.isEmpty() ? QApplication::applicationName() : title, text,
                    QMessageBox::NoButton, over);
    // A zero-height spacer on a new row spanning all columns makes the box at least as wide as its
    // title; when the layout is not a grid, the box keeps its own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    switch (buttons) {
        case MessageButtons::Ok:
            first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            break;
        case MessageButtons::YesNo:
            first = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
            second = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
            break;
        case MessageButtons::OkCancel:
            first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            second = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
    }
    // Enter presses the first button; Escape or closing the box presses the second one, where
    // there is one.
    box.setDefaultButton(first);
    if (second != nullptr) {
        box.setEscapeButton(second);
    }
    box.exec();
    // Any button other than the first, including the escape button chosen by closing, gives the
    // second answer; an Ok box answers Ok however it was closed.
    const bool firstChosen = box.clickedButton() == first;
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return firstChosen ? MessageAnswer::Yes : MessageAnswer::No;
        case MessageButtons::OkCancel:
            return firstChosen ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

QString withReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n原因：") + reason;
}

}  // namespace hv::forms
