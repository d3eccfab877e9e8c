#pragma once

#include <QDialog>

namespace hv::forms {
class PictureBox;
}

namespace hv::frame {

class 主窗口;
class 记录模块;

// The add and modify window of a record module, modal over its main window
// and working on the main window's connection and record set.
class 增改窗口 : public QDialog {
  public:
    explicit 增改窗口(主窗口& owner);

    主窗口& 主() const { return owner_; }
    const 记录模块& 模块() const;
    QString text(const QString& control) const;
    void setText(const QString& control, const QString& value);
    forms::PictureBox* 图片框1() const;
    // "增加" in add mode, "修改" in modify mode.
    QString 保存按钮标题() const;

    void 增改窗口_取新编号();
    void 增改窗口_默认照片();
    void 保存();

  private:
    void 增改窗口_载入按钮图片();
    bool 添加();
    bool 修改();

    主窗口& owner_;
};

}  // namespace hv::frame
