#pragma once

#include <QWidget>

#include "modules/frame/record_module.h"
#include "modules/kit/list_filling.h"
#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

class QMenu;

namespace hv::forms {
class ReportList;
class ToolBar;
}  // namespace hv::forms

namespace hv::report {
class Report;
}

namespace hv::frame {

// The main window of a record module: toolbar, the list of every record of
// the module table, and the list's popup menu. Its creation connects and
// fills the list.
class 主窗口 : public QWidget {
  public:
    explicit 主窗口(const RecordModule& module, QWidget* parent = nullptr);
    ~主窗口() override;

    const RecordModule& module() const { return module_; }
    data::数据库连接& 数据库连接1() { return 数据库连接1_; }
    data::记录集& 记录集1() { return 记录集1_; }
    forms::ReportList& 超级列表框1() { return *超级列表框1_; }
    forms::ToolBar& 工具条() { return *工具条_; }

    // What a toolbar button or popup item does, by its command.
    void run(Command command);
    void 主窗口_工具条被单击(int index);
    void 主窗口_定位记录(int row);
    void 主窗口_增加数据();
    void 主窗口_修改数据();
    void 主窗口_删除数据();
    void 主窗口_查找数据();
    void 主窗口_缩放显示();
    void 主窗口_恢复显示();
    // 打印, by the module's print mode.
    void 主窗口_打印报表();
    void 通用_打印报表(bool withPhotos);
    void 通用_打印单一报表();
    void 主窗口_打开报表窗口();
    // Every row of the module table, as the reports ask for them.
    QString allRecordsQuery() const;
    // Prints a template over the rows of a query, with the church line.
    void printReport(const QString& templateName, const QString& query);
    void 主窗口_导出数据();
    // The church line of every report, into the static box "系统信息".
    void 报表_初始化表头(report::Report& report);
    void 主窗口_退出();

  protected:
    void closeEvent(QCloseEvent* event) override;

    // Stands 记录集1 on the record the list shows in `row`, read again from
    // the file (ListRows::standOn), and answers what it found; says nothing.
    // 记录集1 must be connected (connectRecords).
    kit::ListedRecord standOnListedRecord(int row, QString* why);
    // Says why the record shown could not be acted on, and shows the table
    // as it is now when it changed.
    void sayNotListed(kit::ListedRecord found, const QString& why);
    void connectRecords();

  private:
    void 主窗口_初始化工具条();
    void 主窗口_将被销毁();

    const RecordModule& module_;
    forms::ToolBar* 工具条_;
    forms::ReportList* 超级列表框1_;
    QMenu* 菜单_;
    data::数据库连接 数据库连接1_;
    data::记录集 记录集1_;
    // The rows the list shows, which a row click stands on.
    ListRows listedRows_;
};

}  // namespace hv::frame
