#pragma once

// Windows described as data: each control by kind, name, text and place.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "runtime/core/export.h"

class QWidget;

namespace hv::forms {

enum class ControlKind {
    Label,
    Edit,
    Password,
    Combo,
    Date,
    Picture,
    Button,
    Group,
    ReportList,
    ListBox,
    Tabs,  // text: the tab captions joined by "\n"; each page is named after its caption
    Tree
};

struct ControlSpec {
    ControlKind kind;
    QString name;  // objectName; labels may go without
    QString text;  // caption, label text, or combo items joined by "\n"
    QRect rect;
    QString parent = QString();  // a group's name, or the window itself when empty
};

// Creates the controls as children of `window` (or of a group created
// before them). Edit and combo boxes are editable; picture buttons take
// the faces of style/按扭 of `buttonFaces` ("80X20").
HV_API void buildControls(QWidget* window, const QList<ControlSpec>& controls,
                          const QString& buttonFaces = QStringLiteral("80X20"));

// The text of a named edit box, combo box (its edit text), date box
// (YYYY-MM-DD) or label; "" when there is none.
HV_API QString controlText(const QWidget* window, const QString& name);
// Sets that text; a combo box keeps its list and shows the text.
HV_API void setControlText(QWidget* window, const QString& name, const QString& text);

}  // namespace hv::forms
