#include "modules/frame/period_window.h"

#include "modules/frame/main_window.h"

namespace hv::frame {

void 报表窗口_打开(主窗口& window) {
    window.通用_打印(window.模块().打印.templateName, window.全部记录查询());
}

}  // namespace hv::frame
