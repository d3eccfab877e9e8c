#include "modules/frame/record_design.h"

namespace hv::frame {

ModuleValues designValues(const RecordDesign& design) {
    return {
        .模块名称 = design.name,
        .表名 = design.table,
        .主列表 = 列表列(design.listWidths, design.dateColumns),
        .删除成功图标 = design.deleteIcon,
        .增改 = {.addTitle = design.addTitle, .modifyTitle = design.modifyTitle},
        .查找 = {.title = design.findTitle},
        .打印 = {.mode = PrintMode::Single, .templateName = design.reportTemplate},
    };
}

}  // namespace hv::frame
