#include "modules/frame/main_window.h"

#include <QCloseEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/find_window.h"
#include "modules/frame/period_window.h"
#include "modules/kit/export.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/report_setup.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/busy.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/image_list.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/report/report.h"

namespace hv::frame {

ModuleDefinition recordModuleDefinition(const QString& number, const RecordModule& module) {
    return {number, module.模块名称, [&module] { return new 主窗口(module); }};
}

主窗口::主窗口(const RecordModule& module, QWidget* parent)
    : QWidget(parent),
      module_(module),
      工具条_(new forms::ToolBar(this)),
      超级列表框1_(new forms::ReportList(this)),
      菜单_(new QMenu(this)) {
    setObjectName(QStringLiteral("窗口"));
    setWindowTitle(module.模块名称);
    setGeometry(50, 50, 800, 600);
    工具条_->setObjectName(QStringLiteral("工具条"));
    工具条_->setGeometry(5, 5, 800, 55);
    超级列表框1_->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1_->setGeometry(5, 61, 785, 505);
    菜单_->setObjectName(QStringLiteral("菜单"));
    for (const MenuItem& item : module.菜单) {
        菜单_->addAction(item.caption, this, [this, command = item.command] { run(command); });
    }
    connect(工具条_, &forms::ToolBar::buttonClicked, this, &主窗口::主窗口_工具条被单击);
    connect(超级列表框1_, &forms::ReportList::selectedRowChanged, this, [this](int row) {
        if (row >= 0) {
            主窗口_定位记录(row);
        }
    });
    connect(超级列表框1_, &forms::ReportList::rightClicked, this,
            [this](const QPoint& at) { 菜单_->popup(at); });
    // Rows found gone while the list shows them: filled again as 恢复显示 does.
    超级列表框1_->setRefill([this] { 主窗口_恢复显示(); });
    forms::growWithWindow(this, 超级列表框1_);
    // Once the window, its controls and what they leave to the event loop to
    // delete are gone, what they and the work done in them (reports,
    // exports, rows read) freed goes back to the system, not at the next
    // window that trims.
    connect(this, &QObject::destroyed,
            [] { QTimer::singleShot(0, [] { forms::通用_整理内存(); }); });

    // Created: toolbar, the list of every record, the trim.
    主窗口_初始化工具条();
    listedRows_ = module_.fillMainList(*this);
    module_.主窗口_创建完毕(*this);
    forms::通用_整理内存();
}

主窗口::~主窗口() {
    主窗口_将被销毁();
}

void 主窗口::主窗口_初始化工具条() {
    工具条_->setImageList(
        forms::ImageList::fromFile(programPath(QStringLiteral("style/大图片组.eil"))));
    for (const ToolItem& item : module_.工具条) {
        工具条_->addButton(item.caption, item.image);
    }
}

void 主窗口::主窗口_工具条被单击(int index) {
    if (index >= 0 && index < module_.工具条.size()) {
        run(module_.工具条[index].command);
    }
}

void 主窗口::run(Command command) {
    switch (command) {
        case Command::Add:
            return 主窗口_增加数据();
        case Command::Modify:
            return 主窗口_修改数据();
        case Command::Delete:
            return 主窗口_删除数据();
        case Command::Find:
            return 主窗口_查找数据();
        case Command::Zoom:
            return 主窗口_缩放显示();
        case Command::Restore:
            return 主窗口_恢复显示();
        case Command::Print:
            return 主窗口_打印报表();
        case Command::Export:
            return 主窗口_导出数据();
        case Command::Exit:
            return 主窗口_退出();
    }
}

void 主窗口::connectRecords() {
    数据库连接1_.open(databasePath(), databasePassword());
    记录集1_.bind(数据库连接1_);
}

kit::ListedRecord 主窗口::standOnListedRecord(int row, QString* why) {
    if (listedRows_.ofTable(module_.tableName) == nullptr) {
        主窗口_定位记录(row);
        return 记录集1_.hasRecord() ? kit::ListedRecord::Shown : kit::ListedRecord::Changed;
    }
    return listedRows_.standOn(row, 记录集1_, why);
}

void 主窗口::sayNotListed(kit::ListedRecord found, const QString& why) {
    kit::sayNotShown(found, why);
    if (found == kit::ListedRecord::Changed) {
        主窗口_恢复显示();  // a read that failed is not tried again at once
    }
}

void 主窗口::主窗口_定位记录(int row) {
    connectRecords();
    // The list's own rows: no rowid is read again, whatever its length.
    const data::记录集* shown = listedRows_.ofTable(module_.tableName);
    if (shown == nullptr || !记录集1_.openRows(*shown)) {
        记录集1_.open(module_.tableName, data::OpenKind::Table);
    }
    记录集1_.move(row);
}

void 主窗口::主窗口_增加数据() {
    const forms::BusyScope busy(this);
    增改窗口 window(*this, EditMode::Add);
    forms::runModal(window);
}

void 主窗口::主窗口_修改数据() {
    const int row = 超级列表框1_->selectedRow();
    if (row < 0) {
        forms::messageBox(messages::kSelectToModify, forms::MessageIcon::Stop);
        return;
    }
    // Stand on the selected record again: an earlier window may have left
    // the record set closed or elsewhere, and another may have changed it.
    const forms::BusyScope busy(this);
    connectRecords();
    QString why;
    if (const kit::ListedRecord found = standOnListedRecord(row, &why);
        found != kit::ListedRecord::Shown) {
        return sayNotListed(found, why);
    }
    增改窗口 window(*this, EditMode::Modify);
    forms::runModal(window);
}

void 主窗口::主窗口_删除数据() {
    if (forms::messageBox(messages::kDeleteQuestion, forms::MessageIcon::None,
                          forms::MessageButtons::YesNo,
                          messages::kDeleteTitle) != forms::MessageAnswer::Yes) {
        return;
    }
    const int row = 超级列表框1_->selectedRow();
    if (row < 0) {
        return;
    }
    connectRecords();
    // The set the hooks saw is closed once the delete is done or refused.
    const auto closeRecords = qScopeGuard([this] { 记录集1_.close(); });
    // The record and what the module writes beside it go together, and the
    // record is the one shown until they are written: its check reads it
    // inside the transaction.
    data::Transaction transaction(数据库连接1_);
    QString why;
    if (const kit::ListedRecord found = standOnListedRecord(row, &why);
        found != kit::ListedRecord::Shown) {
        transaction.rollback();  // no box while the file is held
        return sayNotListed(found, why);
    }
    const HookResult before = module_.beforeDelete(*this, 记录集1_);
    if (!before.isOk()) {
        transaction.rollback();
        sayRefusal(QStringLiteral("删除之前"), before, 数据库连接1_);
        return;
    }
    const QHash<QString, QString> deleted = recordTexts(记录集1_);
    if (!记录集1_.remove()) {
        // Gone meanwhile (another window deleted it) or refused by the database.
        logFailure(QStringLiteral("删除"), 记录集1_);
        transaction.rollback();
        forms::messageBox(messages::failedOn(messages::kDeleteFailed, 数据库连接1_),
                          forms::MessageIcon::Stop);
        return;
    }
    const HookResult after = module_.afterDelete(*this, deleted);
    if (!after.isOk()) {
        transaction.rollback();
        sayRefusal(QStringLiteral("删除之后"), after, 数据库连接1_);
        return;
    }
    if (!transaction.commit()) {
        logFailure(QStringLiteral("删除"), 数据库连接1_);
        forms::messageBox(messages::failedOn(messages::kDeleteFailed, 数据库连接1_),
                          forms::MessageIcon::Stop);
        return;
    }
    记录集1_.update();
    forms::messageBox(messages::kDeleted, module_.deletedIcon);
    记录集1_.first();
    主窗口_恢复显示();
}

void 主窗口::主窗口_查找数据() {
    const forms::BusyScope busy(this);
    if (!module_.hasFindWindow) {
        return;
    }
    查找窗口 window(*this);
    forms::runModal(window);
}

void 主窗口::主窗口_缩放显示() {
    超级列表框1_->autoSizeColumns();
}

void 主窗口::主窗口_恢复显示() {
    超级列表框1_->keepingPlace([this] { listedRows_ = module_.fillMainList(*this); });
}

void 主窗口::主窗口_打印报表() {
    switch (module_.printing.mode) {
        case PrintMode::None:
            return;
        case PrintMode::PhotoChoice:
            return 通用_打印报表(
                forms::messageBox(QStringLiteral("请问：生成的报表是否要带照片？"),
                                  forms::MessageIcon::None, forms::MessageButtons::YesNo,
                                  QStringLiteral("提示")) == forms::MessageAnswer::Yes);
        case PrintMode::Single:
            return 通用_打印单一报表();
        case PrintMode::Period:
            return 主窗口_打开报表窗口();
    }
}

void 主窗口::通用_打印报表(bool withPhotos) {
    const PrintValues& print = module_.printing;
    printReport(withPhotos ? print.photoTemplate : print.templateName, allRecordsQuery());
}

void 主窗口::通用_打印单一报表() {
    printReport(module_.printing.templateName, allRecordsQuery());
}

QString 主窗口::allRecordsQuery() const {
    return QStringLiteral("select * from ") + module_.tableName + QStringLiteral(" ");
}

void 主窗口::主窗口_打开报表窗口() {
    openPeriodReportWindow(*this);
}

// The rows of the query, in the order it gives, through the module's one
// report object.
void 主窗口::printReport(const QString& templateName, const QString& query) {
    kit::previewReport(*this, templateName, query,
                       [this](report::Report& started) { 报表_初始化表头(started); });
}

void 主窗口::报表_初始化表头(report::Report& report) {
    kit::fillSystemInfo(report, 数据库连接1_, 记录集1_);
    forms::processPendingEvents();
}

void 主窗口::主窗口_导出数据() {
    const QString workbook = forms::chooseFileToSave(this, kit::kExcelFilter);
    if (workbook.isEmpty()) {
        return;
    }
    kit::导出_数据表到Excel(数据库连接1_, databasePath(), databasePassword(), module_.tableName,
                            workbook);
}

void 主窗口::主窗口_退出() {
    数据库连接1_.close();
    记录集1_.close();
    close();
}

void 主窗口::主窗口_将被销毁() {
    数据库连接1_.close();
    记录集1_.close();
    超级列表框1_->clearRows();
    listedRows_ = {};
}

void 主窗口::closeEvent(QCloseEvent* event) {
    主窗口_将被销毁();
    QWidget::closeEvent(event);
}

}  // namespace hv::frame
