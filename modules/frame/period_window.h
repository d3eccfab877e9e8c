#pragma once

namespace hv::frame {

class 主窗口;

// Where 打印 goes in a module whose print mode is PrintMode::Period: the
// period-report window "生成报表", modal over `window`, reporting the rows of
// the module table whose `PrintValues::dateField` lies in a chosen month,
// quarter or year (the bounds: modules/common/period.h) with the template
// `PrintValues::templateName`.
//
// The window is not built yet: until it is, this reports every row of the
// module table with that template.
void 报表窗口_打开(主窗口& window);

}  // namespace hv::frame
