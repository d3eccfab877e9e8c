/*
 * These are the steps a report takes before its preview. 报表_载入模板 loads a template from the 报表
 * folder under the program path and sets the database connection text and the title. 报表_填写系统信息
 * puts the church line built by 报表_教会信息 into the static box. 报表_教会信息 binds the caller's set to the
 * caller's connection, opens 系统信息表 whole and closes it again.
 */
#include "modules/common/report_setup.h"

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/report/report.h"

namespace hv::common {

void 报表_载入模板(report::Report& report, const QString& templateName, const QString& title) {
    report.loadFromFile(programPath(QStringLiteral("报表/") + templateName));
    report.setConnectionText(data::reportConnectionText(programFolder(), databasePassword()));
    report.setTitle(title);
}

QString 报表_教会信息(data::数据库连接& connection, data::记录集& records) {
    records.bind(connection);
    records.open(QStringLiteral("系统信息表"), data::OpenKind::Table);
    // The three values are read at the set's current row right after opening.
    const QString line = QStringLiteral("教会名称：") + records.text(QStringLiteral("教会名称")) +
                         QStringLiteral("  地址：") + records.text(QStringLiteral("教会地址")) +
                         QStringLiteral("  联系电话：") + records.text(QStringLiteral("联系电话"));
    records.close();
    return line;
}

void 报表_填写系统信息(report::Report& report, data::数据库连接& connection,
                       data::记录集& records) {
    report.setStaticBoxText(QStringLiteral("系统信息"), 报表_教会信息(connection, records));
}

}  // namespace hv::common
