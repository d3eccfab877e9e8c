#include "runtime/forms/text_fit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "runtime/forms/grid.h"
#include "runtime/forms/picture_button.h"
#include "runtime/text/dates.h"

namespace hv::forms {
namespace {

constexpr int kLineEditMargin = 2;  // QLineEdit's own space left and right of its text
constexpr int kButtonPadding = 2;   // left and right of a button's caption
constexpr int kGroupFrame = 3;      // a group's frame, inside its rectangle
constexpr int kGap = 2;             // free pixels between a caption and its box
constexpr int kNearTheEdge = 12;    // a list this close to its group's edge is drawn to it
constexpr int kSameEdge = 2;        // edges drawn this close are meant as one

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
// it has this room (laid out at fractions of a pixel, and a pixel for the
// cursor).
int textNeed(const QLineEdit* edit, const QString& text) {
    const QFontMetricsF metrics(edit->font());
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1;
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

// A label's text as drawn: with a buddy, "&" marks its shortcut letter.
QString drawnText(const QLabel* label) {
    if (label->buddy() == nullptr) {
        return label->text();
    }
    QString text = label->text();
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

// The width a label needs to show its text without wrapping.
int oneLineWidth(const QLabel* label) {
    if (label->text().isEmpty() || isRichLabel(label)) {
        return label->width();
    }
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() +
                      std::max(0, label->indent());
    return widestLine(label->fontMetrics(), drawnText(label)) + frame;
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

// The width of the field a drop-down box shows its text in. Under a style
// sheet (the program's skin) that gives the box a border but no padding,
// the style beneath the sheet, a child of it, draws a list's item in its
// own narrower field; a box typed into shows its text in its line edit,
// placed by the sheet.
int itemFieldWidth(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const auto field = [&](const QStyle* style) {
        return style
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    };
    int width = field(combo->style());
    for (const QStyle* beneath :
         combo->style()->findChildren<const QStyle*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!combo->isEditable()) {
            width = std::min(width, field(beneath));
        }
    }
    return width;
}

// The width a drop-down box needs to show its text whole; a line edit's
// text takes a pixel more (textNeed).
int comboNeed(const QComboBox* combo) {
    return combo->width() - itemFieldWidth(combo) +
           combo->fontMetrics().horizontalAdvance(combo->currentText()) + 2 * kLineEditMargin +
           (combo->isEditable() ? 1 : 0);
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
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const Grid*>(control) != nullptr;
}

// The width a grid needs to show every column whole beside its scroll bar.
int allColumnsWidth(const Grid* grid) {
    int columns = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        columns += grid->columnWidth(column);
    }
    return columns + 2 * grid->frameWidth() +
           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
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

// The room a group keeps right of its controls: as much as left of them,
// and at least its frame; none in a window or a page.
int rightMargin(const QWidget* parent) {
    if (qobject_cast<const QGroupBox*>(parent) == nullptr) {
        return 0;
    }
    int left = parent->width();
    for (const QObject* object : parent->children()) {
        const auto* control = qobject_cast<const QWidget*>(object);
        if (control != nullptr && !control->isWindow() && !control->isHidden()) {
            left = std::min(left, control->x());
        }
    }
    return std::max(kGroupFrame, left);
}

// The inner edge of a parent, where a child's room ends.
int innerEnd(const QWidget* parent, Qt::Orientation direction) {
    if (direction == Qt::Horizontal) {
        return parent->width() - rightMargin(parent);
    }
    return qobject_cast<const QGroupBox*>(parent) != nullptr ? parent->height() - kGroupFrame
                                                             : parent->height();
}

// A box that takes what the user types or picks.
bool takesInput(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QComboBox*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
           qobject_cast<const QListWidget*>(control) != nullptr;
}

// The free room between two controls side by side: a caption stays close
// to its box; any other neighbours keep one character of the font apart.
int gapBetween(const QWidget* left, const QWidget* right) {
    if (qobject_cast<const QLabel*>(left) != nullptr && takesInput(right)) {
        return kGap;
    }
    return left->fontMetrics().horizontalAdvance(QChar(0x4E00));
}

// How far `control` may reach before a sibling beside it (right, keeping
// their gap) or under it (down) is in the way.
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
                limit = std::min(limit, other.left() - gapBetween(control, sibling));
            }
        } else if (other.left() <= own.right() && other.right() >= own.left() &&
                   other.top() > own.top()) {
            limit = std::min(limit, other.top() - kGap);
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
            limit = std::max(limit, other.x() + other.width() + gapBetween(sibling, control));
        }
    }
    const int grown = std::clamp(own.x() - limit, 0, extra);
    if (grown > 0) {
        control->setGeometry(own.adjusted(-grown, 0, 0, 0));
    }
    return grown;
}

// A label reaching the control after it on its row (its box) ends a gap
// before it.
void keepClearOfNext(QLabel* label) {
    if (label->parentWidget() == nullptr) {
        return;
    }
    const QRect own = label->geometry();
    const int limit = siblingLimit(label, Qt::Horizontal);
    if (limit < own.x() + own.width() && limit > own.x()) {
        label->resize(limit - own.x(), own.height());
    }
}

// The width a control's kind asks: a label's or a button's whole caption, a
// drop-down box's longest item (chosen or typed into); a box keeps the
// width it was given, however long a value it shows, but a date box holds
// the longest date and a box named for a kind of value its longest value.
int widthForKind(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text().isEmpty() ? label->width() : oneLineWidth(label);
    }
    if (holdsDate(control)) {
        return widthForText(control, longestDateText(control));
    }
    if (const auto* grid = qobject_cast<const Grid*>(control)) {
        return std::max(grid->width(), allColumnsWidth(grid));
    }
    const QString longest = isInnerEdit(control) ? QString() : longestValueOfKind(control);
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return std::max(widthForItems(combo), longest.isEmpty() ? 0 : widthForText(combo, longest));
    }
    if (qobject_cast<const QLineEdit*>(control) != nullptr || innerEdit(control) != nullptr) {
        return longest.isEmpty() ? control->width()
                                 : std::max(control->width(), widthForText(control, longest));
    }
    return shownText(control).isEmpty() ? control->width() : sizeForText(control).width();
}

// Widens `control` by `extra` pixels where no free room is left (or, not
// `widen`, opens that much room after it): what stands right of its left
// edge in its parent moves right, what reaches across its whole width
// widens (but what it is `alignedWith`), and the parent grows the same where
// its own edge is in the way (a window too), so rows and columns stay
// aligned.
void makeRoom(QWidget* control, int extra, bool widen = true,
              const QList<QWidget*>& alignedWith = {}) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || extra <= 0) {
        return;
    }
    const int edge = control->x() + control->width();
    int reach = 0;
    for (QObject* object : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (sibling == nullptr || sibling->isWindow()) {
            continue;
        }
        if (sibling != control && !alignedWith.contains(sibling) &&
            sibling->x() + sibling->width() > edge) {
            // Across the whole column it widens; begun inside it, it moves.
            if (sibling->x() <= control->x()) {
                sibling->resize(sibling->width() + extra, sibling->height());
            } else {
                sibling->move(sibling->x() + extra, sibling->y());
            }
        }
        reach = std::max(reach, sibling->x() + sibling->width());
    }
    if (widen) {
        control->resize(control->width() + extra, control->height());
        reach = std::max(reach, edge + extra);
    }
    const int more = reach + rightMargin(parent) - parent->width();
    if (more <= 0) {
        return;
    }
    if (parent->isWindow()) {
        parent->resize(parent->width() + more, parent->height());
    } else {
        makeRoom(parent, more);
    }
}

QString describe(const QWidget* control) {
    if (!control->objectName().isEmpty()) {
        return control->objectName();
    }
    return QString::fromLatin1(control->metaObject()->className());
}

// The window, its groups and its tab pages: what holds laid-out controls.
QList<QWidget*> containers(QWidget* window) {
    QList<QWidget*> found = {window};
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        found << group;
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            found << tabs->widget(i);
        }
    }
    return found;
}

// The controls a container holds, as its layout placed them.
QList<QWidget*> placedIn(const QWidget* container) {
    QList<QWidget*> placed;
    for (QObject* object : container->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (control != nullptr && !control->isWindow() && !control->isHidden() &&
            !isInnerEdit(control) && qobject_cast<QToolBar*>(control) == nullptr) {
            placed << control;
        }
    }
    return placed;
}

// The first control on the left of a pair side by side closer than
// gapBetween, and how many pixels their gap lacks.
std::pair<QWidget*, int> narrowestGap(const QWidget* container) {
    QWidget* narrowest = nullptr;
    int missing = 0;
    const QList<QWidget*> placed = placedIn(container);
    for (QWidget* left : placed) {
        const QRect own = left->geometry();
        for (const QWidget* right : placed) {
            const QRect other = right->geometry();
            if (other.left() <= own.right() || other.top() > own.bottom() ||
                other.bottom() < own.top()) {
                continue;
            }
            const int lacking = gapBetween(left, right) - (other.left() - own.right() - 1);
            if (lacking > 0 &&
                (narrowest == nullptr || own.right() < narrowest->geometry().right())) {
                narrowest = left;
                missing = lacking;
            }
        }
    }
    return {narrowest, missing};
}

// Opens the gap between controls side by side that are closer than
// gapBetween, the leftmost first, moving what stands right of them; stops
// where nothing can move (layoutFaults tells it).
void keepGaps(QWidget* container) {
    const auto places = [container] {
        QList<QRect> found;
        for (const QWidget* control : placedIn(container)) {
            found << control->geometry();
        }
        return found;
    };
    for (;;) {
        const auto [left, missing] = narrowestGap(container);
        if (left == nullptr) {
            return;
        }
        const QList<QRect> before = places();
        makeRoom(left, missing, false);
        if (places() == before) {
            return;
        }
    }
}

// A group keeps as much room right of its controls as left of them: one
// whose controls grew to its edge widens, making its room as makeRoom does.
void evenGroupMargins(QGroupBox* group) {
    int left = group->width();
    int right = 0;
    for (const QWidget* control : placedIn(group)) {
        left = std::min(left, control->x());
        right = std::max(right, control->x() + control->width());
    }
    if (right > 0) {
        makeRoom(group, left - (group->width() - right));
    }
}

// Buttons drawn at one x in groups stacked in a column stay at one x: each
// moves right to the furthest, where nothing stands right of it.
void lineUpButtons(const QList<QWidget*>& column, const QHash<const QWidget*, QRect>& drawn) {
    QList<std::pair<QWidget*, int>> buttons;  // with the x drawn in the column's holder
    for (QWidget* group : column) {
        for (QWidget* control : placedIn(group)) {
            if (qobject_cast<QPushButton*>(control) != nullptr && drawn.contains(control)) {
                buttons.append({control, drawn.value(group).x() + drawn.value(control).x()});
            }
        }
    }
    for (const auto& [button, drawnX] : buttons) {
        int target = button->parentWidget()->x() + button->x();
        for (const auto& [other, otherX] : buttons) {
            if (std::abs(otherX - drawnX) <= kSameEdge) {
                target = std::max(target, other->parentWidget()->x() + other->x());
            }
        }
        const int shift = target - button->parentWidget()->x() - button->x();
        if (shift > 0 &&
            siblingLimit(button, Qt::Horizontal) >
                innerEnd(button->parentWidget(), Qt::Horizontal) &&
            button->x() + button->width() + shift <=
                innerEnd(button->parentWidget(), Qt::Horizontal)) {
            button->move(button->x() + shift, button->y());
        }
    }
}

// Groups and lists stacked in a column, drawn with one right edge (or
// within kSameEdge of one), share their edges where one of them grew, and
// the buttons they hold line up.
void alignEdges(QWidget* container, const QHash<const QWidget*, QRect>& drawn) {
    QList<QWidget*> large;
    for (QWidget* control : placedIn(container)) {
        if (drawn.contains(control) && (qobject_cast<QGroupBox*>(control) != nullptr ||
                                        qobject_cast<QAbstractScrollArea*>(control) != nullptr ||
                                        qobject_cast<QTabWidget*>(control) != nullptr)) {
            large << control;
        }
    }
    std::sort(large.begin(), large.end(), [&drawn](const QWidget* a, const QWidget* b) {
        return drawn.value(a).right() < drawn.value(b).right();
    });
    QList<QList<QWidget*>> columns;  // by the right edge drawn
    for (QWidget* control : large) {
        if (columns.isEmpty() ||
            drawn.value(control).right() - drawn.value(columns.last().last()).right() > kSameEdge) {
            columns.append(QList<QWidget*>());
        }
        columns.last() << control;
    }
    for (const QList<QWidget*>& column : std::as_const(columns)) {
        int right = 0;
        int left = std::numeric_limits<int>::max();
        for (const QWidget* control : column) {
            right = std::max(right, control->geometry().right());
            left = std::min(left, control->x());
        }
        for (QWidget* control : column) {
            makeRoom(control, right - control->geometry().right(), true, column);
        }
        for (QWidget* control : column) {
            if (control->x() > left && control->x() - left <= kSameEdge) {
                control->setGeometry(control->geometry().adjusted(left - control->x(), 0, 0, 0));
            }
        }
        lineUpButtons(column, drawn);
    }
}

// A list drawn to the edge of its group keeps that margin when the group
// grew.
void keepInnerMargins(QWidget* window, const QHash<const QWidget*, QRect>& drawn) {
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        for (QWidget* control : placedIn(group)) {
            if (!drawn.contains(control) ||
                (qobject_cast<QAbstractScrollArea*>(control) == nullptr &&
                 qobject_cast<QTabWidget*>(control) == nullptr)) {
                continue;
            }
            const int margin = drawn.value(group).width() - drawn.value(control).right() - 1;
            const int now = group->width() - control->geometry().right() - 1;
            if (margin <= kNearTheEdge && now > margin) {
                control->resize(control->width() + now - margin, control->height());
            }
        }
    }
}

// A window that grew keeps its margins even: as much room right of its
// controls as left of them, and never less than it was drawn.
void evenMargins(QWidget* window, const QSize& drawn) {
    int left = window->width();
    int right = 0;
    for (const QWidget* control : placedIn(window)) {
        left = std::min(left, control->x());
        right = std::max(right, control->x() + control->width());
    }
    if (right > 0 && window->width() > drawn.width()) {
        window->resize(std::max(drawn.width(), right + left), window->height());
    }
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
        return {widthForText(edit, edit->displayText()), edit->height()};
    }
    if (const QLineEdit* inner = innerEdit(control)) {
        return {widthForText(control, inner->displayText()), control->height()};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return {comboNeed(combo), combo->height()};
    }
    return control->size();
}

int widestItem(const QComboBox* combo) {
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    }
    return widest;
}

int widthForItems(const QComboBox* combo) {
    return comboNeed(combo) - combo->fontMetrics().horizontalAdvance(combo->currentText()) +
           widestItem(combo);
}

void whenItemsChange(QComboBox* combo, const std::function<void()>& fit) {
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, fit);
}

void keepWideForItems(QComboBox* combo) {
    whenItemsChange(combo, [combo] {
        combo->setMinimumWidth(std::max(combo->minimumWidth(), widthForItems(combo)));
    });
}

int widthForText(const QWidget* input, const QString& text) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(input)) {
        return edit->width() + textNeed(edit, text) - textRoom(edit);
    }
    if (const QLineEdit* inner = innerEdit(input)) {
        return input->width() + textNeed(inner, text) - textRoom(inner);
    }
    return input->width();
}

QDate widestDate(const QFont& font) {
    // Measured once a font. Characters are laid out at fractions of a pixel,
    // so the widest year and the widest month and day, each measured alone,
    // need not make the widest date: every year and every day within a pixel
    // of the widest are measured together, as whole dates.
    static QHash<QString, QDate> found;
    if (const auto known = found.constFind(font.key()); known != found.constEnd()) {
        return *known;
    }
    const QFontMetricsF metrics(font);
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    constexpr int kFirstYear = 1900;
    constexpr int kLastYear = 2099;
    constexpr int kLeapYear = 2000;  // has every day of the year
    qreal widestYear = 0;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        widestYear = std::max(widestYear, width(QString::number(year)));
    }
    const auto monthAndDay = [&width](const QDate& day) { return width(年月日文本(day).mid(4)); };
    qreal widestDay = 0;
    for (QDate day(kLeapYear, 1, 1); day.year() == kLeapYear; day = day.addDays(1)) {
        widestDay = std::max(widestDay, monthAndDay(day));
    }
    QDate widest;
    qreal widestText = 0;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        if (width(QString::number(year)) < widestYear - 1) {
            continue;
        }
        for (QDate day(kLeapYear, 1, 1); day.year() == kLeapYear; day = day.addDays(1)) {
            const QDate date(year, day.month(), day.day());
            if (!date.isValid() || monthAndDay(day) < widestDay - 1) {
                continue;
            }
            if (const qreal text = width(年月日文本(date)); text > widestText) {
                widest = date;
                widestText = text;
            }
        }
    }
    found.insert(font.key(), widest);
    return widest;
}

QString longestDateText(const QWidget* input) {
    const QDate longest = widestDate(input->font());
    if (const auto* dateBox = qobject_cast<const QDateEdit*>(input)) {
        return longest.toString(dateBox->displayFormat());
    }
    return 年月日文本(longest);
}

bool holdsDate(const QWidget* input) {
    if (qobject_cast<const QDateEdit*>(input) != nullptr) {
        return true;
    }
    return (qobject_cast<const QLineEdit*>(input) != nullptr ||
            qobject_cast<const QComboBox*>(input) != nullptr) &&
           !isInnerEdit(input) && namesADate(input->objectName());
}

QString longestValueOfKind(const QWidget* input) {
    // The field a box is named after: 编辑框_存入金额, 组合框_存款银行.
    const QString field = input->objectName().section(QLatin1Char('_'), -1);
    if (field.isEmpty() || input->objectName() == field) {
        return {};
    }
    const auto any = [&field](std::initializer_list<const char16_t*> parts) {
        return std::any_of(parts.begin(), parts.end(),
                           [&field](const char16_t* part) { return field.contains(part); });
    };
    if (any({u"金额", u"利息", u"价格"})) {
        return QStringLiteral("123456789012.89");
    }
    if (any({u"帐号", u"账号", u"支票", u"身份证", u"证件号"})) {
        return QStringLiteral("ZP2001123100017123456789");
    }
    if (any({u"电话"})) {
        return QStringLiteral("0571-88886666-8012");
    }
    static const QStringList kNames = {QStringLiteral("银行"),     QStringLiteral("姓名"),
                                       QStringLiteral("组长"),     QStringLiteral("用户名"),
                                       QStringLiteral("管理员名"), QStringLiteral("人")};
    for (const QString& end : kNames) {
        if (field.endsWith(end)) {
            return QStringLiteral("中国工商银行");
        }
    }
    return {};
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

QStringList fitTexts(QWidget* window) {
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    const QSize drawnSize = window->size();
    QHash<const QWidget*, QRect> drawn;
    for (const QWidget* control : controls) {
        drawn.insert(control, control->geometry());
    }
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            keepClearOfNext(label);
        }
    }
    for (QWidget* control : controls) {
        if (!measured(control)) {
            continue;
        }
        const int width = widthForKind(control);
        if (width > control->width()) {
            grow(control, Qt::Horizontal, width - control->width());
        }
        if (width > control->width()) {
            growLeft(control, width - control->width());
        }
        auto* label = qobject_cast<QLabel*>(control);
        if (width <= control->width()) {
            continue;
        }
        if (label == nullptr || label->height() < 2 * label->fontMetrics().lineSpacing()) {
            makeRoom(control, width - control->width());
            continue;
        }
        // A label drawn for several lines wraps its text, and grows down.
        label->setWordWrap(true);
        grow(label, Qt::Vertical, sizeForText(label).height() - label->height());
    }
    // The innermost containers first: a group that widens makes its room
    // in what holds it.
    QList<QWidget*> holders = containers(window);
    std::reverse(holders.begin(), holders.end());
    for (QWidget* holder : holders) {
        keepGaps(holder);
        if (auto* group = qobject_cast<QGroupBox*>(holder)) {
            evenGroupMargins(group);
        }
    }
    for (QWidget* holder : holders) {
        alignEdges(holder, drawn);
    }
    keepInnerMargins(window, drawn);
    evenMargins(window, drawnSize);
    // Smaller, a window would hide what it shows.
    window->setMinimumSize(window->size());
    return layoutFaults(window);
}

QStringList layoutFaults(QWidget* window) {
    QStringList faults;
    for (const QWidget* holder : containers(window)) {
        const QRect inside = holder->rect();
        for (const QWidget* control : placedIn(holder)) {
            if (!inside.contains(control->geometry())) {
                faults << QStringLiteral("%1 stands outside %2")
                              .arg(describe(control), describe(holder));
            }
        }
        if (const auto [left, missing] = narrowestGap(holder); left != nullptr) {
            faults
                << QStringLiteral("%1 lacks %2 pixels of its gap").arg(describe(left)).arg(missing);
        }
    }
    return faults;
}

}  // namespace hv::forms
