#pragma once

// The vocabulary of labelled inputs. An input names its field, its label and
// how it is offered; a layout places inputs in a group box, on a grid or in a
// row; the same inputs give a window its field bindings, its pickers and its
// required controls, so a window is described once.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/record_module.h"

namespace hv::frame {

// An input of a window: the field it holds and how it is offered.
struct Input {
    QString field = {};
    QString label = {};  // beside its box; above a wide box
    forms::ControlKind kind = forms::ControlKind::Edit;
    QString control = {};  // its name; empty: 组合框_<field> for a combo box, else 编辑框_<field>
    QString items = {};                // a combo box's fixed items, joined by "\n"
    QList<PickerSource> sources = {};  // a combo box's items from tables, in order
    bool wide = false;  // on a grid: a box across the group, below the rows, its label above
    QSize size = {};    // its box; empty: the layout's
};

// A typed text; a combo box offered the values of its sources (or none, to
// be typed); a wide box.
Input textInput(const QString& field, const QString& label);
Input choiceInput(const QString& field, const QString& label,
                  const QList<PickerSource>& sources = {});
Input wideInput(const QString& field, const QString& label);

// The entries of the dictionary of a field: 字典_<field>, position 0.
PickerSource dictionaryOf(const QString& field);

// The label a field gets by its name: two-character names spaced
// ("编    号："), others followed by "："。
QString fieldLabel(const QString& field);

// The name of the control that edits the input.
QString controlName(const Input& input);

// The inputs of `fields`, each as `rule` offers it.
using InputRule = Input (*)(const QString& field);
QList<Input> inputsFor(const QStringList& fields, InputRule rule);

// A group box and its inputs in order: the narrow ones on a grid, row by
// row, a box at each x of `columns`; the wide ones below them.
// The height of a multi-line box: three whole lines at the program font.
inline constexpr int kMemoHeight = 62;

struct InputGrid {
    QString name = QStringLiteral("分组框1");
    QString title = {};
    QRect place = {};
    QList<int> columns = {};
    // The x of each column's labels, each label reaching its box; empty:
    // each label ends 2 left of its box, about as wide as its text.
    QList<int> labelColumns = {};
    int top = 18;    // the first row
    int pitch = 24;  // between rows
    QSize box = {80, 18};
    int labelDrop = 2;  // a label's top below its box's
    int wideHeight = 30;
    QList<Input> inputs = {};
};

// Wide boxes hold several lines in an edit window, one in a find window.
enum class InputWindow { Edit, Find };

// The group boxes with their labels and inputs.
QList<forms::ControlSpec> gridControls(const QList<InputGrid>& grids, InputWindow window);

// Rows of labelled inputs inside `group`, the first at `top`, `pitch` between
// them; each row from the left: each label 60 wide, then its box (90x20
// unless the input says).
QList<forms::ControlSpec> inputRows(const QString& group, int top, int pitch,
                                    const QList<QList<Input>>& rows);

// The inputs of the grids, or of the rows, in order.
QList<Input> inputsOf(const QList<InputGrid>& grids);
QList<Input> inputsOf(const QList<QList<Input>>& rows);

// Bindings of the inputs' fields to their controls, in order.
QList<FieldBinding> bindingsOf(const QList<Input>& inputs);
// The pickers of the inputs that have sources, in order.
QList<Picker> pickersOf(const QList<Input>& inputs);
// The controls of the bindings, or of the inputs, in order.
QStringList controlsOf(const QList<FieldBinding>& bindings);
QStringList controlsOf(const QList<Input>& inputs);

}  // namespace hv::frame
