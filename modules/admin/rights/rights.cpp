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

// Also image indices into markImages: 0 is built from toolbar image 17 (the "允许操作" button's), 1
// from image 16 ("禁止操作").
constexpr int kAllowed = 0;
constexpr int kForbidden = 1;
const QString kQueryFailed = QStringLiteral("数据库查询失败！");

void stop(const QString& text) {
    forms::messageBox(text, MessageIcon::Stop);
}

// The tree's images: 0 allowed, 1 forbidden, taken from the toolbar's.
forms::ImageList markImages(const forms::ImageList& toolbarImages) {
    // Each chosen toolbar pixmap is re-encoded as PNG; the order {17, 16} is what makes index 0
    // kAllowed and index 1 kForbidden.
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

// Picking a user row loads the tree's top level from that user's permission text; expansions load
// deeper levels; the menu and toolbar change marks only on loaded items, and saving writes the
// allowed, loaded items back.
class RightsWindow : public kit::SingleWindow {
  public:
    // currentUser_ is the host's signed-in operator, not the row chosen in the list; every child
    // widget gets this window as parent.
    RightsWindow()
        : SingleWindow(QStringLiteral("权限管理"), QSize(550, 400)),
          currentUser_(kit::lastCall().当前用户),
          工具条_(new forms::ToolBar(this)),
          状态条_(new forms::StatusBar({260, 0}, this)),
          userList_(new forms::ReportList(this)),
          rightsTree_(new TreeBox(this)),
          菜单_(new QMenu(this)) {
        // Smaller, the status text would run into the lists.
        setMinimumSize(size());
        工具条_->setObjectName(QStringLiteral("工具条_导航"));
        工具条_->setGeometry(0, 5, 500, 55);
        状态条_->setObjectName(QStringLiteral("状态条_状态"));
        userList_->setObjectName(QStringLiteral("超级列表框_人员"));
        userList_->setGeometry(5, 64, 180, 264);
        setUserListColumns(*userList_);
        rightsTree_->setObjectName(QStringLiteral("树型框_权限列表"));
        rightsTree_->setGeometry(197, 64, 305, 272);
        菜单_->setObjectName(QStringLiteral("菜单"));
        菜单_->addAction(QStringLiteral("允许操作"), this, [this] { 权限管理_允许操作(); });
        菜单_->addAction(QStringLiteral("禁止操作"), this, [this] { 权限管理_禁止操作(); });
        菜单_->addAction(QStringLiteral("全部展开"), this, [this] { 权限管理_全部展开(); });
        connect(rightsTree_, &TreeBox::rightClicked, this,
                [this](const QPoint& at) { 菜单_->popup(at); });
        rightsTree_->setExpandHandler(
            [this](QTreeWidgetItem* item) { return 权限管理_展开项目(item); });
        // A row below 0 means the selection was cleared; the tree keeps its old contents then.
        connect(userList_, &forms::ReportList::selectedRowChanged, this, [this](int row) {
            if (row >= 0) {
                权限管理_加载权限树();
            }
        });
        connect(工具条_, &forms::ToolBar::buttonClicked, this,
                [this](int index) { 权限管理_工具条被单击(工具条_->caption(index)); });
        // Deferred until the database connection exists, since 权限管理_创建完毕 queries it.
        通用_创建时连接数据库({[this] { 权限管理_创建完毕(); }});
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        SingleWindow::resizeEvent(event);
        权限管理_尺寸被改变();
    }

  private:
    // records2_ is bound here and kept apart from 记录集1, because 权限管理_加载子项目 walks records2_ after
    // readParentNumbers has reused 记录集1.
    void 权限管理_创建完毕() {
        records2_.bind(数据库连接1());
        记录集1().open(QStringLiteral("select * from 用户管理 where 用户名=?"), OpenKind::Sql,
                       {currentUser_});
        // The operator's own group; saveRights uses it to decide whether this operator may save at
        // all.
        userGroup_ = 记录集1().text(QStringLiteral("用户组"));
        记录集1().close();
        状态条_->setPaneText(0, QStringLiteral("  当前操作员：") + currentUser_ +
                                    QStringLiteral(" ｜ 所在用户组：") + userGroup_);
        状态条_->setPaneText(1, QStringLiteral("  当前数据库为：【本地数据库】"));
        const auto images =
            forms::ImageList::fromFile(programPath(QStringLiteral("style/大图片组.eil")));
        工具条_->setImageList(images);
        // The tree's mark images must exist before any row is chosen, since loading sets images by
        // index.
        rightsTree_->setImageList(markImages(images));
        for (const auto& [caption, image] :
             {std::pair{"允许操作", 17}, {"禁止操作", 16}, {"保存设置", 171}, {"退出", 207}}) {
            工具条_->addButton(QString::fromUtf8(caption), image);
        }
        loadUserList(记录集1(), *userList_);
        权限管理_尺寸被改变();
    }

    void 权限管理_尺寸被改变() {
        // For example, a 400-pixel-high window with a 55-pixel toolbar gives lists 280 pixels
        // high.
        const int listHeight = height() - 工具条_->height() - 65;
        userList_->resize(userList_->width(), listHeight);
        rightsTree_->resize(width() - rightsTree_->x() - 12, listHeight);
        状态条_->setGeometry(0, height() - 20, width(), 20);
    }

    // The chosen row's name and group; empty when no row is chosen.
    QString chosen(int column) const {
        // Column 1 holds the user name and column 2 the group, as saveRights reads them.
        const int row = userList_->selectedRow();
        return row < 0 ? QString() : userList_->cell(row, column);
    }

    void 权限管理_加载权限树() {
        // Empties the root, reads the chosen user's permission text, then loads the entries whose
        // parent code is "0" as the top level.
        rightsTree_->removeChildren(nullptr);
        记录集1().open(QStringLiteral("select * from 用户管理 where 用户名=?"), OpenKind::Sql,
                       {chosen(1)});
        selectedRights_ = 记录集1().text(QStringLiteral("权限"));
        记录集1().close();
        权限管理_加载子项目(QStringLiteral("0"), nullptr);
    }

    // The codes that have children, read once for a level.
    bool readParentNumbers() {
        // Rebuilt on every level load, so each level costs one extra query over the whole menu
        // table.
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
        rightsTree_->removeChildren(parent);
        if (!readParentNumbers() ||
            !records2_.open(
                QStringLiteral("select * from 菜单表  where 上级编号 =? ORDER BY 编号 ASC"),
                OpenKind::Sql, {code})) {
            records2_.close();
            stop(kQueryFailed);
            return false;
        }
        for (; !records2_.eof(); records2_.next()) {
            const QString entry = records2_.text(QStringLiteral("编号"));
            // Each item stores the entry's row id as its value and is marked by whether the user's
            // permission text grants its 编号.
            QTreeWidgetItem* item = rightsTree_->addItem(
                parent, records2_.text(QStringLiteral("菜单名")),
                permission::grants(selectedRights_, entry) ? kAllowed : kForbidden,
                records2_.integer(QStringLiteral("id")));
            if (权限管理_有无子项目(entry)) {
                // A placeholder lets the item show as expandable before its children are read.
                rightsTree_->addPlaceholder(item);
            }
        }
        records2_.close();
        return true;
    }

    // Every expansion loads the item's children afresh.
    bool 权限管理_展开项目(QTreeWidgetItem* item) {
        // Turns the item's stored id back into its 编号, then replaces the placeholder with that
        // level.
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
        QTreeWidgetItem* item = rightsTree_->currentItem();
        return item == nullptr || TreeBox::isPlaceholder(item) ? nullptr : item;
    }

    void 权限管理_设置子项目状态(QTreeWidgetItem* item, int mark) {
        // Only loaded children are marked; levels loaded later take their marks from
        // selectedRights_, not from the parent's new mark.
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (!TreeBox::isPlaceholder(child)) {
                rightsTree_->setImage(child, mark);
                权限管理_设置子项目状态(child, mark);
            }
        }
    }

    void 权限管理_禁止操作() {
        if (QTreeWidgetItem* item = selectedEntry()) {
            rightsTree_->setImage(item, kForbidden);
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
        rightsTree_->setImage(item, kAllowed);
        // Only the direct parent is marked allowed; grandparents keep their marks.
        if (item->parent() != nullptr && TreeBox::image(item->parent()) != kAllowed) {
            rightsTree_->setImage(item->parent(), kAllowed);
        }
        权限管理_设置子项目状态(item, kAllowed);
    }

    // Loads every entry; a menu table whose entries hang in a circle stops
    // after as many loads as it has rows.
    void 权限管理_全部展开() {
        // The row count is the cap that stops a circular menu table from expanding forever.
        记录集1().open(QStringLiteral("select count(*) from 菜单表"), OpenKind::Sql);
        const auto rows = static_cast<int>(记录集1().integer(0));
        记录集1().close();
        rightsTree_->expandEverything(rows);
    }

    void 权限管理_工具条被单击(const QString& caption) {
        // Dispatches on the caption text, so these strings must match the captions added in
        // 权限管理_创建完毕.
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
        // Maps row id to 编号; a tree item whose id is not found in the table is skipped.
        QHash<qint64, QString> codes;
        if (记录集1().open(QStringLiteral("select id, 编号 from 菜单表"), OpenKind::Sql)) {
            for (; !记录集1().eof(); 记录集1().next()) {
                codes.insert(记录集1().integer(0), 记录集1().text(1));
            }
        }
        记录集1().close();
        QStringList allowed;
        // Only items present in the tree are visited, so entries never loaded add no code; this is
        // why the save prompt asks for the tree to be fully expanded.
        for (const QTreeWidgetItem* item : rightsTree_->itemsInOrder()) {
            const auto code = codes.constFind(TreeBox::value(item));
            if (TreeBox::image(item) == kAllowed && code != codes.cend()) {
                allowed << *code;
            }
        }
        return allowed;
    }

    // The checks run in order: confirmation, target is 超级管理员, operator not in an administrator
    // group, same group as the target, then no user chosen.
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
        if (!isAdministratorGroup(userGroup_)) {
            stop(QStringLiteral(
                "当前用户所在用户组没有权限管理的操作权！请联系超级管理员提升你的用户权限！"));
            return;
        }
        // Equal groups are refused, for example one administrator setting another administrator's
        // rights, or their own.
        if (userGroup_ == rowGroup) {
            stop(
                QStringLiteral("你无权给自己或其它管理员设置权限，只能给普通用户设置权限！"
                               "若要给管理员设置权限，请联系超级管理员！"));
            return;
        }
        if (name.isEmpty()) {
            stop(QStringLiteral("请选择要设置权限的用户！"));
            return;
        }
        // The whole permission text is rebuilt from the tree and replaces the user's stored text;
        // it is not merged with the old one.
        const QString text = permission::write(allowedCodes());
        if (!数据库连接1().execute(QStringLiteral("UPDATE 用户管理 SET 权限 =? where 用户名=?"),
                                   {text, name})) {
            stop(QStringLiteral("设置保存失败！"));
            return;
        }
        // Later expansions mark by what was saved.
        selectedRights_ = text;
        forms::messageBox(QStringLiteral("设置保存成功！"), MessageIcon::Information);
    }

    QString currentUser_;
    QString userGroup_;
    // Permission text of the user chosen in the list; it decides the marks of each newly loaded
    // level.
    QString selectedRights_;
    // 编号 values that appear as some entry's 上级编号, meaning entries that have children.
    QSet<QString> 上级编号_;
    forms::ToolBar* 工具条_;
    forms::StatusBar* 状态条_;
    forms::ReportList* userList_;
    TreeBox* rightsTree_;
    QMenu* 菜单_;
    data::记录集 records2_;
};

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::admin::RightsWindow>(QStringLiteral("027"),
                                                       QStringLiteral("权限管理"));
}
