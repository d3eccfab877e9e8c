// The search of the find window by default: every criterion a substring of
// its field.

#include "modules/frame/find_window.h"
#include "modules/frame/record_module.h"

namespace hv::frame {

BoundQuery RecordModule::findQuery(const 查找窗口& window) const {
    return likeQuery(tableName, findWindow.criteria, window.controls());
}

}  // namespace hv::frame
