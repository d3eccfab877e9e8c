#pragma once

// What every record module's definition says, whatever its family: the
// module, its table, its titles, its main list and its report. A family's
// values hold a `RecordDesign` beside only its own field lists and rules.

#include <QList>
#include <QString>

#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"

namespace hv::frame {

struct RecordDesign {
    QString number = {};  // the module's three digits
    QString name = {};    // main window and report title
    QString table = {};
    QString addTitle = {};
    QString modifyTitle = {};
    QString findTitle = {};
    QList<int> listWidths = {};   // the main list, one per field
    QList<int> dateColumns = {};  // fields shown as dates
    forms::MessageIcon deleteIcon = forms::MessageIcon::Question;
    QString reportTemplate = {};  // printed at once unless the family says otherwise
};

// The frame's values that the design gives; the family fills in the rest.
ModuleValues designValues(const RecordDesign& design);

// The definition of a library whose record module, of the kind `Module`, is
// made once from its family's values (`Module::Values`, which hold `design`).
template <class Module>
ModuleDefinition designedModule(const typename Module::Values& values) {
    static const Module module(values);
    return recordModuleDefinition(values.design.number, module);
}

}  // namespace hv::frame
