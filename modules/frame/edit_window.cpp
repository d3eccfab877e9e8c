#include "modules/frame/edit_window.h"

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>

#include "modules/frame/data_log.h"
#include "modules/frame/main_window.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "runtime/core/program_folder.h"
#include "runtime/data/catalog.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/picture_button.h"
#include "runtime/forms/report_list.h"

namespace hv::frame {

using forms::MessageIcon;

QByteArray defaultPhoto() {
    QFile file(programPath(QStringLiteral("style/1/touxiang.jpg")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHash<QString, QString> recordTexts(const data::记录集& records) {
    QHash<QString, QString> fields;
    for (int j = 0; j < records.fieldCount(); ++j) {
        fields.insert(records.fieldName(j), records.text(j));
    }
    return fields;
}

增改窗口::增改窗口(主窗口& owner, EditMode mode) : QDialog(&owner), owner_(owner), mode_(mode) {
    const EditWindowValues& values = module().editWindow;
    setObjectName(QStringLiteral("增改窗口"));
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls, values.buttonFaces);
    auto* save = controls_.get<QAbstractButton>(QStringLiteral("超级按钮1"));
    if (save != nullptr) {
        connect(save, &QAbstractButton::clicked, this, &增改窗口::save);
    }
    if (auto* back = controls_.get<QAbstractButton>(QStringLiteral("超级按钮2"))) {
        connect(back, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    if (auto* photo = controls_.find<QAbstractButton>(QStringLiteral("超级按钮3"))) {
        connect(photo, &QAbstractButton::clicked, this, &增改窗口::增改窗口_默认照片);
    }
    if (forms::PictureBox* photo = 图片框1()) {
        connect(photo, &forms::PictureBox::doubleClicked, this,
                [this] { module().photoDoubleClicked(*this); });
    }

    // Created: faces and default photograph, then mode, then the pickers.
    增改窗口_载入按钮图片();
    const bool modifying = mode_ == EditMode::Modify;
    setWindowTitle(modifying ? values.modifyTitle : values.addTitle);
    if (save != nullptr) {
        save->setText(modifying ? QStringLiteral("修改") : QStringLiteral("增加"));
    }
    if (modifying) {
        // The record to modify, held for the window's life: the list is
        // refilled after every save and then has no selected row.
        modifiedRecord_.openRows(owner_.记录集1());
        modifiedRecord_.move(owner_.记录集1().position());
        loadedRecord_ = recordTexts(owner_.记录集1());
        loadedFingerprint_ = owner_.记录集1().fingerprint();
        module().loadForModify(*this, owner_.记录集1());
        owner_.记录集1().close();
    } else {
        增改窗口_取新编号();
    }
    fillPickers(controls_, owner_.记录集1(), values.pickers);
    module().增改窗口_创建完毕(*this);
}

const RecordModule& 增改窗口::module() const {
    return owner_.module();
}

forms::PictureBox* 增改窗口::图片框1() const {
    return controls_.find<forms::PictureBox>(QStringLiteral("图片框1"));
}

void 增改窗口::增改窗口_载入按钮图片() {
    if (module().editWindow.hasPhoto) {
        增改窗口_默认照片();
    }
}

// Offered where there is a number box (a table the database numbers has none).
void 增改窗口::增改窗口_取新编号() {
    const QString box = QStringLiteral("编辑框_编号");
    if (!controls_.contains(box)) {
        return;
    }
    const QString number =
        kit::nextNumber(owner_.数据库连接1(), owner_.记录集1(), module().tableName);
    if (number.isEmpty()) {
        forms::messageBox(QStringLiteral("编号已达到最大值，不能生成新的编号！"),
                          MessageIcon::Stop);
    }
    setText(box, number);
}

void 增改窗口::增改窗口_默认照片() {
    if (forms::PictureBox* photo = 图片框1()) {
        photo->setBytes(defaultPhoto());
    }
}

// The save, by the window's mode: required inputs, the record to modify
// (the one selected when the window opened, saved again by every further
// click), what the user confirms, the module's check, then the record and
// what the module writes beside it, in one transaction. Success is reported
// only when all of it was stored.
void 增改窗口::save() {
    const bool adding = mode_ == EditMode::Add;
    for (const QString& control : module().editWindow.required) {
        if (text(control).isEmpty()) {
            forms::messageBox(
                adding ? messages::kEmptyInput : module().editWindow.emptyInputOnModify,
                MessageIcon::Stop);
            return;
        }
    }
    if (!adding && !modifiedRecord_.hasRecord()) {
        // A record loaded whose set was ended by a rebuild of its table (an
        // initialisation, a restore): it may name another record now.
        if (!loadedRecord_.isEmpty()) {
            return refuseChangedRecord();
        }
        forms::messageBox(messages::kSelectToModify, MessageIcon::Stop);
        return;
    }
    if (!module().confirmSave(*this)) {
        return;
    }
    data::数据库连接& connection = owner_.数据库连接1();
    data::记录集& records = owner_.记录集1();
    records.bind(connection);
    data::Transaction transaction(connection);
    const QString step = adding ? QStringLiteral("增加") : QStringLiteral("修改");
    const auto notStored = [&] {
        records.close();
        transaction.rollback();
        forms::messageBox(
            messages::failedOn(adding ? messages::kAddFailed : messages::kModifyFailed, connection),
            MessageIcon::Stop);
    };
    if (!adding) {
        switch (readStoredRecord()) {
            case StoredRecord::AsLoaded:
                break;
            case StoredRecord::Changed:
                records.close();
                transaction.rollback();
                return refuseChangedRecord();
            case StoredRecord::Unreadable:
                logFailure(step, records);
                return notStored();
        }
    }
    HookResult check = module().checkBeforeSave(*this, records);
    records.close();
    if (check.isOk()) {
        if (const QString unreadable = unreadableInput(); !unreadable.isEmpty()) {
            check = HookResult::refused(unreadable);
        }
    }
    if (!check.isOk()) {
        transaction.rollback();
        return sayRefusal(QStringLiteral("保存前检查"), check, connection);
    }
    if (!(adding ? add() : modify())) {
        logFailure(step, records);
        return notStored();
    }
    const HookResult after = module().afterSave(*this, records, mode_);
    records.close();
    if (!after.isOk()) {
        transaction.rollback();
        return sayRefusal(QStringLiteral("保存之后"), after, connection);
    }
    // A further save modifies the record as this one leaves it.
    QHash<QString, QString> saved = loadedRecord_;
    QByteArray savedFingerprint = loadedFingerprint_;
    if (!adding && readStoredRecord() != StoredRecord::Unreadable) {
        saved = storedRecord_;
        savedFingerprint = storedFingerprint_;
    }
    if (!transaction.commit()) {
        logFailure(step, connection);
        return notStored();
    }
    loadedRecord_ = saved;
    loadedFingerprint_ = savedFingerprint;
    forms::messageBox(adding ? messages::kAdded : messages::kModified, MessageIcon::Information);
    owner_.主窗口_恢复显示();
    if (adding) {
        增改窗口_取新编号();  // the window stays open for the next record
    }
}

// Another window or program deleted or changed the record since the window
// loaded it: nothing is written over what the user did not see, the window
// closes and the list shows the table as it is now.
void 增改窗口::refuseChangedRecord() {
    forms::messageBox(messages::kRecordChanged, MessageIcon::Stop);
    reject();
    owner_.主窗口_恢复显示();
}

bool 增改窗口::standOnModifiedRecord() {
    data::记录集& records = owner_.记录集1();
    records.bind(owner_.数据库连接1());
    return records.openRows(modifiedRecord_) && records.move(modifiedRecord_.position()) &&
           records.hasRecord();
}

增改窗口::StoredRecord 增改窗口::readStoredRecord() {
    storedRecord_.clear();
    storedFingerprint_.clear();
    data::记录集& records = owner_.记录集1();
    if (!standOnModifiedRecord() || !records.reread()) {
        return records.readFailure().isEmpty() ? StoredRecord::Changed : StoredRecord::Unreadable;
    }
    storedRecord_ = recordTexts(records);
    storedFingerprint_ = records.fingerprint();
    records.close();
    // Every field, photographs too: a change the window does not show is
    // not written over either.
    return storedFingerprint_ == loadedFingerprint_ ? StoredRecord::AsLoaded
                                                    : StoredRecord::Changed;
}

QString 增改窗口::unreadableInput() const {
    const QHash<QString, data::FieldKind> kinds =
        data::fieldKindsByName(owner_.数据库连接1(), module().tableName);
    for (const FieldBinding& binding : module().editWindow.fields) {
        const data::FieldKind kind = kinds.value(binding.field, data::FieldKind::Text);
        const QString typed = text(binding.control);
        if (kind == data::FieldKind::Bytes || data::storesText(kind, typed)) {
            continue;
        }
        if (kind == data::FieldKind::Date) {
            return messages::notADate(binding.field);
        }
        static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        return digits.match(typed).hasMatch() ? messages::beyondIntegers(binding.field)
                                              : messages::notAnInteger(binding.field);
    }
    return {};
}

bool 增改窗口::add() {
    data::记录集& records = owner_.记录集1();
    records.bind(owner_.数据库连接1());
    if (!records.open(module().tableName, data::OpenKind::Table) || !records.add()) {
        return false;
    }
    module().writeFields(*this, records);
    return records.update();
}

bool 增改窗口::modify() {
    data::记录集& records = owner_.记录集1();
    if (!standOnModifiedRecord()) {
        return false;
    }
    module().writeFields(*this, records);
    return records.update();
}

}  // namespace hv::frame
