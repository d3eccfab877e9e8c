#include "runtime/forms/form_builder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "runtime/forms/date_box.h"
#include "runtime/forms/grid.h"

#include "runtime/forms/picture_box.h"
#include "runtime/forms/picture_button.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tab_box.h"
#include "runtime/forms/text_fit.h"
#include "runtime/forms/tree_box.h"
#include "runtime/forms/window_place.h"
#include "runtime/text/dates.h"

namespace hv::forms {
namespace {

// What of a window's layout its first fit could not keep.
Q_LOGGING_CATEGORY(layoutLog, "halvorin.layout")

// Line edits keep 32,767 characters unless told otherwise; a longer paste
// would be stored cut.
constexpr int kWholeText = std::numeric_limits<int>::max();
// A single-line box drawn taller than this shows its text at the top.
constexpr int kOneLineHeight = 24;

// A box shows the start of a text put into it while the user is elsewhere,
// as when a window fills it (also when the same text is set again, which
// moves the cursor to its end without a change of text); typing keeps the
// cursor where it is. A text longer than the box has it whole as a tooltip.
void showStartOfSetText(QLineEdit* edit) {
    const auto toStart = [edit] {
        if (!edit->hasFocus() && edit->cursorPosition() != 0) {
            edit->setCursorPosition(0);
        }
    };
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, toStart);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, toStart](const QString& text) {
        toStart();
        QWidget* box = edit->parentWidget() != nullptr &&
                               qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr
                           ? edit->parentWidget()
                           : edit;
        const bool cut = sizeForText(edit).width() > edit->width();
        box->setToolTip(cut && edit->echoMode() == QLineEdit::Normal ? text : QString());
    });
}

// A drop-down's list is at least as wide as its longest item, however
// narrow the box.
void widenListToItems(QComboBox* combo) {
    whenItemsChange(combo, [combo] {
        const int widest = widestItem(combo);
        const int frame = 2 * combo->view()->frameWidth() +
                          combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
        combo->view()->setMinimumWidth(widest == 0 ? 0 : widest + frame);
    });
}

// A list box shows each item on one line within its width: a longer text
// ends in "…" where a whole character ends, and shows whole as the item's
// tooltip. Items are never wider than the list, so nothing scrolls sideways.
class ItemsWithinWidth : public QStyledItemDelegate {
  public:
    explicit ItemsWithinWidth(QListWidget* list) : QStyledItemDelegate(list), list_(list) {
        list->setTextElideMode(Qt::ElideRight);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust);  // items follow the list's width
        list->setItemDelegate(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), list_->viewport()->width()));
        return size;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid() ||
            index.data(Qt::ToolTipRole).isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (isCut(item, view)) {
            QToolTip::showText(event->globalPos(), item.text, view->viewport(),
                               view->visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }

  private:
    // Whether the style draws the item's text shortened: its room is the
    // text's place less the style's margin on each side.
    static bool isCut(const QStyleOptionViewItem& item, const QWidget* view) {
        const QStyle* style = view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view)
                               .adjusted(margin, 0, -margin, 0);
        return QFontMetricsF(item.font).horizontalAdvance(item.text) > room.width();
    }

    QListWidget* list_;
};

// The name of what lets a window's list grow with the window.
const QString kGrowsWithWindow = QStringLiteral("growsWithWindow");

// Fits a window's controls to their texts when it is first shown, once its
// own code has filled them.
class FitOnFirstShow : public QObject {
  public:
    explicit FitOnFirstShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            for (const QString& fault : fitTexts(window)) {
                qCWarning(layoutLog, "%s: %s", qUtf8Printable(window->objectName()),
                          qUtf8Printable(fault));
            }
            if (window->isWindow()) {
                placeAgainOverOwner(*window);
            }
            // A window without a list to grow keeps its size.
            if (window->isWindow() &&
                window->findChild<QObject*>(kGrowsWithWindow, Qt::FindDirectChildrenOnly) ==
                    nullptr) {
                window->setMaximumSize(window->size());
            }
            deleteLater();
        }
        return false;
    }
};

// The places of a window's list and of what stands right of it or below
// it, as the window first showed them; a resize lays them out again from
// there.
class GrowWithWindow : public QObject {
  public:
    GrowWithWindow(QWidget* window, QWidget* list) : QObject(window), list_(list) {
        setObjectName(kGrowsWithWindow);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(parent());
        if (watched != window || list_.isNull()) {
            return false;
        }
        if (event->type() == QEvent::Show && drawn_.isEmpty()) {
            // Once the window's own first show is done (its controls fitted).
            QMetaObject::invokeMethod(
                this, [this] { takePlaces(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Resize && !drawn_.isEmpty()) {
            const QSize grown = window->size() - drawnSize_;
            const QRect list = drawn_.first().place;
            for (const auto& [control, place] : std::as_const(drawn_)) {
                if (control.isNull()) {
                    continue;
                }
                if (control == list_) {
                    control->setGeometry(place.adjusted(0, 0, grown.width(), grown.height()));
                } else {
                    control->move(place.topLeft() +
                                  QPoint(place.x() > list.right() ? grown.width() : 0,
                                         place.y() > list.bottom() ? grown.height() : 0));
                }
            }
        }
        return false;
    }

  private:
    void takePlaces() {
        auto* window = static_cast<QWidget*>(parent());
        if (list_.isNull() || !drawn_.isEmpty()) {
            return;
        }
        window->setMinimumSize(window->minimumSize().expandedTo(window->size()));
        drawnSize_ = window->size();
        const QRect list = list_->geometry();
        // A list under groups keeps to their edges: it grows down with the
        // window, which keeps its width.
        if (standsUnderGroup(*window, list)) {
            window->setMaximumWidth(window->width());
        }
        drawn_.append({list_, list});
        for (QObject* child : window->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control != nullptr && control != list_ && !control->isWindow() &&
                (control->y() > list.bottom() || control->x() > list.right())) {
                drawn_.append({control, control->geometry()});
            }
        }
    }

    static bool standsUnderGroup(const QWidget& window, const QRect& list) {
        const QList<QGroupBox*> groups =
            window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        return std::any_of(groups.cbegin(), groups.cend(), [&](const QGroupBox* group) {
            const QRect place = group->geometry();
            return !group->isHidden() && place.bottom() < list.top() &&
                   place.left() <= list.right() && place.right() >= list.left();
        });
    }

    struct Drawn {
        QPointer<QWidget> control;
        QRect place;
    };
    QPointer<QWidget> list_;
    QSize drawnSize_;
    QList<Drawn> drawn_;  // the list first
};

// Controls built on a page already inside a window are fitted with that
// window, when it first shows: a page shows before its tab box has given it
// its size.
void fitWhenShown(QWidget* holder) {
    static const char* const kFitting = "hvFitsTextsWhenShown";
    QWidget* window = holder->window();
    if (!window->property(kFitting).toBool()) {
        window->setProperty(kFitting, true);
        new FitOnFirstShow(window);
    }
}

QWidget* makeControl(const ControlSpec& spec, QWidget* parent, const QString& buttonFaces) {
    switch (spec.kind) {
        case ControlKind::Label:
            return new QLabel(spec.text, parent);
        case ControlKind::Edit:
        case ControlKind::Password: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kWholeText);
            edit->setText(spec.text);
            showStartOfSetText(edit);
            if (spec.rect.height() > kOneLineHeight) {
                edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            if (spec.kind == ControlKind::Password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
            }
            return edit;
        }
        case ControlKind::Memo: {
            auto* memo = new QPlainTextEdit(spec.text, parent);
            memo->setTabChangesFocus(true);
            return memo;
        }
        case ControlKind::Combo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            // The text is what was typed or picked: no item of the list
            // completes it while typing, nor replaces it in another case.
            combo->setCompleter(nullptr);
            combo->lineEdit()->setMaxLength(kWholeText);
            combo->setInsertPolicy(QComboBox::NoInsert);
            widenListToItems(combo);
            if (!spec.text.isEmpty()) {
                combo->addItems(spec.text.split(QLatin1Char('\n')));
            }
            combo->setCurrentIndex(-1);
            // Like a text box, a drop-down shows the start of a long value,
            // whether set by the window or chosen from its list.
            showStartOfSetText(combo->lineEdit());
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
                if (QLineEdit* edit = combo->lineEdit()) {  // none once made a plain list
                    edit->setCursorPosition(0);
                }
            });
            return combo;
        }
        case ControlKind::Date: {
            return new DateBox(parent);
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
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            new ItemsWithinWidth(list);
            return list;
        }
        case ControlKind::Grid:
            return new Grid(parent);
        case ControlKind::Radio:
            return new QRadioButton(spec.text, parent);
        case ControlKind::Tabs: {
            auto* tabs = new TabBox(parent);
            for (const QString& caption : spec.text.split(QLatin1Char('\n'))) {
                tabs->addPage(caption);
            }
            return tabs;
        }
        case ControlKind::Tree:
            return new TreeBox(parent);
    }
    return nullptr;
}

QString textOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return memo->toPlainText();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    if (const auto* date = dynamic_cast<const DateBox*>(control)) {
        return isoDateText(date->value());
    }
    if (const auto* date = qobject_cast<const QDateEdit*>(control)) {
        return isoDateText(date->date());
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
        return radio->text();
    }
    return {};
}

void setTextOf(QWidget* control, const QString& text) {
    // A box shows the start of a text longer than itself.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(text);
        if (combo->lineEdit() != nullptr) {
            combo->lineEdit()->setCursorPosition(0);
        }
    } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
        const QDate value = parseDateText(text);
        if (value.isValid()) {
            date->setDate(value);
        }
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

}  // namespace

void Controls::add(const QString& name, QWidget* control) {
    if (!name.isEmpty()) {
        controls_.insert(name, control);
    }
}

QWidget* Controls::lookup(const QString& name) const {
    return controls_.value(name).data();
}

QString Controls::text(const QString& name) const {
    return textOf(lookup(name));
}

void Controls::setText(const QString& name, const QString& text) const {
    setTextOf(lookup(name), text);
}

Controls buildControls(QWidget* window, const QList<ControlSpec>& controls,
                       const QString& buttonFaces) {
    fitWhenShown(window);
    Controls built;
    for (const ControlSpec& spec : controls) {
        QWidget* parent = window;
        if (!spec.parent.isEmpty()) {
            if (QWidget* group = built.find(spec.parent)) {
                parent = group;
            } else if (auto* existing = window->findChild<QWidget*>(spec.parent)) {
                parent = existing;
            }
        }
        QWidget* control = makeControl(spec, parent, buttonFaces);
        control->setObjectName(spec.name);
        control->setGeometry(spec.rect);
        built.add(spec.name, control);
    }
    return built;
}

void growWithWindow(QWidget* window, QWidget* list) {
    new GrowWithWindow(window, list);
}

QString controlText(const QWidget* window, const QString& name) {
    return textOf(window->findChild<QWidget*>(name));
}

void setControlText(QWidget* window, const QString& name, const QString& text) {
    setTextOf(window->findChild<QWidget*>(name), text);
}

}  // namespace hv::forms
