/*
 * Maps the design's family-independent values onto ModuleValues: the list widths become columns,
 * with the listed ones shown as dates, and printing is Single with the design's template; the
 * toolbar and menu keep their standard items.
 */
#include "modules/frame/record_design.h"

namespace hv::frame {

ModuleValues designValues(const RecordDesign& design) {
    return {
        .模块名称 = design.name,
        .tableName = design.table,
        .mainList = kit::listColumns(design.listWidths, design.dateColumns),
        .deletedIcon = design.deleteIcon,
        .editWindow = {.addTitle = design.addTitle, .modifyTitle = design.modifyTitle},
        .findWindow = {.title = design.findTitle},
        .printing = {.mode = PrintMode::Single, .templateName = design.reportTemplate},
    };
}

}  // namespace hv::frame
