// The search of the find window by default: every criterion a substring of
// its field.

#include "modules/frame/find_window.h"
#include "modules/frame/record_module.h"

namespace hv::frame {

BoundQuery 记录模块::查询(const 查找窗口& window) const {
    return 模糊查询(表名, 查找.criteria, window.控件());
}

}  // namespace hv::frame
