/*
 * Turns declarative Input descriptions into control specs for a window. gridInputs places a grid's
 * narrow inputs row by row on its columns and stacks its wide inputs below them. gridControls
 * wraps each grid's controls in a group box grown to hold them. inputRows lays out plain rows from
 * left to right. The remaining functions flatten inputs and derive field bindings, pickers and
 * control lists, all naming controls through controlName so that they match the specs the layouts
 * produce.
 */
#include "modules/frame/input_layout.h"

#include <algorithm>

namespace hv::frame {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

// Height of every label on a grid, above a wide box or beside a narrow one.
constexpr int kLabelHeight = 16;
// Free pixels between a label and its box.
constexpr int kLabelGap = 2;
constexpr int kWideMargin = 10;
// Below a group's last box, inside its frame.
constexpr int kGroupBottom = 4;
constexpr int kRowLabelWidth = 60;
constexpr int kRowLabelHeight = 18;
constexpr int kRowGap = 10;
constexpr QSize kRowBox = {90, 20};

// About as wide as the label is drawn: a Chinese character 12, else 4.
int labelWidth(const QString& label) {
    int width = 0;
    for (const QChar c : label) {
        // Code points from 0x2E80 up count 12, others 4: "编    号：" gives 12 + 4·4 + 12 + 12 = 52.
        width += c.unicode() >= 0x2E80 ? 12 : 4;
    }
    return width;
}

QList<ControlSpec> gridInputs(const InputGrid& grid, InputWindow window) {
    QList<ControlSpec> controls;
    int narrow = 0;
    for (const Input& input : grid.inputs) {
        narrow += input.wide ? 0 : 1;
    }
    const int columns = static_cast<int>(grid.columns.size());
    // Wide boxes start below the last row of narrow ones, rounded up: 5 narrow inputs over 2
    // columns make (5+1)/2 = 3 rows, so with top 18 and pitch 24 the first wide label sits at 90.
    // grid.columns must not be empty, since its count divides here.
    int wideTop = grid.top + (narrow + columns - 1) / columns * grid.pitch;
    int place = 0;
    for (const Input& input : grid.inputs) {
        // Only an edit window turns a wide edit box into a multi-line memo; a find window keeps it
        // single-line.
        const ControlKind kind =
            input.wide && window == InputWindow::Edit && input.kind == ControlKind::Edit
                ? ControlKind::Memo
                : input.kind;
        QRect box;
        QRect label;
        if (input.wide) {
            const int width = grid.place.width() - 2 * kWideMargin;
            label = {kWideMargin, wideTop, width, kLabelHeight};
            // A memo is never shorter than kMemoHeight, whatever wideHeight says.
            const int height = kind == ControlKind::Memo ? std::max(grid.wideHeight, kMemoHeight)
                                                         : grid.wideHeight;
            box = {kWideMargin, wideTop + kLabelHeight + 4, width, height};
            // QRect::bottom() is y + height - 1, so the next wide label starts 4 pixels below this
            // box's last row.
            wideTop = box.bottom() + 4;
        } else {
            // place counts only narrow inputs, so wide ones leave no gap in the grid: place 3 over
            // 2 columns is column 1, row 1.
            const int column = place % columns;
            box = {grid.columns[column], grid.top + place / columns * grid.pitch, grid.box.width(),
                   grid.box.height()};
            const int labelY = box.y() + grid.labelDrop;
            if (grid.labelColumns.isEmpty()) {
                const int width = labelWidth(input.label);
                // With no label columns the label ends kLabelGap left of its box and is as wide as
                // labelWidth estimates.
                label = {box.x() - width - kLabelGap, labelY, width, kLabelHeight};
            } else {
                const int x = grid.labelColumns[column];
                label = {x, labelY, box.x() - x - kLabelGap, kLabelHeight};
            }
            ++place;
        }
        // Each input yields two specs, its label first and then its box, both inside the grid's
        // group.
        controls.append({ControlKind::Label, QString(), input.label, label, grid.name});
        controls.append({kind, controlName(input), input.items, box, grid.name});
    }
    return controls;
}

}  // namespace

Input textInput(const QString& field, const QString& label) {
    return {.field = field, .label = label};
}

Input choiceInput(const QString& field, const QString& label, const QList<PickerSource>& sources) {
    return {.field = field, .label = label, .kind = ControlKind::Combo, .sources = sources};
}

Input wideInput(const QString& field, const QString& label) {
    return {.field = field, .label = label, .wide = true};
}

PickerSource dictionaryOf(const QString& field) {
    return {.table = QStringLiteral("字典_") + field};
}

QString fieldLabel(const QString& field) {
    if (field.size() == 2) {
        // A two-character field name gets four spaces between its characters so it lines up with
        // longer labels.
        return field.left(1) + QStringLiteral("    ") + field.right(1) + QStringLiteral("：");
    }
    return field + QStringLiteral("：");
}

QString controlName(const Input& input) {
    if (!input.control.isEmpty()) {
        return input.control;
    }
    return (input.kind == ControlKind::Combo ? QStringLiteral("组合框_")
                                             : QStringLiteral("编辑框_")) +
           input.field;
}

QList<Input> inputsFor(const QStringList& fields, InputRule rule) {
    QList<Input> inputs;
    for (const QString& field : fields) {
        inputs.append(rule(field));
    }
    return inputs;
}

QList<ControlSpec> gridControls(const QList<InputGrid>& grids, InputWindow window) {
    QList<ControlSpec> controls;
    for (const InputGrid& grid : grids) {
        const QList<ControlSpec> inputs = gridInputs(grid, window);
        // The group holds its boxes, multi-line ones as tall as they are.
        QRect place = grid.place;
        for (const ControlSpec& input : inputs) {
            // The group only grows, never shrinks below grid.place, reaching kGroupBottom past the
            // lowest box.
            place.setHeight(std::max(place.height(), input.rect.bottom() + 1 + kGroupBottom));
        }
        controls.append({ControlKind::Group, grid.name, grid.title, place});
        controls += inputs;
    }
    return controls;
}

QList<ControlSpec> inputRows(const QString& group, int top, int pitch,
                             const QList<QList<Input>>& rows) {
    QList<ControlSpec> controls;
    int y = top;
    for (const QList<Input>& row : rows) {
        int x = kRowGap;
        for (const Input& input : row) {
            const QSize box = input.size.isEmpty() ? kRowBox : input.size;
            // The label starts 2 below the row's top and is 58 wide; the box starts 60 to the
            // right of x, so x = 10 with a 90-wide box moves the next input to 10 + 60 + 90 + 10 =
            // 170.
            controls.append({ControlKind::Label,
                             {},
                             input.label,
                             QRect(x, y + 2, kRowLabelWidth - kLabelGap, kRowLabelHeight),
                             group});
            controls.append({input.kind, controlName(input), input.items,
                             QRect(QPoint(x + kRowLabelWidth, y), box), group});
            x += kRowLabelWidth + box.width() + kRowGap;
        }
        y += pitch;
    }
    return controls;
}

QList<Input> inputsOf(const QList<InputGrid>& grids) {
    QList<Input> inputs;
    for (const InputGrid& grid : grids) {
        inputs += grid.inputs;
    }
    return inputs;
}

QList<Input> inputsOf(const QList<QList<Input>>& rows) {
    QList<Input> inputs;
    for (const QList<Input>& row : rows) {
        inputs += row;
    }
    return inputs;
}

QList<FieldBinding> bindingsOf(const QList<Input>& inputs) {
    QList<FieldBinding> bindings;
    for (const Input& input : inputs) {
        bindings.append({input.field, controlName(input)});
    }
    return bindings;
}

QList<Picker> pickersOf(const QList<Input>& inputs) {
    QList<Picker> pickers;
    for (const Input& input : inputs) {
        // Inputs without sources give no picker: typed combos and fixed items are filled
        // elsewhere.
        if (!input.sources.isEmpty()) {
            pickers.append({controlName(input), input.sources});
        }
    }
    return pickers;
}

QStringList controlsOf(const QList<FieldBinding>& bindings) {
    QStringList controls;
    for (const FieldBinding& binding : bindings) {
        controls << binding.control;
    }
    return controls;
}

QStringList controlsOf(const QList<Input>& inputs) {
    // Goes through bindingsOf so the names are the same controlName results that the bindings use.
    return controlsOf(bindingsOf(inputs));
}

}  // namespace hv::frame
