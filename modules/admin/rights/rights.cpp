// Which menu entries a user may use: the menu of 菜单表 as a tree, loaded
// level by level as it expands, each entry marked allowed or forbidden by
// the chosen user's permission text, saved back in tree order.

#include <QBuffer>
#include <QHash>
#include <QMenu>
#include <QResizeEvent>
#include <QSet>

#include "modules/admin/accounts_and_maintenance/user_list.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/core/permission_text.h"
#include "runtime/core/program_folder.h"
#include "runtime/forms/image_list.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/status_bar.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/forms/tree_box.h"

namespace hv::admin {
namespace {

using data::OpenKind;
using forms::MessageIcon;
using forms::TreeBox;

constexpr int kAllowed = 0;
constexpr int kForbidden = 1;
const QString kQueryFailed = QStringLiteral("数据库查询失败！");

void stop(const QString& text) {
    forms::messageBox(text, MessageIcon::Stop);
}

// The tree's images: 0 allowed, 1 forbidden, taken from the toolbar's.
forms::ImageList markImages(const forms::ImageList& toolbarImages) {
    QList<QByteArray> pngs;
    for (const int index : {17, 16}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        toolbarImages.pixmap(index).save(&buffer, "PNG");
        pngs << png;
    }
    return forms::ImageList::fromBytes(forms::ImageList::encode(pngs));
}

class 权限管理窗口 : public kit::单窗口 {
  public:
    权限管理窗口()
        : 单窗口(QStringLiteral("权限管理"), QSize(550, 400)),
          当前用户_(kit::lastCall().当前用户),
          工具条_(new forms::ToolBar(this)),
          状态条_(new forms::StatusBar({260, 0}, this)),
          人员_(new forms::ReportList(this)),
          权限树_(new TreeBox(this)),
          菜单_(new QMenu(this)) {
        // Smaller, the status text would run into the lists.
        setMinimumSize(size());
        工具条_->setObjectName(QStringLiteral("工具条_导航"));
        工具条_->setGeometry(0, 5, 500, 55);
        状态条_->setObjectName(QStringLiteral("状态条_状态"));
        人员_->setObjectName(QStringLiteral("超级列表框_人员"));
        人员_->setGeometry(5, 64, 180, 264);
        设置用户列表列(*人员_);
        权限树_->setObjectName(QStringLiteral("树型框_权限列表"));
        权限树_->setGeometry(190, 64, 312, 272);
        菜单_->setObjectName(QStringLiteral("菜单"));
        菜单_->addAction(QStringLiteral("允许操作"), this, [this] { 权限管理_允许操作(); });
        菜单_->addAction(QStringLiteral("禁止操作"), this, [this] { 权限管理_禁止操作(); });
        菜单_->addAction(QStringLiteral("全部展开"), this, [this] { 权限管理_全部展开(); });
        connect(权限树_, &TreeBox::rightClicked, this,
                [this](const QPoint& at) { 菜单_->popup(at); });
        权限树_->setExpandHandler(
            [this](QTreeWidgetItem* item) { return 权限管理_展开项目(item); });
        connect(人员_, &forms::ReportList::selectedRowChanged, this, [this](int row) {
            if (row >= 0) {
                权限管理_加载权限树();
            }
        });
        connect(工具条_, &forms::ToolBar::buttonClicked, this,
                [this](int index) { 权限管理_工具条被单击(工具条_->caption(index)); });
        通用_创建时连接数据库({[this] { 权限管理_创建完毕(); }});
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        单窗口::resizeEvent(event);
        权限管理_尺寸被改变();
    }

  private:
    void 权限管理_创建完毕() {
        记录集2_.bind(数据库连接1());
        记录集1().open(QStringLiteral("select * from 用户管理 where 用户名=?"), OpenKind::Sql,
                       {当前用户_});
        所在用户组_ = 记录集1().text(QStringLiteral("用户组"));
        记录集1().close();
        状态条_->setPaneText(0, QStringLiteral("  当前操作员：") + 当前用户_ +
                                    QStringLiteral(" ｜ 所在用户组：") + 所在用户组_);
        状态条_->setPaneText(1, QStringLiteral("  当前数据库为：【本地数据库】"));
        const auto images =
            forms::ImageList::fromFile(programPath(QStringLiteral("style/大图片组.eil")));
        工具条_->setImageList(images);
        权限树_->setImageList(markImages(images));
        for (const auto& [caption, image] :
             {std::pair{"允许操作", 17}, {"禁止操作", 16}, {"保存设置", 171}, {"退出", 207}}) {
            工具条_->addButton(QString::fromUtf8(caption), image);
        }
        加载用户列表(记录集1(), *人员_);
        权限管理_尺寸被改变();
    }

    void 权限管理_尺寸被改变() {
        const int listHeight = height() - 工具条_->height() - 65;
        人员_->resize(人员_->width(), listHeight);
        权限树_->resize(width() - 人员_->width() - 22, listHeight);
        状态条_->setGeometry(0, height() - 20, width(), 20);
    }

    // The chosen row's name and group; empty when no row is chosen.
    QString chosen(int column) const {
        const int row = 人员_->selectedRow();
        return row < 0 ? QString() : 人员_->cell(row, column);
    }

    void 权限管理_加载权限树() {
        权限树_->removeChildren(nullptr);
        记录集1().open(QStringLiteral("select * from 用户管理 where 用户名=?"), OpenKind::Sql,
                       {chosen(1)});
        选中权限_ = 记录集1().text(QStringLiteral("权限"));
        记录集1().close();
        权限管理_加载子项目(QStringLiteral("0"), nullptr);
    }

    // The codes that have children, read once for a level.
    bool readParentNumbers() {
        上级编号_.clear();
        if (!记录集1().open(QStringLiteral("select distinct 上级编号 from 菜单表"),
                            OpenKind::Sql)) {
            stop(kQueryFailed);
            return false;
        }
        for (; !记录集1().eof(); 记录集1().next()) {
            上级编号_.insert(记录集1().text(0));
        }
        记录集1().close();
        return true;
    }

    bool 权限管理_有无子项目(const QString& code) const { return 上级编号_.contains(code); }

    // Replaces the items below `parent` (the root when nullptr) with the
    // entries whose 上级编号 is `code`.
    bool 权限管理_加载子项目(const QString& code, QTreeWidgetItem* parent) {
        权限树_->removeChildren(parent);
        if (!readParentNumbers() ||
            !记录集2_.open(
                QStringLiteral("select * from 菜单表  where 上级编号 =? ORDER BY 编号 ASC"),
                OpenKind::Sql, {code})) {
            记录集2_.close();
            stop(kQueryFailed);
            return false;
        }
        for (; !记录集2_.eof(); 记录集2_.next()) {
            const QString entry = 记录集2_.text(QStringLiteral("编号"));
            QTreeWidgetItem* item =
                权限树_->addItem(parent, 记录集2_.text(QStringLiteral("菜单名")),
                                 permission::grants(选中权限_, entry) ? kAllowed : kForbidden,
                                 记录集2_.integer(QStringLiteral("id")));
            if (权限管理_有无子项目(entry)) {
                权限树_->addPlaceholder(item);
            }
        }
        记录集2_.close();
        return true;
    }

    // Every expansion loads the item's children afresh.
    bool 权限管理_展开项目(QTreeWidgetItem* item) {
        if (!记录集1().open(QStringLiteral("select 编号 from 菜单表  where id=?"), OpenKind::Sql,
                            {TreeBox::value(item)})) {
            stop(kQueryFailed);
            return false;
        }
        const QString code = 记录集1().text(0);
        记录集1().close();
        return 权限管理_加载子项目(code, item);
    }

    // The selected entry; placeholders carry no mark.
    QTreeWidgetItem* selectedEntry() const {
        QTreeWidgetItem* item = 权限树_->currentItem();
        return item == nullptr || TreeBox::isPlaceholder(item) ? nullptr : item;
    }

    void 权限管理_设置子项目状态(QTreeWidgetItem* item, int mark) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (!TreeBox::isPlaceholder(child)) {
                权限树_->setImage(child, mark);
                权限管理_设置子项目状态(child, mark);
            }
        }
    }

    void 权限管理_禁止操作() {
        if (QTreeWidgetItem* item = selectedEntry()) {
            权限树_->setImage(item, kForbidden);
            权限管理_设置子项目状态(item, kForbidden);
        }
    }

    // Allows the entry, its direct parent (not the parent's parent) and
    // every loaded entry below it.
    void 权限管理_允许操作() {
        QTreeWidgetItem* item = selectedEntry();
        if (item == nullptr) {
            return;
        }
        权限树_->setImage(item, kAllowed);
        if (item->parent() != nullptr && TreeBox::image(item->parent()) != kAllowed) {
            权限树_->setImage(item->parent(), kAllowed);
        }
        权限管理_设置子项目状态(item, kAllowed);
    }

    // Loads every entry; a menu table whose entries hang in a circle stops
    // after as many loads as it has rows.
    void 权限管理_全部展开() {
        记录集1().open(QStringLiteral("select count(*) from 菜单表"), OpenKind::Sql);
        const auto rows = static_cast<int>(记录集1().integer(0));
        记录集1().close();
        权限树_->expandEverything(rows);
    }

    void 权限管理_工具条被单击(const QString& caption) {
        if (caption == QStringLiteral("退出")) {
            close();
        } else if (caption == QStringLiteral("允许操作")) {
            权限管理_允许操作();
        } else if (caption == QStringLiteral("禁止操作")) {
            权限管理_禁止操作();
        } else if (caption == QStringLiteral("保存设置")) {
            saveRights();
        }
    }

    // The codes of the allowed entries in tree order; placeholders and
    // forbidden entries add nothing.
    QStringList allowedCodes() {
        QHash<qint64, QString> codes;
        if (记录集1().open(QStringLiteral("select id, 编号 from 菜单表"), OpenKind::Sql)) {
            for (; !记录集1().eof(); 记录集1().next()) {
                codes.insert(记录集1().integer(0), 记录集1().text(1));
            }
        }
        记录集1().close();
        QStringList allowed;
        for (const QTreeWidgetItem* item : 权限树_->itemsInOrder()) {
            const auto code = codes.constFind(TreeBox::value(item));
            if (TreeBox::image(item) == kAllowed && code != codes.cend()) {
                allowed << *code;
            }
        }
        return allowed;
    }

    void saveRights() {
        const QString name = chosen(1);
        const QString rowGroup = chosen(2);
        if (forms::messageBox(QStringLiteral("注：请确保树形框的表项都处在展开的情况下再保存设置！"
                                             "如果没有请展开后再保存设置！"),
                              MessageIcon::None,
                              forms::MessageButtons::YesNo) != forms::MessageAnswer::Yes) {
            return;
        }
        if (rowGroup == QStringLiteral("超级管理员")) {
            stop(QStringLiteral("超级管理员为最高权限，你无权给他设置权限！"));
            return;
        }
        if (!是管理员组(所在用户组_)) {
            stop(QStringLiteral(
                "当前用户所在用户组没有权限管理的操作权！请联系超级管理员提升你的用户权限！"));
            return;
        }
        if (所在用户组_ == rowGroup) {
            stop(
                QStringLiteral("你无权给自己或其它管理员设置权限，只能给普通用户设置权限！"
                               "若要给管理员设置权限，请联系超级管理员！"));
            return;
        }
        if (name.isEmpty()) {
            stop(QStringLiteral("请选择要设置权限的用户！"));
            return;
        }
        const QString text = permission::write(allowedCodes());
        if (!数据库连接1().execute(QStringLiteral("UPDATE 用户管理 SET 权限 =? where 用户名=?"),
                                   {text, name})) {
            stop(QStringLiteral("设置保存失败！"));
            return;
        }
        // Later expansions mark by what was saved.
        选中权限_ = text;
        forms::messageBox(QStringLiteral("设置保存成功！"), MessageIcon::Information);
    }

    QString 当前用户_;
    QString 所在用户组_;
    QString 选中权限_;
    QSet<QString> 上级编号_;
    forms::ToolBar* 工具条_;
    forms::StatusBar* 状态条_;
    forms::ReportList* 人员_;
    TreeBox* 权限树_;
    QMenu* 菜单_;
    data::记录集 记录集2_;
};

}  // namespace
}  // namespace hv::admin

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    return singleWindowModule<hv::admin::权限管理窗口>(QStringLiteral("027"),
                                                       QStringLiteral("权限管理"));
}
