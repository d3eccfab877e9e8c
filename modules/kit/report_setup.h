#pragma once

// What every report of every module does before its preview: its template,
// connection text and title, and the church line of its static box
// "系统信息"; and the preview through the module's one report object.

#include <QString>
#include <functional>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

class QWidget;

namespace hv::report {
class Report;
}

namespace hv::kit {

// Loads a template below 报表 into the report, with the report connection
// text of the program folder's database and the title.
void loadReportTemplate(report::Report& report, const QString& templateName, const QString& title);

// "教会名称：…  地址：…  联系电话：…" from the first row of 系统信息表, read on
// `records` bound to `connection`; the set is closed after.
QString churchInfo(data::数据库连接& connection, data::记录集& records);

// The church line into the report's static box "系统信息".
void fillSystemInfo(report::Report& report, data::数据库连接& connection, data::记录集& records);

// The module's one report object, kept while the library is loaded.
report::Report& moduleReport();

// Shows the print preview of a template (below 报表) over the rows of a
// query, titled with the owner's title, through the module's one report
// object; `initialize` runs as each generation starts (the static boxes).
void previewReport(QWidget& owner, const QString& templateName, const QString& query,
                   const std::function<void(report::Report&)>& initialize);

}  // namespace hv::kit
