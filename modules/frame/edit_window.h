#pragma once

#include <QDialog>
#include <QHash>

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

    主窗口& 主() const { return owner_; }
    const 记录模块& 模块() const;
    EditMode 模式() const { return mode_; }
    const forms::Controls& 控件() const { return controls_; }
    QString text(const QString& control) const { return controls_.text(control); }
    void setText(const QString& control, const QString& value) {
        controls_.setText(control, value);
    }
    forms::PictureBox* 图片框1() const;
    // In a modify save: the fields of the record as stored before this save
    // (by name, as text; photographs left out). Empty in add mode.
    const QHash<QString, QString>& 原记录() const { return 原记录_; }

    void 增改窗口_取新编号();
    void 增改窗口_默认照片();
    void 保存();

  private:
    void 增改窗口_载入按钮图片();
    bool 添加();
    bool 修改();
    bool 读取原记录();
    // The refusal of the first input whose text its field cannot store (a
    // date or a whole number that cannot be read); "" when there is none.
    QString unreadableInput() const;
    // Stands the main window's 记录集1 on the record this window modifies.
    bool 站到本记录();

    主窗口& owner_;
    const EditMode mode_;
    forms::Controls controls_;
    QHash<QString, QString> 原记录_;
    data::记录集 本记录_;  // modify mode: stands on the record modified
};

}  // namespace hv::frame
