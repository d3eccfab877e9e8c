#pragma once

// The exports to Excel: a whole table, or the rows of a result list.

#include <QString>
#include <QTemporaryDir>

#include "runtime/data/connection.h"

class QWidget;

namespace hv::forms {
class ReportList;
class WorkProgress;
}  // namespace hv::forms

namespace hv::kit {

// The filter of the export file dialogs.
inline const QString kExcelFilter = QStringLiteral("EXCEL文件（*.xls）");

// Copies a whole table into a worksheet named after it, through a
// connection of its own; `connection` stays as it was. Number fields become
// number cells, date fields date cells. Tells the outcome.
void 导出_数据表到Excel(data::数据库连接& connection, const QString& databasePath,
                        const QString& password, const QString& table, const QString& workbook);

// Copies the rows and columns of a list into a worksheet ("Sheet1" unless a
// sheet text is used) through the scratch database db.tmp, every cell as
// text. True when the workbook was written; `cutCells` receives how many
// texts were too long for a cell and were cut.
// While it runs, `progress` shows how far it is and may stop it (false);
// `failure` says why the workbook could not be written, where known.
bool 导出_列表到Excel(const forms::ReportList& list, const QString& workbook,
                      const QString& sheet = QString(), bool useSheet = false,
                      int* cutCells = nullptr, forms::WorkProgress* progress = nullptr,
                      QString* failure = nullptr);

// The line a success message adds when texts were cut to fit their cells
// ("" when none were).
QString cutCellsNote(int cutCells);

// The list export's scratch database: db.tmp, written from the blank
// template, open to the user only (mode 600) in a fresh folder of the user's
// own (mode 700) in the temporary folder. Nothing already there is written
// into or followed. Removed with its folder when destroyed.
class TemporaryDatabase {
  public:
    TemporaryDatabase();
    bool isValid() const { return written_; }
    // Why it could not be made ("" when it was).
    const QString& error() const { return error_; }
    QString path() const { return folder_.filePath(QStringLiteral("db.tmp")); }

  private:
    QTemporaryDir folder_;
    bool written_ = false;
    QString error_;
};

// 导出结果: asks for a workbook ("EXCEL文件（*.xls）"), copies the list into
// it and, once its progress window is gone, says "导出成功！" (with the cut
// cells, if any) or "导出失败！" and why; nothing when no file is chosen.
void 查找窗口_导出结果(QWidget* owner, const forms::ReportList& list);

}  // namespace hv::kit
