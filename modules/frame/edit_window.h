#pragma once

#include <QDialog>
#include <QHash>
#include <QVariantHash>

#include "modules/frame/record_module.h"
#include "runtime/forms/form_builder.h"

namespace hv::forms {
class PictureBox;
}

namespace hv::frame {

class 主窗口;

// The default photograph of a new record, empty when it cannot be read.
QByteArray defaultPhoto();

// The add and modify window of a record module, modal over its main window
// and working on the main window's connection and record set, in the mode
// it was made in.
class 增改窗口 : public QDialog {
  public:
    增改窗口(主窗口& owner, EditMode mode);

    主窗口& mainWindow() const { return owner_; }
    const RecordModule& module() const;
    EditMode mode() const { return mode_; }
    const forms::Controls& controls() const { return controls_; }
    QString text(const QString& control) const { return controls_.text(control); }
    void setText(const QString& control, const QString& value) {
        controls_.setText(control, value);
    }
    forms::PictureBox* 图片框1() const;
    // In a modify save: the fields of the record as stored before this save
    // (by name, as text; photographs left out). Empty in add mode.
    const QHash<QString, QString>& storedRecord() const { return storedRecord_; }
    // Modify mode: the record as the window loaded it, or as its last save
    // left it.
    const QHash<QString, QString>& loadedRecord() const { return loadedRecord_; }
    // What the module keeps for this window between its hooks (a record
    // picked in a lookup, an answer to a question), under names of its own.
    QVariantHash& moduleState() { return moduleState_; }

    void 增改窗口_取新编号();
    void 增改窗口_默认照片();
    void save();

  private:
    void 增改窗口_载入按钮图片();
    bool add();
    bool modify();
    // Modify mode: reads the record as stored now into storedRecord(),
    // compared with what the window loaded.
    enum class StoredRecord { AsLoaded, Changed, Unreadable };
    StoredRecord readStoredRecord();
    void refuseChangedRecord();
    // The refusal of the first input whose text its field cannot store (a
    // date or a whole number that cannot be read); "" when there is none.
    QString unreadableInput() const;
    // Stands the main window's 记录集1 on the record this window modifies.
    bool standOnModifiedRecord();

    主窗口& owner_;
    const EditMode mode_;
    forms::Controls controls_;
    QHash<QString, QString> storedRecord_;
    QHash<QString, QString> loadedRecord_;  // modify mode: the record as the window showed it
    // Modify mode: every field of the record as loaded, and as stored now.
    QByteArray loadedFingerprint_;
    QByteArray storedFingerprint_;
    data::记录集 modifiedRecord_;  // modify mode: stands on the record modified
    QVariantHash moduleState_;
};

}  // namespace hv::frame
