#pragma once

// The exports to Excel: a whole table, or the rows of a result list.

#include <QString>

#include "runtime/data/connection.h"

class QWidget;

namespace hv::forms {
class ReportList;
}

namespace hv::frame {

// The filter of the export file dialogs.
inline const QString kExcelFilter = QStringLiteral("EXCEL文件（*.xls）");

// Copies a whole table into a worksheet named after it, through a
// connection of its own; `connection` stays as it was. Tells the outcome.
void 导出_数据表到Excel(data::数据库连接& connection, const QString& databasePath,
                        const QString& password, const QString& table, const QString& workbook);

// Copies the rows and columns of a list into a worksheet ("Sheet1" unless a
// sheet text is used) through the scratch database db.tmp. True when the
// workbook was written.
bool 导出_列表到Excel(const forms::ReportList& list, const QString& workbook,
                      const QString& sheet = QString(), bool useSheet = false);

// 导出结果: asks for a workbook ("EXCEL文件（*.xls）"), copies the list into
// it and says "导出成功！" or "导出失败！"; nothing when no file is chosen.
void 查找窗口_导出结果(QWidget* owner, const forms::ReportList& list);

// Where the list export keeps its scratch database.
QString 临时数据库路径();

}  // namespace hv::frame
