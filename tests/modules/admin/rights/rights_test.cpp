/*
 * Exercises the rights module, which lists users and shows a tree of 菜单表 entries, each marked with
 * an allowed or forbidden image, then saves the allowed codes into the user's 权限 text. RightsTest
 * builds on UserAdminTest, which opens the module as a named user through openAs. Its helpers
 * select a user row by name, find entries by caption among loaded items, expand them and pump
 * events so children load, and apply popup-menu actions to the current entry. lines() flattens the
 * tree into indented captions with "+" or "-", so whole trees compare as string lists.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QTreeWidgetItem>

#include "runtime/core/permission_text.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/status_bar.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/forms/tree_box.h"
#include "tests/support/module_fixture.h"
#include "tests/support/user_rows.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageIcon;
using hv::forms::TreeBox;

// The confirmation asked before every save; every save test expects it first.
const QString kQuestion = QStringLiteral(
    "注：请确保树形框的表项都处在展开的情况下再保存设置！如果没有请展开后再保存设置！");
const QString kSaved = QStringLiteral("设置保存成功！");

class RightsTest : public hv::test::UserAdminTest {
  public:
    RightsTest() : UserAdminTest("mod_rights.so") {}

    // Column 1 of this list holds the user name that choose() matches.
    hv::forms::ReportList& people() const {
        return *mainWindow()->findChild<hv::forms::ReportList*>("超级列表框_人员");
    }
    TreeBox& tree() const { return *mainWindow()->findChild<TreeBox*>("树型框_权限列表"); }

    // Selects the first row whose name matches; a missing name records a failure and leaves the
    // selection as it was.
    void choose(const QString& name) {
        for (int r = 0; r < people().rowCount(); ++r) {
            if (people().cell(r, 1) == name) {
                people().selectRow(r);
                return;
            }
        }
        ADD_FAILURE() << "no user " << name.toStdString();
    }

    // The entry of this caption, wherever it is loaded.
    QTreeWidgetItem* entry(const QString& caption) const {
        // Only loaded items are searched, and the first matching caption in tree order wins. After
        // a recorded failure nullptr is returned and passed on to the caller.
        for (QTreeWidgetItem* item : tree().itemsInOrder()) {
            if (item->text(0) == caption) {
                return item;
            }
        }
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return nullptr;
    }
    // Expands an entry; its children load from the event loop.
    void expand(const char* caption) {
        tree().expandItem(entry(QString::fromUtf8(caption)));
        // Children load from the event loop, so they exist only after this returns.
        QApplication::processEvents();
    }
    void mark(const char* caption, const char* action) {
        // Makes the entry current, then runs the popup-menu action on it as a user would.
        tree().setCurrentItem(entry(QString::fromUtf8(caption)));
        popup(action);
    }
    void popup(const char* action) {
        // The popup menu is found by object name and its actions by exact text.
        for (QAction* item : mainWindow()->findChild<QMenu*>("菜单")->actions()) {
            if (item->text() == QString::fromUtf8(action)) {
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << action;
    }

    // The tree, one line an item: indent, caption, "+" allowed, "-" forbidden.
    QStringList lines() const {
        QStringList all;
        for (QTreeWidgetItem* item : tree().itemsInOrder()) {
            // Depth counts parents; each level indents two spaces.
            int depth = 0;
            for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) {
                ++depth;
            }
            // Any image other than 0 or 1, such as a placeholder's kNoImage, gets no suffix.
            const int image = TreeBox::image(item);
            all << QString(depth * 2, QLatin1Char(' ')) + item->text(0) +
                       (image == 0   ? "+"
                        : image == 1 ? "-"
                                     : "");
        }
        return all;
    }
    QStringList topLines() const {
        QStringList top;
        for (const QString& line : lines()) {
            // Top-level lines are the ones with no indent.
            if (!line.startsWith(QLatin1Char(' '))) {
                top << line;
            }
        }
        return top;
    }

    QString permission(const QString& name) {
        // value(0) gives an empty string when no user of that name exists.
        return values(QStringLiteral("select 权限 from 用户管理 where 用户名 = '%1'").arg(name))
            .value(0);
    }
    // Tool buttons are clicked by caption on the navigation bar.
    void tool(const char* caption) { clickTool(QString::fromUtf8(caption), "工具条_导航"); }
    void save() { tool("保存设置"); }
};

// The top level an ordinary user sees with the default permission text. The last test strips each
// suffix to forbid every top entry.
const QStringList kOrdinaryTop = {"人员管理+", "小组管理+", "用户权限-", "数据维护+", "财务管理-",
                                  "图书管理-", "圣工事工+", "退出系统+", "系统设置-"};

TEST_F(RightsTest, WindowAndLazyTree) {
    ASSERT_NE(openAs("管理员A"), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("权限管理"));
    auto* status = mainWindow()->findChild<hv::forms::StatusBar*>("状态条_状态");
    EXPECT_EQ(status->paneText(0), QStringLiteral("  当前操作员：管理员A ｜ 所在用户组：管理员"));
    EXPECT_EQ(status->paneText(1), QStringLiteral("  当前数据库为：【本地数据库】"));
    auto* bar = mainWindow()->findChild<hv::forms::ToolBar*>("工具条_导航");
    ASSERT_EQ(bar->buttonCount(), 4);
    EXPECT_EQ(QStringList({bar->caption(0), bar->caption(1), bar->caption(2), bar->caption(3)}),
              QStringList({"允许操作", "禁止操作", "保存设置", "退出"}));
    EXPECT_EQ(people().rowCount(), 5);
    // The tree stays empty until a user is chosen.
    EXPECT_EQ(tree().topLevelItemCount(), 0);

    choose("同工");
    EXPECT_EQ(topLines(), kOrdinaryTop);
    // Every entry with children holds a placeholder until it expands.
    QTreeWidgetItem* groups = entry("小组管理");
    ASSERT_EQ(groups->childCount(), 1);
    EXPECT_TRUE(TreeBox::isPlaceholder(groups->child(0)));
    EXPECT_EQ(groups->child(0)->text(0), QStringLiteral("正在读取数据..."));
    // A placeholder carries the value -100, which is not a menu id.
    EXPECT_EQ(TreeBox::value(groups->child(0)), -100);
    EXPECT_EQ(entry("退出系统")->childCount(), 0);
    EXPECT_EQ(TreeBox::value(groups), 9);  // its 菜单表 id
    expand("圣工事工");
    // Six lines past its start, 圣工事工 is followed by its seven children.
    EXPECT_EQ(
        lines().mid(lines().indexOf("圣工事工+"), 8),
        QStringList({"圣工事工+", "  数据字典-", "  主日圣工管理+", "  丧事圣工管理+",
                     "  探访圣工管理+", "  主日证道安排+", "  教会信息设置-", "  每周聚会安排+"}));
    // The super administrator's "*" allows everything.
    choose("超级管理员");
    for (const QString& line : topLines()) {
        EXPECT_TRUE(line.endsWith(QLatin1Char('+'))) << line.toStdString();
    }
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(RightsTest, AllowingReachesTheDirectParentOnly) {
    // Adds a child under 1002_01, so 用户明细 sits two levels below 用户权限.
    ASSERT_TRUE(
        db().execute("insert into 菜单表 (编号, 上级编号, 菜单名, 菜单类别, 图标, 调用DLL) values "
                     "('1002_01_01', '1002_01', '用户明细', '', 0, '')"));
    ASSERT_NE(openAs("超级管理员"), nullptr);
    choose("同工");
    expand("用户权限");
    expand("用户管理");
    expand("圣工事工");
    mark("用户明细", "允许操作");
    EXPECT_TRUE(lines().contains("  用户管理+"));
    EXPECT_TRUE(lines().contains("    用户明细+"));
    // Allowing an entry marks its parent but not its grandparent.
    EXPECT_TRUE(lines().contains("用户权限-"));  // the parent's parent stays
    mark("圣工事工", "禁止操作");
    // Forbidding a parent forbids every loaded child.
    for (const char* child : {"数据字典", "主日圣工管理", "每周聚会安排"}) {
        EXPECT_EQ(TreeBox::image(entry(child)), 1) << child;
    }
    mark("圣工事工", "允许操作");
    // Allowing a parent allows its children too.
    EXPECT_EQ(TreeBox::image(entry("数据字典")), 0);
    // Forbidding the last allowed child leaves the parent allowed.
    mark("用户明细", "禁止操作");
    EXPECT_TRUE(lines().contains("  用户管理+"));
    // A placeholder takes no mark; nothing selected does nothing.
    tree().setCurrentItem(entry("数据维护")->child(0));
    tool("允许操作");
    // A placeholder keeps no image after an action.
    EXPECT_EQ(TreeBox::image(entry("数据维护")->child(0)), TreeBox::kNoImage);
    tree().setCurrentItem(nullptr);
    // With no current entry the action does nothing and shows no box.
    tool("禁止操作");
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(RightsTest, SavesTheAllowedCodesInTreeOrder) {
    // The default permission text for an ordinary user; the everything-expanded case must
    // reproduce it exactly.
    const QString ordinary = hv::permission::defaultText("普通用户");
    const struct {
        const char* name;
        std::function<void(RightsTest&)> act;
        QString saved;
    } cases[] = {
        {"nothing expanded", [](RightsTest&) {}, ",1000,1001,1003,1006,1007,"},
        {"two subtrees loaded",
         [](RightsTest& t) {
             t.expand("人员管理");
             t.expand("财务管理");
             t.mark("收入管理", "允许操作");
             t.mark("乐队人员管理", "禁止操作");
         },
         ",1000,1000_01,1000_02,1000_04,1000_05,1000_06,1000_07,1001,1003,1004,1004_01,1006,"
         "1007,"},
        {"everything expanded", [](RightsTest& t) { t.popup("全部展开"); }, ordinary},
        {"nothing allowed",
         [](RightsTest& t) {
             for (const QString& top : kOrdinaryTop) {
                 t.mark(top.chopped(1).toUtf8().constData(), "禁止操作");
             }
         },
         ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 同工 is reset to the default text each round so the cases start alike.
        ASSERT_TRUE(db().execute("update 用户管理 set 权限 = ? where 用户名 = '同工'", {ordinary}));
        ASSERT_NE(openAs("管理员A"), nullptr);
        choose("同工");
        c.act(*this);
        user.clear();
        save();
        EXPECT_EQ(user.texts(), QStringList({kQuestion, kSaved}));
        EXPECT_EQ(user.boxes()[0].buttons, hv::forms::MessageButtons::YesNo);
        EXPECT_EQ(user.boxes()[0].icon, MessageIcon::None);
        EXPECT_EQ(user.boxes()[1].icon, MessageIcon::Information);
        EXPECT_EQ(permission("同工"), c.saved);
        // Saving for one user leaves other users' text alone.
        EXPECT_EQ(permission("同工2"), ordinary);
    }
}

TEST_F(RightsTest, LaterExpansionsShowWhatWasSaved) {
    ASSERT_NE(openAs("超级管理员"), nullptr);
    choose("同工");
    expand("圣工事工");
    mark("数据字典", "允许操作");
    mark("主日圣工管理", "禁止操作");
    save();
    const QString saved = permission("同工");
    EXPECT_TRUE(hv::permission::grants(saved, "1006_01"));
    EXPECT_FALSE(hv::permission::grants(saved, "1006_02"));
    // Expanding again reloads the children from the saved text.
    tree().collapseItem(entry("圣工事工"));
    expand("圣工事工");
    EXPECT_EQ(TreeBox::image(entry("数据字典")), 0);
    EXPECT_EQ(TreeBox::image(entry("主日圣工管理")), 1);
    save();
    EXPECT_EQ(permission("同工"), saved);
}

TEST_F(RightsTest, SaveRefusalsComeAfterTheQuestion) {
    const QString noRight = QStringLiteral(
        "当前用户所在用户组没有权限管理的操作权！请联系超级管理员提升你的用户权限！");
    const QString ownGroup = QStringLiteral(
        "你无权给自己或其它管理员设置权限，只能给普通用户设置权限！若要给管理员设置权限，"
        "请联系超级管理员！");
    const QString noRow = QStringLiteral("请选择要设置权限的用户！");
    const struct {
        const char* current;
        // An empty current name opens the module as no user.
        const char* row;  // "" selects no row
        MessageAnswer answer;
        QStringList messages;
    } cases[] = {
        {"超级管理员", "同工", MessageAnswer::No, {kQuestion}},
        {"超级管理员",
         "超级管理员",
         MessageAnswer::Yes,
         {kQuestion, "超级管理员为最高权限，你无权给他设置权限！"}},
        {"管理员A",
         "超级管理员",
         MessageAnswer::Yes,
         {kQuestion, "超级管理员为最高权限，你无权给他设置权限！"}},
        {"同工", "同工2", MessageAnswer::Yes, {kQuestion, noRight}},
        {"同工", "", MessageAnswer::Yes, {kQuestion, noRight}},
        {"", "同工2", MessageAnswer::Yes, {kQuestion, noRight}},
        {"管理员A", "管理员B", MessageAnswer::Yes, {kQuestion, ownGroup}},
        {"管理员A", "管理员A", MessageAnswer::Yes, {kQuestion, ownGroup}},
        {"管理员A", "", MessageAnswer::Yes, {kQuestion, noRow}},
        {"超级管理员", "", MessageAnswer::Yes, {kQuestion, noRow}},
        {"超级管理员", "管理员B", MessageAnswer::Yes, {kQuestion, kSaved}},
        {"管理员A", "同工2", MessageAnswer::Yes, {kQuestion, kSaved}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " saves " + c.row);
        ASSERT_NE(openAs(QString::fromUtf8(c.current)), nullptr);
        const QString row = QString::fromUtf8(c.row);
        if (!row.isEmpty()) {
            choose(row);
            // Forbids 用户权限 so that a permitted save has a change to write.
            mark("用户权限", "禁止操作");
        }
        const QStringList before = values("select 权限 from 用户管理 order by id");
        user.clear();
        user.answer(c.answer);
        save();
        EXPECT_EQ(user.texts(), c.messages);
        // A save counts as done only when its last message is kSaved; a No answer stops after the
        // question.
        const bool saved = c.messages.last() == kSaved;
        if (c.messages.size() > 1) {
            // The second box is Information for a save and Stop for a refusal.
            EXPECT_EQ(user.boxes()[1].icon, saved ? MessageIcon::Information : MessageIcon::Stop);
        }
        if (!saved) {
            EXPECT_EQ(values("select 权限 from 用户管理 order by id"), before);
        } else {
            // A done save forbids code 1002, as marked above.
            EXPECT_FALSE(hv::permission::grants(permission(row), "1002"));
        }
    }
}

TEST_F(RightsTest, ExpandAllLoadsEverythingAndEnds) {
    // Ids far above the number of rows, and an entry below itself.
    ASSERT_TRUE(db().execute("update 菜单表 set id = id + 500 where 编号 like '1005%'"));
    ASSERT_TRUE(db().execute(
        "insert into 菜单表 (id, 编号, 上级编号, 菜单名, 菜单类别, 图标, 调用DLL) values "
        "(900, '1003_03_01', '1003_03', '深层', '', 0, ''), "
        "(901, '9000', '9000', '环', '', 0, '')"));
    ASSERT_NE(openAs("超级管理员"), nullptr);
    choose("同工");
    popup("全部展开");
    // Every row shows except one: the self-parented 环 hangs under no loaded entry.
    EXPECT_EQ(tree().itemsInOrder().size(), values("select id from 菜单表").size() - 1);
    for (QTreeWidgetItem* item : tree().itemsInOrder()) {
        EXPECT_FALSE(TreeBox::isPlaceholder(item)) << item->text(0).toStdString();
        // After expanding all, no placeholder remains and every entry with children is expanded.
        EXPECT_TRUE(item->childCount() == 0 || item->isExpanded()) << item->text(0).toStdString();
    }
    EXPECT_TRUE(lines().contains("    深层-"));
    EXPECT_TRUE(lines().contains("  图书还入管理-"));

    // The entry below itself under the root: loading ends after as many loads as rows.
    ASSERT_TRUE(db().execute("update 菜单表 set 上级编号 = '0' where 编号 = '9000'"));
    ASSERT_TRUE(
        db().execute("insert into 菜单表 (编号, 上级编号, 菜单名) values ('9000', '9000', '环')"));
    choose("同工2");
    popup("全部展开");
    // More than 40 items shows the rest of the tree still loaded despite the cycle.
    EXPECT_GT(tree().itemsInOrder().size(), 40);
    EXPECT_TRUE(user.boxes().isEmpty());
}

TEST_F(RightsTest, ResizingFollowsTheWindow) {
    ASSERT_NE(openAs("超级管理员"), nullptr);
    mainWindow()->resize(650, 500);
    QApplication::processEvents();
    const QRect list = people().geometry();
    const QRect view = tree().geometry();
    // 500 - 55 - 65 gives a list height of 380, which the tree shares.
    EXPECT_EQ(list.height(), 500 - 55 - 65);
    EXPECT_EQ(view.height(), list.height());
    // The tree's right edge is 650 - 12 - 1 = 637.
    EXPECT_EQ(view.right(), 650 - 12 - 1);
    EXPECT_EQ(list.topLeft(), QPoint(5, 64));
    // The tree starts 12 pixels after the list's right edge, at the same top.
    EXPECT_EQ(view.topLeft(), QPoint(list.right() + 1 + 12, 64));  // a character apart
    // No smaller than its layout: the status text would run into the lists.
    mainWindow()->resize(400, 300);
    // The window does not shrink below 550 by 400.
    EXPECT_EQ(mainWindow()->size(), QSize(550, 400));
}

TEST_F(RightsTest, ExitClosesTheWindow) {
    // QPointer becomes null if the window is deleted rather than left dangling.
    QPointer<QWidget> window = openAs("超级管理员");
    ASSERT_NE(window, nullptr);
    tool("退出");
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
