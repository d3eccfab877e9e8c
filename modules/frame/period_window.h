#pragma once

namespace hv::frame {

class 主窗口;

// Where 打印 goes in a module whose print mode is PrintMode::Period: the
// period-report window "生成报表", modal over `window`. It reports the rows of
// the module table whose `PrintValues::dateField` lies in a chosen month,
// quarter or year (modules/kit/period.h), or every row, with the
// template `PrintValues::templateName`; the report's static box "副标题"
// names the period. Returns when the window is closed.
void openPeriodReportWindow(主窗口& window);

}  // namespace hv::frame
