#include "runtime/forms/form_builder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <limits>

#include "runtime/forms/picture_box.h"
#include "runtime/forms/picture_button.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::forms {
namespace {

// Line edits keep 32,767 characters unless told otherwise; a longer paste
// would be stored cut.
constexpr int kWholeText = std::numeric_limits<int>::max();

QWidget* makeControl(const ControlSpec& spec, QWidget* parent, const QString& buttonFaces) {
    switch (spec.kind) {
        case ControlKind::Label:
            return new QLabel(spec.text, parent);
        case ControlKind::Edit:
        case ControlKind::Password: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kWholeText);
            edit->setText(spec.text);
            if (spec.kind == ControlKind::Password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
            }
            return edit;
        }
        case ControlKind::Combo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->lineEdit()->setMaxLength(kWholeText);
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (!spec.text.isEmpty()) {
                combo->addItems(spec.text.split(QLatin1Char('\n')));
            }
            combo->setCurrentIndex(-1);
            return combo;
        }
        case ControlKind::Date: {
            auto* date = new QDateEdit(QDate::currentDate(), parent);
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            date->setCalendarPopup(true);
            return date;
        }
        case ControlKind::Picture:
            return new PictureBox(parent);
        case ControlKind::Button: {
            auto* button = new PictureButton(parent);
            button->setText(spec.text);
            button->loadFaces(buttonFaces);
            return button;
        }
        case ControlKind::Group:
            return new QGroupBox(spec.text, parent);
        case ControlKind::ReportList:
            return new ReportList(parent);
        case ControlKind::ListBox:
            return new QListWidget(parent);
    }
    return nullptr;
}

}  // namespace

void buildControls(QWidget* window, const QList<ControlSpec>& controls,
                   const QString& buttonFaces) {
    for (const ControlSpec& spec : controls) {
        QWidget* parent = window;
        if (!spec.parent.isEmpty()) {
            if (auto* group = window->findChild<QWidget*>(spec.parent)) {
                parent = group;
            }
        }
        QWidget* control = makeControl(spec, parent, buttonFaces);
        control->setObjectName(spec.name);
        control->setGeometry(spec.rect);
    }
}

QString controlText(const QWidget* window, const QString& name) {
    const QWidget* control = window->findChild<QWidget*>(name);
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    if (const auto* date = qobject_cast<const QDateEdit*>(control)) {
        return isoDateText(date->date());
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return {};
}

void setControlText(QWidget* window, const QString& name, const QString& text) {
    QWidget* control = window->findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(text);
    } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
        const QDate value = parseDateText(text);
        if (value.isValid()) {
            date->setDate(value);
        }
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

}  // namespace hv::forms
