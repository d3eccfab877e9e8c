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
#include <deque>
#include <limits>
#include <map>
#include <numeric>

#include "runtime/forms/edge_system.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/picture_button.h"
#include "runtime/text/dates.h"

namespace hv::forms {
namespace {

constexpr int kLineEditMargin = 2;  // QLineEdit's own space left and right of its text
constexpr int kButtonPadding = 2;   // left and right of a button's caption
constexpr int kGroupFrame = 3;      // a group's frame, inside its rectangle
constexpr int kGap = 2;             // free pixels between a caption and its box
constexpr int kNearTheEdge = 12;    // a list or group this close to its group's edge is drawn to it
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

// A control as its holder drew it, and what the layout makes of it.
struct Placed {
    QWidget* control = nullptr;
    int left = 0;        // drawn, in its holder
    int right = 0;       // where it ends (a caption a gap before its box)
    int top = 0;         // drawn
    int bottom = 0;      // its last row of pixels
    int width = 0;       // what it takes
    int freeRoom = 0;    // drawn right of it, before it moves what stands there
    int grownRight = 0;  // of that room
    int grownLeft = 0;   // of the room drawn left of it
    int need = 0;        // what its kind asks
    bool wraps = false;  // a label drawn for several lines: it wraps rather than widens
    QList<int> rightOf;  // side by side with it: the nearest right of it along its height
    QList<int> leftOf;   // those it is nearest right of
    Edge start;
    Edge end;
};

// The window, a group or a tab page, and the controls it holds.
struct Holder {
    QWidget* widget = nullptr;
    Edge start;  // in the window
    Edge end;
    int drawnX = 0;    // in the window
    int width = 0;     // drawn
    int freeRoom = 0;  // drawn right of it, before it moves what stands there
    bool group = false;
    int margin = 0;  // left of its controls
    QList<Placed> placed;
    QList<QList<QWidget*>> stacks;  // groups stacked in a column, sharing their edges
};

// A caption drawn into its box ends a gap before it.
void clipCaptions(QList<Placed>& placed) {
    for (Placed& control : placed) {
        if (qobject_cast<const QLabel*>(control.control) == nullptr) {
            continue;
        }
        int limit = std::numeric_limits<int>::max();
        for (const int next : std::as_const(control.rightOf)) {
            limit = std::min(limit,
                             placed[next].left - gapBetween(control.control, placed[next].control));
        }
        if (limit < control.right && limit > control.left) {
            control.right = limit;
        }
    }
}

// A control drawn within the width of another (buttons on a tab box, a
// caption on a picture) stands on it, not beside it; the others are linked
// both ways.
void linkNeighbours(QList<Placed>& placed) {
    for (Placed& control : placed) {
        control.rightOf.removeIf([&](int next) {
            return placed[next].left < control.right && placed[next].right <= control.right;
        });
    }
    for (int i = 0; i < placed.size(); ++i) {
        for (const int next : std::as_const(placed[i].rightOf)) {
            placed[next].leftOf << i;
        }
    }
}

// A control as it stands now.
Placed placedAt(QWidget* control) {
    const QRect at = control->geometry();
    Placed placed;
    placed.control = control;
    placed.left = at.x();
    placed.right = at.x() + at.width();
    placed.top = at.y();
    placed.bottom = at.bottom();
    return placed;
}

bool overlapInHeight(const Placed& a, const Placed& b) {
    return a.top <= b.bottom && b.top <= a.bottom;
}

// Side by side: for each control, the nearest control right of it in each
// stretch of its height. One sweep from the right: a map of heights keeps,
// for every stretch, the control nearest right so far.
void findNeighbours(QList<Placed>& placed) {
    QList<int> order(placed.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&placed](int a, int b) { return placed[a].left > placed[b].left; });
    std::map<int, int> nearest = {{std::numeric_limits<int>::min(), -1}};
    for (qsizetype first = 0; first < order.size();) {
        qsizetype last = first;
        while (last < order.size() && placed[order[last]].left == placed[order[first]].left) {
            ++last;
        }
        // Controls drawn at one left edge are not side by side with each other.
        for (qsizetype k = first; k < last; ++k) {
            Placed& control = placed[order[k]];
            for (auto at = std::prev(nearest.upper_bound(control.top));
                 at != nearest.end() && at->first <= control.bottom; ++at) {
                if (at->second >= 0 && !control.rightOf.contains(at->second)) {
                    control.rightOf << at->second;
                }
            }
        }
        for (qsizetype k = first; k < last; ++k) {
            const Placed& control = placed[order[k]];
            const int below = std::prev(nearest.upper_bound(control.bottom + 1))->second;
            nearest.erase(nearest.lower_bound(control.top),
                          nearest.upper_bound(control.bottom + 1));
            nearest[control.top] = order[k];
            nearest[control.bottom + 1] = below;
        }
        first = last;
    }
}

// The room a group keeps left and right of its controls: as much right as
// left, and at least its frame.
int groupMargin(const Holder& holder) {
    return std::max(kGroupFrame, holder.margin);
}

// The room a holder keeps right of `control`: a group its margin; a window
// or a page as much as left of its controls, but no more than it was drawn
// with.
int endMargin(const Holder& holder, const Placed& control) {
    if (holder.group) {
        return groupMargin(holder);
    }
    return std::min(holder.margin, std::max(0, holder.width - control.right));
}

bool isLarge(const QWidget* control) {
    return qobject_cast<const QGroupBox*>(control) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(control) != nullptr ||
           qobject_cast<const QTabWidget*>(control) != nullptr;
}

// What each control of `holder` takes: its kind's width, reached first
// through the free room drawn right of it, then through that left of it
// (what its left neighbours did not take), then by moving what stands
// right of it. A caption drawn into its box ends a gap before it; a label
// drawn for several lines takes only free room, and wraps.
void sizeControls(Holder& holder) {
    QList<Placed>& placed = holder.placed;
    for (Placed& control : placed) {
        control.width = control.right - control.left;
        control.need = measured(control.control) ? widthForKind(control.control) : control.width;
        int room = std::numeric_limits<int>::max();
        for (const int next : std::as_const(control.rightOf)) {
            room = std::min(room, placed[next].left -
                                      gapBetween(control.control, placed[next].control) -
                                      control.right);
        }
        if (control.rightOf.isEmpty()) {
            room = holder.width - endMargin(holder, control) + holder.freeRoom - control.right;
        }
        control.freeRoom = std::max(0, room);
        control.grownRight = std::clamp(control.need - control.width, 0, control.freeRoom);
    }
    for (Placed& control : placed) {
        int limit = holder.group ? groupMargin(holder) : holder.margin;
        for (const int before : std::as_const(control.leftOf)) {
            const Placed& left = placed[before];
            limit = std::max(
                limit, left.right + left.grownRight + gapBetween(left.control, control.control));
        }
        const int missing = control.need - control.width - control.grownRight;
        control.grownLeft = std::clamp(control.left - limit, 0, std::max(0, missing));
        const auto* label = qobject_cast<const QLabel*>(control.control);
        if (label != nullptr &&
            control.bottom - control.top + 1 >= 2 * label->fontMetrics().lineSpacing()) {
            control.wraps = true;
            control.width += control.grownRight + control.grownLeft;
        } else {
            control.width = std::max(control.need, control.width);
        }
    }
}

// The edges of `holder`'s controls and the least distances between them:
// - a column: left edges drawn within kSameEdge of each other are one, and
//   columns keep at least the distances they were drawn apart, so that what
//   stands right of a column that moved moves with it;
// - groups and lists stacked in a column, their right edges drawn within
//   kSameEdge of each other, share their right edge; in a group, such an
//   edge drawn within kNearTheEdge of the group's, with nothing right of it,
//   keeps that margin;
// - a control ends its width right of where it starts;
// - controls side by side keep their gap (gapBetween);
// - a control that reaches across the whole width of another, above or
//   below it, reaches across it still, as far beyond it as it was drawn;
// - the holder ends its margin right of every control.
void addEdges(Holder& holder, EdgeSystem& edges) {
    QList<Placed>& placed = holder.placed;
    QList<int> byLeft(placed.size());
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(),
              [&placed](int a, int b) { return placed[a].left < placed[b].left; });
    Edge previous;
    int previousX = 0;
    for (qsizetype first = 0; first < byLeft.size();) {
        qsizetype last = first;
        int x = placed[byLeft[first]].left;
        while (last < byLeft.size() &&
               placed[byLeft[last]].left - placed[byLeft[first]].left <= kSameEdge) {
            x = placed[byLeft[last]].left;
            ++last;
        }
        const Edge column = edges.add(holder.drawnX + x, describe(placed[byLeft[first]].control));
        if (first == 0) {
            edges.atLeast(column, holder.start, x);
        } else {
            edges.atLeast(column, previous, x - previousX);
        }
        for (qsizetype k = first; k < last; ++k) {
            placed[byLeft[k]].start = column.shifted(-placed[byLeft[k]].grownLeft);
        }
        previous = column;
        previousX = x;
        first = last;
    }

    QList<int> large;
    for (int i = 0; i < placed.size(); ++i) {
        if (isLarge(placed[i].control)) {
            large << i;
        } else {
            placed[i].end = edges.add(holder.drawnX + placed[i].right, describe(placed[i].control));
        }
    }
    std::sort(large.begin(), large.end(),
              [&placed](int a, int b) { return placed[a].right < placed[b].right; });
    for (qsizetype first = 0; first < large.size();) {
        qsizetype last = first;
        int x = placed[large[first]].right;
        bool nothingRight = true;
        QList<QWidget*> groups;
        while (last < large.size() &&
               placed[large[last]].right - placed[large[first]].right <= kSameEdge) {
            const Placed& control = placed[large[last]];
            x = control.right;
            nothingRight = nothingRight && control.rightOf.isEmpty();
            if (qobject_cast<QGroupBox*>(control.control) != nullptr) {
                groups << control.control;
            }
            ++last;
        }
        const Edge end = edges.add(holder.drawnX + x, describe(placed[large[first]].control));
        for (qsizetype k = first; k < last; ++k) {
            placed[large[k]].end = end;
        }
        const int margin = holder.width - x;
        if (holder.group && nothingRight && margin <= kNearTheEdge) {
            edges.unite(end, holder.end.shifted(-std::max(margin, groupMargin(holder))));
        }
        if (groups.size() > 1) {
            holder.stacks << groups;
        }
        first = last;
    }

    for (Placed& control : placed) {
        edges.atLeast(control.end, control.start, control.width);
        edges.atLeast(holder.end, control.end, endMargin(holder, control));
        for (const int next : std::as_const(control.rightOf)) {
            edges.atLeast(placed[next].start, control.end,
                          gapBetween(control.control, placed[next].control));
        }
    }

    // Reaching across: of what stands within a control's width above or below
    // it, what ends a row there.
    for (const Placed& across : placed) {
        const auto from =
            std::upper_bound(byLeft.cbegin(), byLeft.cend(), across.left + kSameEdge,
                             [&placed](int x, int index) { return x < placed[index].left; });
        for (auto at = from; at != byLeft.cend() && placed[*at].left < across.right; ++at) {
            const Placed& under = placed[*at];
            const bool endsARow =
                std::none_of(under.rightOf.cbegin(), under.rightOf.cend(), [&](int next) {
                    return placed[next].left < across.right &&
                           placed[next].right <= across.right + kSameEdge;
                });
            if (overlapInHeight(across, under) || under.right > across.right + kSameEdge ||
                !endsARow) {
                continue;
            }
            edges.atLeast(across.end, under.start, across.right - under.left);
            edges.atLeast(across.end, under.end, 0);
        }
    }
}

// Buttons drawn at one x in groups stacked in a column stand at one x.
void lineUpButtons(const QList<QWidget*>& stack,
                   const QHash<const QWidget*, const Holder*>& holders, EdgeSystem& edges) {
    QList<std::pair<int, const Placed*>> buttons;  // with the x drawn in the window
    for (const QWidget* group : stack) {
        const Holder* holder = holders.value(group);
        for (const Placed& control : holder->placed) {
            if (qobject_cast<const QPushButton*>(control.control) != nullptr ||
                qobject_cast<const PictureButton*>(control.control) != nullptr) {
                buttons.append({holder->drawnX + control.left, &control});
            }
        }
    }
    std::sort(buttons.begin(), buttons.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype first = 0; first < buttons.size();) {
        qsizetype last = first + 1;
        QList<const QWidget*> groups = {buttons[first].second->control->parentWidget()};
        while (last < buttons.size() && buttons[last].first - buttons[first].first <= kSameEdge) {
            const Placed* button = buttons[last].second;
            if (!groups.contains(button->control->parentWidget())) {
                groups << button->control->parentWidget();
                edges.unite(buttons[first].second->start, button->start);
            }
            ++last;
        }
        first = last;
    }
}

// Grows `control` by up to `extra` pixels down, into free room above what
// stands under it, growing the group it sits in where the group's edge is in
// the way; answers how much it grew.
int growDown(QWidget* control, int extra) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || extra <= 0) {
        return 0;
    }
    const QRect own = control->geometry();
    const int end = own.y() + own.height();
    int limit = std::numeric_limits<int>::max();
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (sibling == nullptr || sibling == control || sibling->isWindow()) {
            continue;
        }
        const QRect other = sibling->geometry();
        if (other.left() <= own.right() && other.right() >= own.left() && other.top() > own.top()) {
            limit = std::min(limit, other.top() - kGap);
        }
    }
    const bool group = qobject_cast<const QGroupBox*>(parent) != nullptr;
    int edge = group ? parent->height() - kGroupFrame : parent->height();
    if (end + extra > edge && limit > edge && group) {
        edge += growDown(parent, std::min(end + extra, limit) - edge);
    }
    const int grown = std::clamp(std::min({end + extra, limit, edge}) - end, 0, extra);
    if (grown > 0) {
        control->resize(own.width(), own.height() + grown);
    }
    return grown;
}

// Places what the edges solved: every control in its holder, the window's
// width; labels that wrap grow down. Answers what could not be placed.
QStringList place(QWidget* window, const std::deque<Holder>& holders, const EdgeSystem& edges) {
    QStringList faults;
    const Holder& outermost = holders.front();
    window->resize(edges.at(outermost.end) - edges.at(outermost.start), window->height());
    for (const Holder& holder : holders) {
        const int origin = edges.at(holder.start);
        for (const Placed& control : holder.placed) {
            const int start = edges.at(control.start);
            const int width = edges.at(control.end) - start;
            control.control->setGeometry(start - origin, control.top, width,
                                         control.bottom - control.top + 1);
            if (control.control->width() < width) {
                faults << QStringLiteral("%1 cannot be %2 pixels wide")
                              .arg(describe(control.control))
                              .arg(width);
            }
        }
    }
    for (const Holder& holder : holders) {
        for (const Placed& control : holder.placed) {
            auto* label = qobject_cast<QLabel*>(control.control);
            if (control.wraps && control.need > label->width()) {
                label->setWordWrap(true);
                growDown(label, sizeForText(label).height() - label->height());
            }
        }
    }
    return faults;
}

// Reads a holder's controls as they were drawn: what stands side by side,
// and what each takes.
void readHolder(Holder& holder) {
    for (QWidget* control : placedIn(holder.widget)) {
        holder.placed.append(placedAt(control));
    }
    if (holder.placed.isEmpty()) {
        return;
    }
    holder.margin = std::numeric_limits<int>::max();
    for (const Placed& control : std::as_const(holder.placed)) {
        holder.margin = std::min(holder.margin, control.left);
    }
    findNeighbours(holder.placed);
    clipCaptions(holder.placed);
    linkNeighbours(holder.placed);
    sizeControls(holder);
}

// The groups and tab pages `holder` holds, their edges those of their place.
void addInnerHolders(const Holder& holder, std::deque<Holder>& holders) {
    const auto add = [&](QWidget* widget, const Placed& place, int x, int tail) {
        Holder& inner = holders.emplace_back();
        inner.widget = widget;
        inner.start = place.start.shifted(x);
        inner.end = place.end.shifted(-tail);
        inner.drawnX = holder.drawnX + place.left + x;
        inner.width = place.right - place.left - x - tail;
        inner.freeRoom = place.freeRoom;
        inner.group = qobject_cast<QGroupBox*>(widget) != nullptr;
    };
    for (const Placed& control : holder.placed) {
        if (qobject_cast<QGroupBox*>(control.control) != nullptr) {
            add(control.control, control, 0, 0);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(control.control)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                const int x = page->mapTo(tabs, QPoint(0, 0)).x();
                add(page, control, x, tabs->width() - x - page->width());
            }
        }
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
    EdgeSystem edges;
    std::deque<Holder> holders;
    Holder& outermost = holders.emplace_back();
    outermost.widget = window;
    outermost.width = window->width();
    outermost.start = edges.add(0, describe(window));
    outermost.end = edges.add(window->width(), describe(window));
    edges.atLeast(outermost.start, 0);
    edges.atLeast(outermost.end, outermost.start, window->width());
    // The outermost holders first: a group's edges are known before its
    // controls are read.
    for (std::size_t next = 0; next < holders.size(); ++next) {
        Holder& holder = holders[next];
        readHolder(holder);
        addEdges(holder, edges);
        addInnerHolders(holder, holders);
    }
    QHash<const QWidget*, const Holder*> byWidget;
    for (const Holder& holder : holders) {
        byWidget.insert(holder.widget, &holder);
    }
    for (const Holder& holder : holders) {
        for (const QList<QWidget*>& stack : holder.stacks) {
            lineUpButtons(stack, byWidget, edges);
        }
    }
    QStringList faults = edges.solve();
    faults += place(window, holders, edges);
    // Smaller, a window would hide what it shows.
    window->setMinimumSize(window->size());
    return faults + layoutFaults(window);
}

QStringList layoutFaults(QWidget* window) {
    QStringList faults;
    for (const QWidget* holder : containers(window)) {
        const QRect inside = holder->rect();
        QList<Placed> placed;
        for (QWidget* control : placedIn(holder)) {
            const QRect at = control->geometry();
            if (!inside.contains(at)) {
                faults << QStringLiteral("%1 stands outside %2")
                              .arg(describe(control), describe(holder));
            }
            placed.append(placedAt(control));
        }
        findNeighbours(placed);
        linkNeighbours(placed);
        for (const Placed& control : std::as_const(placed)) {
            for (const int next : control.rightOf) {
                const Placed& right = placed[next];
                const int missing =
                    gapBetween(control.control, right.control) - (right.left - control.right);
                if (missing > 0) {
                    faults << QStringLiteral("%1 lacks %2 pixels of its gap to %3")
                                  .arg(describe(control.control))
                                  .arg(missing)
                                  .arg(describe(right.control));
                }
            }
        }
    }
    return faults;
}

}  // namespace hv::forms
