#pragma once

// Whole texts in windows laid out at fixed places and sizes. The layouts
// were drawn for a 9-point system font (12 pixels a Chinese character); the
// program font gives them that, and a window built from control specs is
// fitted once, when it is first shown, by the kind of each control and never
// by the values it shows: captions and lists are as wide as their texts, a
// date box holds a whole date, a box named for a kind of value (an amount, a
// telephone …) its longest value, a grid all its columns; other boxes keep
// their width.
//
// The fit is one rule. The window, each group and each tab page is read
// once from where its controls were drawn: controls whose heights overlap
// stand side by side; left edges drawn within 2 pixels of each other are one
// column, and so are the right edges of groups and lists stacked one above
// the other. A control takes the width of its kind through the free room
// drawn right of it first, then left of it (never into its holder's margin),
// and moves what stands after it for the rest; a label drawn for several
// lines takes only free room and wraps, growing down. Then every edge along
// x stands as far left as these least distances allow, all solved together
// (edge_system.h):
// - a control is its width wide, and columns stay as far apart as drawn, so
//   what stands right of a column that moved moves with it;
// - side by side, a caption keeps 2 pixels from its box and other controls
//   one character of the font (12 pixels);
// - a control drawn across the whole width of what stands above or below it
//   reaches as far beyond it as drawn;
// - a group keeps as much room right of its controls as left, and a window
//   or page as much too, up to what it was drawn with; a list, a box of
//   several lines or a group drawn within 12 pixels of its group's edge,
//   with nothing right of it, keeps that margin;
// - buttons drawn at one x in stacked groups stay at one x.
// What cannot hold (distances round in a circle, a control held narrower
// than its width, one outside a window that cannot grow) is answered.

#include <QDate>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "runtime/core/export.h"

class QComboBox;
class QWidget;

namespace hv::forms {

// The font of every window: Noto Sans CJK SC at 12 pixels.
HV_API QFont programFont();
// Makes it the application's font (before any window is made).
HV_API void useProgramFont();

// The size a control needs to show its text whole, at its current width for
// a wrapping label; its own size when it has no text to measure (or is not
// a label, button, line edit, combo box or date box).
HV_API QSize sizeForText(const QWidget* control);

// The width of the widest item of a drop-down list, at its font.
HV_API int widestItem(const QComboBox* combo);
// The width a drop-down list needs to show its widest item whole.
HV_API int widthForItems(const QComboBox* combo);

// Runs `fit` whenever the items of `combo` change, for as long as it lives.
HV_API void whenItemsChange(QComboBox* combo, const std::function<void()>& fit);
// Keeps `combo` at least as wide as its widest item, whenever its items
// change: Qt's own dialogs fill their lists only as they are shown.
HV_API void keepWideForItems(QComboBox* combo);

// The width a line edit, combo box or date box needs to show `text` whole.
HV_API int widthForText(const QWidget* input, const QString& text);

// The day of the years 1900 to 2099 whose date text, as the program writes
// it ("2001年12月31日"), is widest in `font`; the program's other date
// forms ("2001-12-31", "2001/12/31") are narrower.
HV_API QDate widestDate(const QFont& font);
// The longest date the program writes in `input`: widestDate as
// "2001年12月31日", or in a date box's own format.
HV_API QString longestDateText(const QWidget* input);
// A box that holds a date: a date box, or a text box named after a date
// field (namesADate, dates.h).
HV_API bool holdsDate(const QWidget* input);

// The longest value a one-line box holds where its name tells the kind of
// value (编辑框_<field>): an amount of 12 digits and decimals, an account,
// cheque or ID number of 24 characters, a telephone number with area code
// and extension, the name of a bank or a person (six Chinese characters);
// "" for other boxes.
HV_API QString longestValueOfKind(const QWidget* input);

// A control whose text is cut: what it shows and what it would need.
struct TextOverflow {
    QString control;  // objectName, or the class and text of an unnamed one
    QString text;
    QSize size;
    QSize needed;
};

// Every label, button, line edit, combo box and date box below `window`
// (visible or not) whose text does not fit: wider than the control, or for
// a wrapping label taller.
HV_API QList<TextOverflow> textOverflows(const QWidget* window);

// Fits the controls below `window` to their kinds by the rule above, and
// answers what could not hold, with layoutFaults: none for a window whose
// controls can move and which can grow. buildControls has every window it
// builds fitted when it is first shown.
HV_API QStringList fitTexts(QWidget* window);
// What of a window's layout does not hold: a control standing outside its
// window, group or page, controls side by side closer than their gap.
HV_API QStringList layoutFaults(QWidget* window);

}  // namespace hv::forms
