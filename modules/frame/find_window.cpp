#include "modules/frame/find_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "modules/frame/common.h"
#include "modules/frame/export.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/messages.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::frame {

BoundQuery 记录模块::查询(const 查找窗口& window) const {
    QStringList tests;
    QVariantList values;
    for (const FieldBinding& criterion : 查找.criteria) {
        tests << criterion.field + QStringLiteral(" like ?");
        values << 查询_模糊条件(window.text(criterion.control));
    }
    return {QStringLiteral("SELECT * FROM ") + 表名 + QStringLiteral(" WHERE ") +
                tests.join(QStringLiteral(" and ")),
            values};
}

查找窗口::查找窗口(主窗口& owner)
    : QDialog(&owner), owner_(owner), results_(nullptr), 菜单_(new QMenu(this)) {
    const FindWindowValues& values = 模块().查找;
    setObjectName(QStringLiteral("查找窗口"));
    setWindowTitle(values.title);
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls);
    results_ = controls_.find<forms::ReportList>(QStringLiteral("超级列表框1"));
    if (results_ == nullptr) {
        results_ = new forms::ReportList(this);
        results_->setObjectName(QStringLiteral("超级列表框1"));
    }
    菜单_->setObjectName(QStringLiteral("菜单"));
    菜单_->addAction(QStringLiteral("导出结果"), this, &查找窗口::查找窗口_导出结果);
    connect(results_, &forms::ReportList::rightClicked, this,
            [this](const QPoint& at) { 菜单_->popup(at); });

    // Created: pickers, the whole table, the trim; then every criterion
    // runs the search on each change.
    填充选择列表(controls_, owner_.记录集1(), values.pickers);
    通用_填充列表(owner_.数据库连接1(), owner_.记录集1(), 模块().表名, data::OpenKind::Table,
                  *results_, values.columns);
    // Every keystroke searches the table again: its pages stay decrypted.
    pages_ = std::make_unique<data::PageCache>(owner_.数据库连接1());
    forms::通用_整理内存();
    for (const FieldBinding& criterion : values.criteria) {
        if (auto* edit = controls_.find<QLineEdit>(criterion.control)) {
            connect(edit, &QLineEdit::textChanged, this, &查找窗口::查找窗口_条件改变);
        } else if (auto* combo = controls_.get<QComboBox>(criterion.control)) {
            connect(combo, &QComboBox::currentTextChanged, this, &查找窗口::查找窗口_条件改变);
        }
    }
}

查找窗口::~查找窗口() {
    if (模块().查找.trimOnClose) {
        forms::通用_整理内存();
    }
}

const 记录模块& 查找窗口::模块() const {
    return owner_.模块();
}

void 查找窗口::查找窗口_条件改变() {
    const BoundQuery query = 模块().查询(*this);
    data::记录集& records = owner_.记录集1();
    records.bind(owner_.数据库连接1());
    if (records.open(query.sql, data::OpenKind::Sql, query.values)) {
        查找窗口_填充结果();
        return;
    }
    const FindWindowValues& values = 模块().查找;
    const FindFailure failure = values.failure;
    if (failure != FindFailure::Empty) {
        forms::messageBox(values.failureText, forms::MessageIcon::Stop);
    }
    if (failure != FindFailure::ReportAndKeep) {
        查找窗口_填充结果();  // over a set that did not open: no rows
    }
}

void 查找窗口::查找窗口_填充结果() {
    data::记录集& records = owner_.记录集1();
    通用_填充结果(*results_, records);
    records.close();
    forms::通用_整理内存();
}

void 查找窗口::查找窗口_导出结果() {
    const QString workbook = forms::chooseFileToSave(this, kExcelFilter);
    if (workbook.isEmpty()) {
        return;
    }
    forms::messageBox(
        导出_列表到Excel(*results_, workbook) ? messages::kExported : messages::kExportFailed,
        forms::MessageIcon::Information);
}

}  // namespace hv::frame
