#pragma once

// Windows described as data: each control by kind, name, text and place.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "runtime/core/export.h"

namespace hv::forms {

enum class ControlKind {
    Label,
    Edit,
    Memo,  // a multi-line edit box: its text keeps its line breaks
    Password,
    Combo,
    Date,
    Picture,
    Button,
    Group,
    ReportList,
    ListBox,
    Grid,   // a Grid with one header row
    Radio,  // a radio button captioned with the text; exclusive among its siblings
    Tabs,   // text: the tab captions joined by "\n"; each page is named after its caption
    Tree,
};

struct ControlSpec {
    ControlKind kind;
    QString name;  // objectName; labels may go without
    QString text;  // caption, label text, or combo items joined by "\n"
    QRect rect;
    QString parent = QString();  // a group's name, or the window itself when empty
};

// The named controls of a window, as buildControls made them: looked up by
// name once, typed at the place of use.
class HV_API Controls {
  public:
    void add(const QString& name, QWidget* control);
    bool contains(const QString& name) const { return lookup(name) != nullptr; }

    // The control as a T, or null when there is none of that name and kind.
    template <class T = QWidget>
    T* find(const QString& name) const {
        return qobject_cast<T*>(lookup(name));
    }
    // A control the window cannot do without: a missing name or another
    // kind stops a debug build here; a release build gets null.
    template <class T = QWidget>
    T* get(const QString& name) const {
        T* control = find<T>(name);
        Q_ASSERT_X(control != nullptr, "Controls::get", qPrintable(name));
        return control;
    }

    // controlText and setControlText on the named control.
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& text) const;

  private:
    QWidget* lookup(const QString& name) const;

    QHash<QString, QPointer<QWidget>> controls_;
};

// Creates the controls as children of `window` (or of a group created
// before them) and returns the named ones. Edit and combo boxes are
// editable; picture buttons take the faces of style/按扭 of `buttonFaces`
// ("80X20"). When the window is first shown, its controls are fitted to
// their kinds (fitTexts, text_fit.h).
HV_API Controls buildControls(QWidget* window, const QList<ControlSpec>& controls,
                              const QString& buttonFaces = QStringLiteral("80X20"));

// A window's main list grows with the window: from the size the window
// first shows at, which stays its least, the list takes every pixel the
// window gains, and what stands right of the list or below it moves with
// its edge. A list under groups grows down only: the window keeps its width.
HV_API void growWithWindow(QWidget* window, QWidget* list);

// The text of a named edit box, multi-line box, combo box (its edit text),
// date box (YYYY-MM-DD), label or radio button (its caption); "" when there
// is none.
HV_API QString controlText(const QWidget* window, const QString& name);
// Sets that text; a combo box keeps its list and shows the text.
HV_API void setControlText(QWidget* window, const QString& name, const QString& text);

}  // namespace hv::forms
