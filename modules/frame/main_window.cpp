#include "modules/frame/main_window.h"

#include <QCloseEvent>
#include <QMenu>

#include "modules/frame/common.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/export.h"
#include "modules/frame/find_window.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/busy.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/image_list.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/report/report.h"

namespace hv::frame {
namespace {

struct ToolButton {
    const char* caption;
    int image;
};

// The nine buttons of a record module's toolbar, at positions 0 to 8.
constexpr ToolButton kToolButtons[] = {
    {"增加", 51},      {"修改", 52}, {"删除", 38},     {"查找", 14},  {"缩放显示", 98},
    {"恢复显示", 102}, {"打印", 3},  {"导出数据", 97}, {"退出", 207},
};

}  // namespace

report::Report& 模块报表() {
    static report::Report report;
    return report;
}

void 记录模块::填充主列表(主窗口& window) const {
    通用_填充列表(window.数据库连接1(), window.记录集1(), 表名, data::OpenKind::Table,
                  window.超级列表框1(), 主列宽, true);
}

主窗口::主窗口(const 记录模块& module, QWidget* parent)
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
    const QList<std::pair<const char*, void (主窗口::*)()>> menuItems = {
        {"增加数据", &主窗口::主窗口_增加数据}, {"修改数据", &主窗口::主窗口_修改数据},
        {"删除数据", &主窗口::主窗口_删除数据}, {"查找数据", &主窗口::主窗口_查找数据},
        {"缩放显示", &主窗口::主窗口_缩放显示}, {"恢复显示", &主窗口::主窗口_恢复显示},
        {"打印报表", &主窗口::主窗口_打印报表}, {"导出数据", &主窗口::主窗口_导出数据},
        {"退出", &主窗口::主窗口_退出},
    };
    for (const auto& [caption, handler] : menuItems) {
        菜单_->addAction(QString::fromUtf8(caption), this, handler);
    }
    connect(工具条_, &forms::ToolBar::buttonClicked, this, &主窗口::主窗口_工具条被单击);
    connect(超级列表框1_, &forms::ReportList::selectedRowChanged, this, [this](int row) {
        if (row >= 0) {
            主窗口_定位记录(row);
        }
    });
    connect(超级列表框1_, &forms::ReportList::rightClicked, this,
            [this](const QPoint& at) { 菜单_->popup(at); });

    // Created: toolbar, the list of every record, the trim.
    主窗口_初始化工具条();
    module_.填充主列表(*this);
    forms::通用_整理内存();
}

主窗口::~主窗口() {
    主窗口_将被销毁();
}

void 主窗口::主窗口_初始化工具条() {
    工具条_->setImageList(
        forms::ImageList::fromFile(programPath(QStringLiteral("style/大图片组.eil"))));
    for (const ToolButton& button : kToolButtons) {
        工具条_->addButton(QString::fromUtf8(button.caption), button.image);
    }
}

void 主窗口::主窗口_工具条被单击(int index) {
    // Each comparison reads the caption afresh, in this order.
    const QList<std::pair<const char*, void (主窗口::*)()>> handlers = {
        {"退出", &主窗口::主窗口_退出},         {"增加", &主窗口::主窗口_增加数据},
        {"修改", &主窗口::主窗口_修改数据},     {"删除", &主窗口::主窗口_删除数据},
        {"打印", &主窗口::主窗口_打印报表},     {"缩放显示", &主窗口::主窗口_缩放显示},
        {"恢复显示", &主窗口::主窗口_恢复显示}, {"导出数据", &主窗口::主窗口_导出数据},
        {"查找", &主窗口::主窗口_查找数据},
    };
    for (const auto& [caption, handler] : handlers) {
        if (工具条_->caption(index) == QString::fromUtf8(caption)) {
            (this->*handler)();
            return;
        }
    }
}

void 主窗口::主窗口_定位记录(int row) {
    数据库连接1_.open(数据库路径(), databasePassword());
    记录集1_.bind(数据库连接1_);
    记录集1_.open(module_.表名, data::OpenKind::Table);
    记录集1_.move(row);
}

void 主窗口::主窗口_增加数据() {
    const forms::BusyScope busy(this);
    编辑模式_ = 1;
    增改窗口 window(*this);
    forms::runModal(window);
}

void 主窗口::主窗口_修改数据() {
    const int row = 超级列表框1_->selectedRow();
    if (row < 0) {
        forms::messageBox(QStringLiteral("请选择要修改的数据！"), forms::MessageIcon::Stop);
        return;
    }
    // Stand on the selected record again: an earlier window may have left
    // the record set closed or elsewhere.
    const forms::BusyScope busy(this);
    主窗口_定位记录(row);
    编辑模式_ = 2;
    增改窗口 window(*this);
    forms::runModal(window);
}

void 主窗口::主窗口_删除数据() {
    if (forms::messageBox(QStringLiteral("你确定要删除这条记录吗？"), forms::MessageIcon::None,
                          forms::MessageButtons::YesNo,
                          QStringLiteral("删除提示")) != forms::MessageAnswer::Yes) {
        return;
    }
    const int row = 超级列表框1_->selectedRow();
    if (row < 0) {
        return;
    }
    主窗口_定位记录(row);
    if (!记录集1_.remove()) {
        return;
    }
    记录集1_.update();
    forms::messageBox(QStringLiteral("删除成功！"), module_.删除成功图标);
    记录集1_.first();
    超级列表框1_->clearRows();
    主窗口_恢复显示();
}

void 主窗口::主窗口_查找数据() {
    const forms::BusyScope busy(this);
    if (!module_.有查找窗口) {
        return;
    }
    查找窗口 window(*this);
    forms::runModal(window);
}

void 主窗口::主窗口_缩放显示() {
    超级列表框1_->autoSizeColumns();
}

void 主窗口::主窗口_恢复显示() {
    module_.填充主列表(*this);
}

void 主窗口::主窗口_打印报表() {
    if (module_.报表模板.size() == 2) {
        通用_打印报表(forms::messageBox(QStringLiteral("请问：生成的报表是否要带照片？"),
                                        forms::MessageIcon::None, forms::MessageButtons::YesNo,
                                        QStringLiteral("提示")) == forms::MessageAnswer::Yes);
    } else if (module_.报表模板.size() == 1) {
        通用_打印单一报表();
    }
}

void 主窗口::通用_打印报表(bool withPhotos) {
    printTemplate(module_.报表模板.value(withPhotos ? 0 : 1));
}

void 主窗口::通用_打印单一报表() {
    printTemplate(module_.报表模板.value(0));
}

// Every row of the module table, in stored order, through the module's one
// report object.
void 主窗口::printTemplate(const QString& name) {
    report::Report& report = 模块报表();
    report.loadFromFile(programPath(QStringLiteral("报表/") + name));
    report.setConnectionText(data::reportConnectionText(programFolder(), databasePassword()));
    report.setTitle(windowTitle());
    report.setInitializeHandler([this](report::Report& started) { 报表_初始化表头(started); });
    report.setQuery(QStringLiteral("select * from ") + module_.表名 + QStringLiteral(" "));
    report.showPreview(this);
}

void 主窗口::报表_初始化表头(report::Report& report) {
    记录集1_.bind(数据库连接1_);
    记录集1_.open(QStringLiteral("系统信息表"), data::OpenKind::Table);
    const QString line = QStringLiteral("教会名称：") + 记录集1_.text(QStringLiteral("教会名称")) +
                         QStringLiteral("  地址：") + 记录集1_.text(QStringLiteral("教会地址")) +
                         QStringLiteral("  联系电话：") + 记录集1_.text(QStringLiteral("联系电话"));
    记录集1_.close();
    report.setStaticBoxText(QStringLiteral("系统信息"), line);
    forms::processPendingEvents();
}

void 主窗口::主窗口_导出数据() {
    const QString workbook = forms::chooseFileToSave(this, kExcelFilter);
    if (workbook.isEmpty()) {
        return;
    }
    导出_数据表到Excel(数据库连接1_, 数据库路径(), databasePassword(), module_.表名, workbook);
}

void 主窗口::主窗口_退出() {
    数据库连接1_.close();
    记录集1_.close();
    close();
}

void 主窗口::主窗口_将被销毁() {
    数据库连接1_.close();
    记录集1_.close();
}

void 主窗口::closeEvent(QCloseEvent* event) {
    主窗口_将被销毁();
    QWidget::closeEvent(event);
}

}  // namespace hv::frame
