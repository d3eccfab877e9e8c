/*
 * Runs the lookup dialog over its editor: the constructor lists the whole table through the main
 * window's connection and record set, each criteria change relists it, and a double click copies a
 * row's fields into the editor and keeps its record for chosen().
 */
#include "modules/library/library_module/lookup_window.h"

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "modules/kit/list_filling.h"
#include "modules/library/library_module/library_layout.h"
#include "modules/library/library_module/shelf_rule.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::library {

选书窗口::选书窗口(frame::增改窗口& editor, const LookupValues& values)
    : QDialog(&editor), editor_(editor), values_(values), list_(nullptr) {
    setObjectName(QStringLiteral("选书窗口"));
    setWindowTitle(values.title);
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls);
    list_ = controls_.get<forms::ReportList>(QStringLiteral("超级列表框1"));
    connect(list_, &forms::ReportList::doubleClicked, this,
            [this](const QModelIndex& index) { chooseBook(index.row()); });

    // Created: the whole table, the categories, the trim; then every
    // criterion searches again on each change. The lendings show the copies
    // of each not yet returned, which a double click copies.
    frame::主窗口& owner = editor.mainWindow();
    columns_ = values.columns;
    // The size check keeps a shorter column list from being indexed past its end; lendings then
    // show copiesStillOut instead of their stored 数量.
    if (values.refuseReturned && columns_.size() > kLendingQuantityColumn) {
        data::数据库连接& connection = owner.数据库连接1();
        // The lambda holds the connection by reference, so the connection must outlive the list
        // that asks for this text.
        columns_[kLendingQuantityColumn].text = [&connection](const data::记录集& lending) {
            return QString::number(copiesStillOut(connection, lending.text(QStringLiteral("编号")),
                                                  lending.text(kQuantity)));
        };
    }
    listed_ = kit::通用_填充列表(owner.数据库连接1(), owner.记录集1(), values.table,
                                 data::OpenKind::Table, *list_, columns_);
    kit::fillPickers(controls_, owner.记录集1(), {图书_填充分类()});
    forms::通用_整理内存();
    kit::onCriteriaChanged(controls_, values.criteria, this, [this] { criteriaChanged(); });
}

void 选书窗口::criteriaChanged() {
    const kit::BoundQuery query = kit::likeQuery(values_.table, values_.criteria, controls_);
    // A refused query leaves the list and listed_ as they were, so the two still match.
    if (kit::refusedForNul(query)) {
        return;
    }
    frame::主窗口& owner = editor_.mainWindow();
    listed_ = kit::通用_填充列表(owner.数据库连接1(), owner.记录集1(), query.sql,
                                 data::OpenKind::Sql, *list_, columns_, query.values);
}

void 选书窗口::chooseBook(int row) {
    // An invalid index gives row -1 and is ignored.
    if (row < 0 || row >= list_->rowCount()) {
        return;
    }
    // The row picked is the lending or return as stored now, or nothing is
    // copied and the list shows the rows as they are now.
    data::记录集 picked;
    picked.bind(editor_.mainWindow().数据库连接1());
    if (!kit::standOnShownRecord(row, listed_, picked)) {
        list_->requery();
        return;
    }
    QHash<QString, QString> record;
    // With no record under the set, chosen_ ends up empty even though the fields are still copied.
    if (picked.hasRecord()) {
        record = frame::recordTexts(picked);
        record.insert(QStringLiteral("rowid"), QString::number(picked.key()));
    }
    picked.close();
    const QStringList captions = list_->columnCaptions();
    // This refusal keeps the dialog open, with nothing copied and chosen_ unchanged, so another
    // row can still be picked.
    if (values_.refuseReturned &&
        list_->cell(row, static_cast<int>(captions.indexOf(QStringLiteral("是否已还")))) ==
            kReturnedMark) {
        forms::messageBox(kAlreadyReturned, forms::MessageIcon::Stop);
        return;
    }
    // Each field is read from the column captioned with its name.
    for (const QString& field : values_.copies) {
        editor_.setText(frame::controlName(bookInput(field)),
                        list_->cell(row, static_cast<int>(captions.indexOf(field))));
    }
    // chosen_ changes only here, just before accept() ends the dialog.
    chosen_ = record;
    accept();
}

}  // namespace hv::library
