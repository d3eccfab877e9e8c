#pragma once

#include <QStringList>
#include <QWidget>

#include "runtime/data/connection.h"
#include "runtime/data/external_database.h"
#include "runtime/data/record_set.h"

namespace hv::forms {
class PictureBox;
class RollUpMenu;
class StatusBar;
class ToolBar;
}  // namespace hv::forms

namespace hv::host {

// The host's one window: banner, toolbar, roll-up menu, picture area and
// status bar. Start-up runs in 主程序_创建完毕, which main() calls before the
// window is shown. (No Q_OBJECT: it declares no signals, and the meta-object
// compiler does not read names written in Chinese.)
class 主窗口 : public QWidget {
  public:
    explicit 主窗口(QWidget* parent = nullptr);
    ~主窗口() override;

    // The start-up road; false when the program ended on the way.
    bool 主程序_创建完毕();
    // Asks the closing question; true lets the window close.
    bool 主程序_可否被关闭();
    void 主程序_尺寸被改变();

    void 主程序_载入背景图片();
    void 主程序_加载工具条();
    void 主程序_工具条被单击(int index);
    void 卷帘菜单_加载项目(const QString& caption);
    void 卷帘菜单_项目被单击(int group, int item);
    void 主程序_调用模块(const QString& path);
    static void 主程序_标记存款到期(data::数据库连接& connection, const QString& table,
                                    const QString& dateField, const QString& markField);

    const QString& currentUser() const { return currentUserName_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString signIn(int handle, bool* ended);

    forms::PictureBox* 图片框_顶_;
    forms::ToolBar* 工具条_;
    forms::RollUpMenu* 卷帘菜单_;
    forms::PictureBox* 图片框_;
    forms::StatusBar* 状态条_;
    data::数据库连接 数据库连接_;
    data::记录集 记录集_;
    data::外部数据库 外部数据库1_;

    QString currentUserName_;
    QString 权限文本_;
    QStringList allowedRollupItems_;
};

}  // namespace hv::host
