#pragma once

// What every report of every module does before its preview: its template,
// connection text and title, and the church line of its static box
// "系统信息".

#include <QString>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace hv::report {
class Report;
}

namespace hv::common {

// Loads a template below 报表 into the report, with the report connection
// text of the program folder's database and the title.
void 报表_载入模板(report::Report& report, const QString& templateName, const QString& title);

// "教会名称：…  地址：…  联系电话：…" from the first row of 系统信息表, read on
// `records` bound to `connection`; the set is closed after.
QString 报表_教会信息(data::数据库连接& connection, data::记录集& records);

// The church line into the report's static box "系统信息".
void 报表_填写系统信息(report::Report& report, data::数据库连接& connection, data::记录集& records);

}  // namespace hv::common
