// The data dictionary: the small tables 字典_<field> whose entries fill the
// pickers of the record modules. Each listed entry stays tied to its own
// record by its key and its text, so modify and delete hit the entry chosen
// even where the table holds empty entries, which are not listed, and are
// refused when another window or program deleted or changed it meanwhile.

#include <QAbstractButton>
#include <QGroupBox>
#include <QListWidget>

#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/report_list.h"

namespace hv::admin {
namespace {

using forms::ControlKind;
using forms::MessageIcon;

constexpr int kRecordRole = Qt::UserRole;

class 字典窗口 : public kit::SingleWindow {
  public:
    字典窗口() : SingleWindow(QStringLiteral("数据字典"), QSize(600, 350)) {
        forms::buildControls(
            this, {
                      {ControlKind::Group, QStringLiteral("分组框1"), QStringLiteral("字典列表"),
                       QRect(8, 8, 335, 305)},
                      {ControlKind::ReportList, QStringLiteral("超级列表框_参数管理"), QString(),
                       QRect(7, 16, 320, 280), QStringLiteral("分组框1")},
                      {ControlKind::Group, QStringLiteral("分组框2"), QStringLiteral("字典"),
                       QRect(350, 8, 130, 305)},
                      {ControlKind::ListBox, QStringLiteral("列表框1"), QString(),
                       QRect(7, 16, 115, 280), QStringLiteral("分组框2")},
                      {ControlKind::Group, QStringLiteral("分组框3"), QStringLiteral("操作"),
                       QRect(488, 8, 100, 305)},
                      {ControlKind::Edit, QStringLiteral("编辑框_增加"), QString(),
                       QRect(10, 32, 80, 20), QStringLiteral("分组框3")},
                      {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
                       QRect(10, 76, 80, 20), QStringLiteral("分组框3")},
                      {ControlKind::Edit, QStringLiteral("编辑框_修改"), QString(),
                       QRect(10, 120, 80, 20), QStringLiteral("分组框3")},
                      {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("修改"),
                       QRect(10, 164, 80, 20), QStringLiteral("分组框3")},
                      {ControlKind::Button, QStringLiteral("超级按钮3"), QStringLiteral("删除"),
                       QRect(10, 208, 80, 20), QStringLiteral("分组框3")},
                      {ControlKind::Button, QStringLiteral("超级按钮4"), QStringLiteral("返回"),
                       QRect(10, 256, 80, 20), QStringLiteral("分组框3")},
                  });
        dictionaries_ = findChild<forms::ReportList*>(QStringLiteral("超级列表框_参数管理"));
        dictionaries_->addColumn(QStringLiteral("字典名称"), 300);
        entries_ = findChild<QListWidget*>(QStringLiteral("列表框1"));
        connect(dictionaries_, &forms::ReportList::selectedRowChanged, this, [this](int row) {
            if (row >= 0) {
                字典窗口_载入词条();
            }
        });
        connect(entries_, &QListWidget::itemSelectionChanged, this,
                [this] { 字典窗口_选择词条(); });
        const QList<std::pair<const char*, void (字典窗口::*)()>> buttons = {
            {"超级按钮1", &字典窗口::字典窗口_增加},
            {"超级按钮2", &字典窗口::字典窗口_修改},
            {"超级按钮3", &字典窗口::字典窗口_删除},
            {"超级按钮4", &字典窗口::字典窗口_返回},
        };
        for (const auto& [name, handler] : buttons) {
            connect(findChild<QAbstractButton*>(QString::fromUtf8(name)), &QAbstractButton::clicked,
                    this, handler);
        }
        通用_创建时连接数据库({[this] { 字典窗口_列出字典(); }});
    }

  private:
    QString text(const char* control) const {
        return forms::controlText(this, QString::fromUtf8(control));
    }

    // Every user table whose name holds "字典", shown by its first field's
    // name; each new one goes on top.
    void 字典窗口_列出字典() {
        QStringList tables;
        data::数据库_取表名列表(databasePath(), databasePassword(), &tables);
        QStringList names;
        for (const QString& table : tables) {
            if (!table.contains(QStringLiteral("字典"))) {
                continue;
            }
            记录集1().open(table, data::OpenKind::Table);
            names.prepend(记录集1().fieldName(0));
            记录集1().close();
        }
        for (const QString& name : names) {
            dictionaries_->addRow({name});
        }
        dictionaries_->flushRows();
    }

    // The table of the chosen dictionary, opened by name.
    bool openChosen() {
        return !chosen_.isEmpty() &&
               记录集1().open(QStringLiteral("字典_") + chosen_, data::OpenKind::Table);
    }

    void 字典窗口_载入词条() {
        chosen_ = dictionaries_->cell(dictionaries_->selectedRow(), 0);
        entries_->clear();
        if (openChosen()) {
            for (; !记录集1().eof(); 记录集1().next()) {
                const QString entry = 记录集1().text(chosen_);
                if (entry.isEmpty()) {
                    continue;
                }
                auto* item = new QListWidgetItem(entry, entries_);
                item->setData(kRecordRole, 记录集1().key());
            }
        }
        记录集1().close();
        if (entries_->count() > 0) {
            findChild<QGroupBox*>(QStringLiteral("分组框2"))
                ->setTitle(QStringLiteral("字典：") + chosen_);
        }
    }

    // The entry the user chose: the selected item, not merely the one the
    // focus stands on; null when none is chosen.
    const QListWidgetItem* chosenEntry() const {
        const QList<QListWidgetItem*> chosen = entries_->selectedItems();
        return chosen.isEmpty() ? nullptr : chosen.first();
    }

    void 字典窗口_选择词条() {
        const QListWidgetItem* item = chosenEntry();
        forms::setControlText(this, QStringLiteral("编辑框_修改"),
                              item == nullptr ? QString() : item->text());
    }

    // Writes the chosen entry by `write` in one transaction, once its record
    // is found with the key and the text the list shows. Gone or changed
    // meanwhile: nothing is written, the user is told and the list is read
    // again. Answers whether the write was stored.
    enum class Outcome { Stored, Failed, NotShown };
    Outcome writeChosen(const std::function<bool(data::记录集&)>& write) {
        const QListWidgetItem* item = chosenEntry();
        data::Transaction transaction(数据库连接1());
        QString why;
        const kit::ListedRecord found = kit::openByKey(
            记录集1(), QStringLiteral("字典_") + chosen_, item->data(kRecordRole).toLongLong(),
            [&](const data::记录集& records) { return records.text(chosen_) == item->text(); },
            &why);
        if (found != kit::ListedRecord::Shown) {
            transaction.rollback();
            kit::sayNotShown(found, why);
            字典窗口_载入词条();
            return Outcome::NotShown;
        }
        const bool stored = write(记录集1()) && transaction.commit();
        记录集1().close();
        return stored ? Outcome::Stored : Outcome::Failed;
    }

    void report(bool done, const QString& success, const QString& failure) {
        forms::messageBox(done ? success : failure,
                          done ? MessageIcon::Information : MessageIcon::Stop);
    }

    // An empty box adds an empty entry, which the list does not show.
    void 字典窗口_增加() {
        const QString entry = text("编辑框_增加");
        if (chosen_.isEmpty()) {
            return;
        }
        const bool added = openChosen() && 记录集1().add() && 记录集1().setText(chosen_, entry) &&
                           记录集1().update();
        记录集1().close();
        report(added, QStringLiteral("增加成功！"), QStringLiteral("增加失败！"));
        字典窗口_载入词条();
        forms::setControlText(this, QStringLiteral("编辑框_增加"), QString());
    }

    // An empty box empties the entry, which then leaves the list.
    void 字典窗口_修改() {
        const QString entry = text("编辑框_修改");
        if (chosenEntry() == nullptr) {
            return;
        }
        const Outcome outcome = writeChosen([&](data::记录集& records) {
            return records.setText(chosen_, entry) && records.update();
        });
        if (outcome == Outcome::NotShown) {
            return;
        }
        report(outcome == Outcome::Stored, QStringLiteral("修改成功！"),
               QStringLiteral("修改失败！"));
        字典窗口_载入词条();
        forms::setControlText(this, QStringLiteral("编辑框_修改"), QString());
    }

    void 字典窗口_删除() {
        if (chosenEntry() == nullptr) {
            return;
        }
        if (forms::messageBox(messages::kDeleteQuestion, MessageIcon::None,
                              forms::MessageButtons::YesNo,
                              messages::kDeleteTitle) != forms::MessageAnswer::Yes) {
            return;
        }
        const Outcome outcome = writeChosen([](data::记录集& records) { return records.remove(); });
        if (outcome == Outcome::NotShown) {
            return;
        }
        report(outcome == Outcome::Stored, messages::kDeleted, QStringLiteral("删除失败！"));
        forms::setControlText(this, QStringLiteral("编辑框_修改"), QString());
        字典窗口_载入词条();
    }

    void 字典窗口_返回() { close(); }

    forms::ReportList* dictionaries_;
    QListWidget* entries_;
    QString chosen_;
};

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::admin::字典窗口>(QStringLiteral("020"),
                                                   QStringLiteral("数据字典"));
}
