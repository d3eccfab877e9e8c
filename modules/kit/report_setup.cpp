/*
 * Prepares every report before its preview. loadReportTemplate sets the template, connection text
 * and title. churchInfo reads one row of 系统信息表 into a single line, which fillSystemInfo puts into
 * the static box. previewReport drives the shared object from moduleReport through load,
 * initialize handler, query and preview, in that order.
 */
#include "modules/kit/report_setup.h"

#include <QWidget>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/report/report.h"

namespace hv::kit {

void loadReportTemplate(report::Report& report, const QString& templateName, const QString& title) {
    report.loadFromFile(programPath(QStringLiteral("报表/") + templateName));
    report.setConnectionText(data::reportConnectionText(programFolder(), databasePassword()));
    report.setTitle(title);
}

QString churchInfo(data::数据库连接& connection, data::记录集& records) {
    // The set must be bound to the connection before open.
    records.bind(connection);
    records.open(QStringLiteral("系统信息表"), data::OpenKind::Table);
    const QString line = QStringLiteral("教会名称：") + records.text(QStringLiteral("教会名称")) +
                         QStringLiteral("  地址：") + records.text(QStringLiteral("教会地址")) +
                         QStringLiteral("  联系电话：") + records.text(QStringLiteral("联系电话"));
    // The set is closed so the caller can reuse it.
    records.close();
    return line;
}

void fillSystemInfo(report::Report& report, data::数据库连接& connection, data::记录集& records) {
    report.setStaticBoxText(QStringLiteral("系统信息"), churchInfo(connection, records));
}

report::Report& moduleReport() {
    // Built on the first call; every preview shares this one object.
    static report::Report report;
    return report;
}

void previewReport(QWidget& owner, const QString& templateName, const QString& query,
                   const std::function<void(report::Report&)>& initialize) {
    report::Report& report = moduleReport();
    kit::loadReportTemplate(report, templateName, owner.windowTitle());
    report.setInitializeHandler(initialize);
    report.setQuery(query);
    // Shown last, so the preview uses the template, handler and query set just before.
    report.showPreview(&owner);
}

}  // namespace hv::kit
