#include "runtime/forms/text_fit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <algorithm>
#include <limits>

#include "runtime/forms/picture_button.h"

namespace hv::forms {
namespace {

constexpr int kLineEditMargin = 2;  // QLineEdit's own space left and right of its text
constexpr int kButtonPadding = 2;   // left and right of a button's caption
constexpr int kGroupFrame = 3;      // a group's frame, inside its rectangle

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The room a line edit has for its text, as its paint event works it out.
int textRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
}

// The room a line edit's text takes: shown from its start, it is whole when
// it has this room.
int textNeed(const QLineEdit* edit) {
    const QFontMetrics metrics(edit->font());
    return metrics.horizontalAdvance(edit->displayText()) + 1;
}

// The line edit inside a combo box or date box.
const QLineEdit* innerEdit(const QWidget* control) {
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->lineEdit();
    }
    if (qobject_cast<const QAbstractSpinBox*>(control) != nullptr) {
        return control->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
}

bool isInnerEdit(const QWidget* control) {
    const QWidget* owner = control->parentWidget();
    return qobject_cast<const QLineEdit*>(control) != nullptr && owner != nullptr &&
           innerEdit(owner) == control;
}

bool isRichLabel(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The width a label needs to show its text without wrapping.
int oneLineWidth(const QLabel* label) {
    if (label->text().isEmpty() || isRichLabel(label)) {
        return label->width();
    }
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() +
                      std::max(0, label->indent());
    return widestLine(label->fontMetrics(), label->text()) + frame;
}

QSize labelNeed(const QLabel* label) {
    if (label->text().isEmpty() || isRichLabel(label)) {
        return label->size();
    }
    if (label->wordWrap()) {
        return {label->width(), label->heightForWidth(label->width())};
    }
    return {oneLineWidth(label), label->height()};
}

int nonEditableComboNeed(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return combo->width() - field.width() +
           combo->fontMetrics().horizontalAdvance(combo->currentText()) + 2 * kLineEditMargin;
}

bool measured(const QWidget* control) {
    if (control->isWindow() || isInnerEdit(control)) {
        return false;
    }
    return qobject_cast<const QLabel*>(control) != nullptr ||
           qobject_cast<const PictureButton*>(control) != nullptr ||
           qobject_cast<const QPushButton*>(control) != nullptr ||
           qobject_cast<const QRadioButton*>(control) != nullptr ||
           qobject_cast<const QCheckBox*>(control) != nullptr ||
           qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QComboBox*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
}

QString shownText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->displayText();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    if (const QLineEdit* inner = innerEdit(control)) {
        return inner->displayText();
    }
    return {};
}

// The inner edge of a parent, where a child's room ends.
int innerEnd(const QWidget* parent, Qt::Orientation direction) {
    const int extent = direction == Qt::Horizontal ? parent->width() : parent->height();
    return qobject_cast<const QGroupBox*>(parent) != nullptr ? extent - kGroupFrame : extent;
}

// How far `control` reaches, and how far it may reach before a sibling
// beside it (right) or under it (down) is in the way.
int siblingLimit(const QWidget* control, Qt::Orientation direction) {
    const QWidget* parent = control->parentWidget();
    const QRect own = control->geometry();
    int limit = std::numeric_limits<int>::max();
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (sibling == nullptr || sibling == control || sibling->isWindow()) {
            continue;
        }
        const QRect other = sibling->geometry();
        if (direction == Qt::Horizontal) {
            if (other.top() <= own.bottom() && other.bottom() >= own.top() &&
                other.left() > own.left()) {
                limit = std::min(limit, other.left());
            }
        } else if (other.left() <= own.right() && other.right() >= own.left() &&
                   other.top() > own.top()) {
            limit = std::min(limit, other.top());
        }
    }
    return limit;
}

// Grows `control` by up to `extra` pixels to the right or down, into free
// room, growing the group it sits in where the group's edge is in the way;
// answers how much it grew.
int grow(QWidget* control, Qt::Orientation direction, int extra) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || extra <= 0) {
        return 0;
    }
    const QRect own = control->geometry();
    const int end = direction == Qt::Horizontal ? own.x() + own.width() : own.y() + own.height();
    const int sibling = siblingLimit(control, direction);
    int edge = innerEnd(parent, direction);
    if (end + extra > edge && sibling > edge && !parent->isWindow()) {
        edge += grow(parent, direction, std::min(end + extra, sibling) - edge);
    }
    const int grown = std::clamp(std::min({end + extra, sibling, edge}) - end, 0, extra);
    if (grown > 0) {
        control->resize(direction == Qt::Horizontal ? own.size() + QSize(grown, 0)
                                                    : own.size() + QSize(0, grown));
    }
    return grown;
}

// Widens `control` by up to `extra` pixels to the left, into free room
// before a sibling beside it or the parent's edge; answers how much.
int growLeft(QWidget* control, int extra) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr || extra <= 0) {
        return 0;
    }
    const QRect own = control->geometry();
    int limit = qobject_cast<const QGroupBox*>(parent) != nullptr ? kGroupFrame : 0;
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (sibling == nullptr || sibling == control || sibling->isWindow()) {
            continue;
        }
        const QRect other = sibling->geometry();
        if (other.top() <= own.bottom() && other.bottom() >= own.top() &&
            other.left() < own.left()) {
            limit = std::max(limit, other.x() + other.width());
        }
    }
    const int grown = std::clamp(own.x() - limit, 0, extra);
    if (grown > 0) {
        control->setGeometry(own.adjusted(-grown, 0, 0, 0));
    }
    return grown;
}

QString describe(const QWidget* control) {
    if (!control->objectName().isEmpty()) {
        return control->objectName();
    }
    return QString::fromLatin1(control->metaObject()->className());
}

}  // namespace

QFont programFont() {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useProgramFont() {
    QApplication::setFont(programFont());
}

QSize sizeForText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return labelNeed(label);
    }
    if (qobject_cast<const QRadioButton*>(control) != nullptr ||
        qobject_cast<const QCheckBox*>(control) != nullptr) {
        return {std::max(control->width(), control->sizeHint().width()), control->height()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const int caption = widestLine(button->fontMetrics(), button->text());
        return {caption == 0 ? button->width() : caption + 2 * kButtonPadding, button->height()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return {edit->width() + textNeed(edit) - textRoom(edit), edit->height()};
    }
    if (const QLineEdit* inner = innerEdit(control)) {
        return {control->width() + textNeed(inner) - textRoom(inner), control->height()};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return {nonEditableComboNeed(combo), combo->height()};
    }
    return control->size();
}

QList<TextOverflow> textOverflows(const QWidget* window) {
    QList<TextOverflow> cut;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!measured(control) || shownText(control).isEmpty()) {
            continue;
        }
        const QSize needed = sizeForText(control);
        if (needed.width() > control->width() || needed.height() > control->height()) {
            cut.append({describe(control), shownText(control), control->size(), needed});
        }
    }
    return cut;
}

void fitTexts(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!measured(control) || shownText(control).isEmpty()) {
            continue;
        }
        auto* label = qobject_cast<QLabel*>(control);
        const int width = label != nullptr ? oneLineWidth(label) : sizeForText(control).width();
        if (width > control->width()) {
            grow(control, Qt::Horizontal, width - control->width());
        }
        if (width > control->width()) {
            growLeft(control, width - control->width());
        }
        if (label == nullptr || oneLineWidth(label) <= label->width()) {
            continue;
        }
        // A label that cannot be as wide as its text wraps, and grows down.
        label->setWordWrap(true);
        grow(label, Qt::Vertical, sizeForText(label).height() - label->height());
    }
}

}  // namespace hv::forms
