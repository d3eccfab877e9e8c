// The main list by default: every record of the module table, by name.

#include "modules/frame/main_window.h"
#include "modules/frame/record_module.h"
#include "modules/kit/list_filling.h"

namespace hv::frame {

ListRows RecordModule::fillMainList(主窗口& window) const {
    return 通用_填充列表(window.数据库连接1(), window.记录集1(), tableName, data::OpenKind::Table,
                         window.超级列表框1(), mainList);
}

}  // namespace hv::frame
