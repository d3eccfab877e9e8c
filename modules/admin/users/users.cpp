// The users of the system: the signed-in user changes his own password;
// administrators add users, each with the default permission text of his
// group, and delete users of a group other than their own.

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>

#include "modules/admin/accounts_and_maintenance/banner.h"
#include "modules/admin/accounts_and_maintenance/password.h"
#include "modules/admin/accounts_and_maintenance/user_list.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/core/permission_text.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/external_database.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tab_box.h"

namespace hv::admin {
namespace {

using data::外部数据库;
using forms::ControlKind;
using forms::MessageIcon;

// The one user name that can never be added or deleted; 用户管理_添加用户, nameTakenMessage and
// deleteRefusal all refuse it.
const QString kSuperAdmin = QStringLiteral("超级管理员");
// kOrdinary and kAdministrators are the only groups a new user may be given, and the two items of
// the group combo.
const QString kOrdinary = QStringLiteral("普通用户");
const QString kAdministrators = QStringLiteral("管理员");
// Caption of the third tab; choosing it loads the delete list.
const QString kDeleteTab = QStringLiteral("删除用户");

void stop(const QString& text) {
    forms::messageBox(text, MessageIcon::Stop);
}

// A place inside a tab, given as on the tab box (the tab row included).
QRect inTab(int x, int y, int width, int height) {
    // Moves y up by the 22-pixel tab row, so inTab(20, 34, …) places a control at y 12 on the
    // page.
    return {x, y - 22, width, height};
}

// Lays out one tab: labels[i] beside boxes[i], boxes from index passwordFrom on as password boxes,
// then buttons read as name and caption pairs. labels needs at least as many entries as boxes, and
// buttons needs an even count.
QList<forms::ControlSpec> tabControls(const QString& tab, const QList<const char*>& labels,
                                      const QList<const char*>& boxes, int passwordFrom,
                                      const QList<const char*>& buttons) {
    QList<forms::ControlSpec> controls;
    for (int i = 0; i < boxes.size(); ++i) {
        // Rows are 30 pixels apart: y 32, 62, 92 and 122, which is 10, 40, 70 and 100 on the page.
        const int y = 32 + 30 * i;
        controls += {ControlKind::Label, QString(), QString::fromUtf8(labels[i]),
                     inTab(20, y + 2, 66, 16), tab};
        // The "组合框" prefix makes a box a combo and wins over passwordFrom; its text is the two
        // groups joined by a newline, the same form as the tab captions.
        const bool isCombo = QString::fromUtf8(boxes[i]).startsWith(QStringLiteral("组合框"));
        controls += {isCombo             ? ControlKind::Combo
                     : i >= passwordFrom ? ControlKind::Password
                                         : ControlKind::Edit,
                     QString::fromUtf8(boxes[i]), isCombo ? kOrdinary + "\n" + kAdministrators : "",
                     inTab(88, y, 112, 20), tab};
    }
    // i steps by two over name and caption, so the first button lands at 56 and the second at 96,
    // which is 34 and 74 on the page.
    for (int i = 0; i < buttons.size(); i += 2) {
        controls += {ControlKind::Button, QString::fromUtf8(buttons[i]),
                     QString::fromUtf8(buttons[i + 1]), inTab(224, 56 + 20 * i, 80, 20), tab};
    }
    return controls;
}

class UsersWindow : public kit::SingleWindow {
  public:
    UsersWindow()
        : SingleWindow(QStringLiteral("用户管理"), QSize(353, 250)),
          currentUser_(kit::lastCall().当前用户) {
        const QString tabs = QStringLiteral("高级选择夹1");
        QList<forms::ControlSpec> controls = {
            {ControlKind::Picture, QStringLiteral("图片框1"), QString(), QRect(0, 0, 353, 52)},
            {ControlKind::Tabs, tabs, QStringLiteral("修改密码\n添加用户\n删除用户"),
             QRect(8, 56, 330, 155)},
        };
        // passwordFrom 1 makes every box except the user name a password box.
        controls += tabControls(QStringLiteral("修改密码"),
                                {"用户名：", "原密码：", "新密码：", "复核密码："},
                                {"编辑框_修改密码_用户名", "编辑框_修改密码_原密码",
                                 "编辑框_修改密码_新密码", "编辑框_修改密码_复核密码"},
                                1, {"超级按钮1", "确定", "超级按钮2", "取消"});
        // The fourth box becomes the group combo through its prefix, even though its index is past
        // passwordFrom.
        controls += tabControls(QStringLiteral("添加用户"),
                                {"用户名：", "输入密码：", "复核密码：", "用户组："},
                                {"编辑框_添加用户_用户名", "编辑框_添加用户_密码",
                                 "编辑框_添加用户_复核密码", "组合框_用户组"},
                                1, {"超级按钮3", "确定", "超级按钮4", "取消"});
        controls += {
            {ControlKind::ReportList, QStringLiteral("超级列表框_人员"), QString(),
             inTab(8, 29, 225, 120), kDeleteTab},
            {ControlKind::Button, QStringLiteral("超级按钮5"), QStringLiteral("删除"),
             inTab(240, 56, 80, 20), kDeleteTab},
            {ControlKind::Button, QStringLiteral("超级按钮6"), QStringLiteral("取消"),
             inTab(240, 104, 80, 20), kDeleteTab},
        };
        forms::buildControls(this, controls);
        findChild<forms::PictureBox*>(QStringLiteral("图片框1"))
            ->setBytes(bannerPicture(QStringLiteral("Halvorin  用户管理"), QSize(353, 52)));
        userList_ = findChild<forms::ReportList*>(QStringLiteral("超级列表框_人员"));
        // The columns are set once; 用户管理_选择夹被改变 only reloads the rows.
        setUserListColumns(*userList_);
        // The delete list is filled only when its tab is chosen, not at creation.
        connect(findChild<forms::TabBox*>(tabs), &forms::TabBox::currentCaptionChanged, this,
                [this](const QString& caption) { 用户管理_选择夹被改变(caption); });
        // The cancel button on each tab goes to the same 用户管理_取消.
        const QList<std::pair<const char*, void (UsersWindow::*)()>> buttons = {
            {"超级按钮1", &UsersWindow::用户管理_修改密码},
            {"超级按钮2", &UsersWindow::用户管理_取消},
            {"超级按钮3", &UsersWindow::用户管理_添加用户},
            {"超级按钮4", &UsersWindow::用户管理_取消},
            {"超级按钮5", &UsersWindow::用户管理_删除用户},
            {"超级按钮6", &UsersWindow::用户管理_取消},
        };
        for (const auto& [name, handler] : buttons) {
            connect(findChild<QAbstractButton*>(QString::fromUtf8(name)), &QAbstractButton::clicked,
                    this, handler);
        }
        // Runs last because it needs the name edit built above.
        用户管理_创建完毕();
    }

    // The database could not be opened: the window closed at once.
    bool failed() const { return failed_; }

  private:
    QString text(const char* control) const {
        return forms::controlText(this, QString::fromUtf8(control));
    }
    void clear(const QList<const char*>& controls) {
        for (const char* control : controls) {
            forms::setControlText(this, QString::fromUtf8(control), QString());
        }
    }

    void 用户管理_创建完毕() {
        // 外部数据库1_ stays open for the window's life and serves the password, add and group queries.
        if (!外部数据库1_.open(hv::databasePath(), databasePassword())) {
            stop(QStringLiteral("数据库打开失败！\n") +
                 data::ownDatabaseFailure(外部数据库1_.connection()));
            // failed_ lets the module's caller see that the window closed during construction.
            failed_ = true;
            close();
            return;
        }
        auto* name = findChild<QLineEdit*>(QStringLiteral("编辑框_修改密码_用户名"));
        // The change-password name box shows the signed-in user and cannot be edited; 用户管理_修改密码
        // reads currentUser_, not this box.
        name->setText(currentUser_);
        name->setReadOnly(true);
        forms::通用_整理内存();
    }

    // Called on every tab change and directly after a delete; only the delete tab does anything.
    void 用户管理_选择夹被改变(const QString& caption) {
        if (caption != kDeleteTab) {
            return;
        }
        // The list is read through 数据库连接1, separate from 外部数据库1_, and that connection is closed
        // again once the rows are loaded.
        if (!数据库连接1().open(hv::databasePath(), databasePassword())) {
            stop(QStringLiteral("数据库打开失败！\n") + data::ownDatabaseFailure(数据库连接1()));
            close();
            return;
        }
        记录集1().bind(数据库连接1());
        loadUserList(记录集1(), *userList_);
        数据库连接1().close();
    }

    // The current user's 用户组; empty when he has no row.
    QString userGroup() {
        const int handle = 外部数据库1_.query(
            QStringLiteral("select 用户组 from 用户管理 where 用户管理.用户名=?"), {currentUser_});
        // Column 0 is the only selected column, 用户组.
        const QString group = 外部数据库::text(handle, 0);
        外部数据库::closeQuery(handle);
        return group;
    }

    void 用户管理_修改密码() {
        // Single quotes are removed from the name before it is used as a parameter, in both the
        // select and the update.
        const QString user = QString(currentUser_).remove(QLatin1Char('\''));
        const int handle =
            外部数据库1_.query(QStringLiteral("select * from 用户管理  where 用户名=?"), {user});
        // 用户密码 holds a digest, so the typed old password, also stripped of single quotes, is
        // compared as a digest.
        const QString stored = 外部数据库::text(handle, QStringLiteral("用户密码"));
        外部数据库::closeQuery(handle);
        const QString newPassword = text("编辑框_修改密码_新密码");
        // The checks run in order: old password, then the rules for the new one, then the
        // confirmation; the first failure stops with its message.
        if (密码摘要(text("编辑框_修改密码_原密码").remove(QLatin1Char('\''))) != stored) {
            stop(QStringLiteral("原始密码输入错误！"));
            return;
        }
        if (const QString refusal = passwordRefusal(newPassword); !refusal.isEmpty()) {
            stop(refusal);
            return;
        }
        if (newPassword != text("编辑框_修改密码_复核密码")) {
            stop(QStringLiteral("两次输入的密码不同！"));
            return;
        }
        if (!外部数据库1_.execute(QStringLiteral("update 用户管理 set 用户密码=? where 用户名=?"),
                                  {*密码摘要(newPassword), user})) {
            stop(QStringLiteral("密码修改失败！"));
            return;
        }
        forms::messageBox(QStringLiteral("密码修改成功！"), MessageIcon::Information);
        // The name box is left alone because it always shows the signed-in user.
        clear({"编辑框_修改密码_原密码", "编辑框_修改密码_新密码", "编辑框_修改密码_复核密码"});
    }

    // A name is taken when a stored name equals it without blanks around
    // both; the super administrator's in any spacing.
    QString nameTakenMessage(const QString& name) {
        QString compact = name;
        // All whitespace, inner whitespace too, is removed before the super administrator check,
        // so "超 级管理员" is caught.
        compact.remove(QRegularExpression(QStringLiteral("\\s")));
        if (compact == kSuperAdmin) {
            return QStringLiteral("超级管理员已经存在不能再添加！");
        }
        const int handle = 外部数据库1_.query(QStringLiteral("select 用户名 from 用户管理"));
        bool taken = false;
        // The loop stops at the first match. Example: a stored " ab" and a typed "ab " both trim
        // to "ab", so the name counts as taken.
        for (外部数据库::first(handle); !taken && !外部数据库::eof(handle);
             外部数据库::next(handle)) {
            taken = 外部数据库::text(handle, 0).trimmed() == name.trimmed();
        }
        外部数据库::closeQuery(handle);
        return taken ? QStringLiteral("用户名“%1”已经存在，不能重复添加！").arg(name.trimmed())
                     : QString();
    }

    void 用户管理_添加用户() {
        const QString name = text("编辑框_添加用户_用户名");
        const QString group = text("组合框_用户组");
        const QString password = text("编辑框_添加用户_密码");
        const QString confirmation = text("编辑框_添加用户_复核密码");
        // This catches only the exact text; spaced forms of the name are caught later by
        // nameTakenMessage.
        if (name == kSuperAdmin) {
            stop(QStringLiteral("超级管理员已经存在不能再添加！"));
            return;
        }
        // The current user's group is queried again on every click.
        if (!isAdministratorGroup(userGroup())) {
            stop(QStringLiteral(
                "当前用户没有添加用户的权限，只有超级管理员或指定的用户组才能添加！"));
            return;
        }
        if (const QString refusal = nameRefusal(name); !refusal.isEmpty()) {
            stop(refusal);
            return;
        }
        // The group must be exactly one of the combo's two items, so any other typed text is
        // refused.
        if (group != kOrdinary && group != kAdministrators) {
            stop(QStringLiteral("用户组只能是：“普通用户名”或“管理员”！"));
            return;
        }
        // The password is checked before the confirmation, so a bad password is the one reported.
        for (const QString& typed : {password, confirmation}) {
            if (const QString refusal = passwordRefusal(typed); !refusal.isEmpty()) {
                stop(refusal);
                return;
            }
        }
        if (password != confirmation) {
            stop(QStringLiteral("两次输入的密码不同！"));
            return;
        }
        // The table scan comes last, after every check that needs no database.
        if (const QString taken = nameTakenMessage(name); !taken.isEmpty()) {
            stop(taken);
            return;
        }
        // The name is stored as typed, blanks included, together with the default permission text
        // of the chosen group.
        if (!外部数据库1_.execute(
                QStringLiteral(
                    "insert into 用户管理 (用户名,用户密码,用户组,权限) values (?,?,?,?)"),
                {name, *密码摘要(password), group, permission::defaultText(group)})) {
            stop(QStringLiteral("添加用户失败！"));
            return;
        }
        forms::messageBox(QStringLiteral("添加用户成功！"), MessageIcon::Information);
        // The group combo keeps its choice for the next user.
        clear({"编辑框_添加用户_用户名", "编辑框_添加用户_密码", "编辑框_添加用户_复核密码"});
    }

    // The user shown in a row of the delete list.
    struct ShownUser {
        // id 0 with an empty name stands for no selection.
        qint64 id = 0;
        QString name;
        QString group;
    };

    // Why the current user, of group `own`, may not delete `user`; "" when
    // he may.
    static QString deleteRefusal(const QString& own, const ShownUser& user) {
        // This check comes first and needs no group, so 用户管理_删除用户 can call it with an empty own
        // group.
        if (user.name == kSuperAdmin) {
            return QStringLiteral("“超级管理员”不可以删除！");
        }
        if (!isAdministratorGroup(own)) {
            return QStringLiteral(
                "当前用户没有删除用户的权限，只有超级管理员或指定的用户组才能删除！");
        }
        // The same group is refused, so a user may delete only users of a group other than his
        // own, and never himself.
        if (own == user.group) {
            return QStringLiteral(
                "你无权删除自己或其它管理员，只能删除普通用户！若要删除，请联系超级管理员！");
        }
        return {};
    }

    void 用户管理_删除用户() {
        const int row = userList_->selectedRow();
        // No selected row gives an empty ShownUser; otherwise columns 0, 1 and 2 are read as id,
        // name and group.
        const ShownUser shown = row < 0
                                    ? ShownUser()
                                    : ShownUser{userList_->cell(row, 0).toLongLong(),
                                                userList_->cell(row, 1), userList_->cell(row, 2)};
        // The super administrator is refused before the empty-name check and before any query
        // runs.
        if (shown.name == kSuperAdmin) {
            stop(deleteRefusal(QString(), shown));
            return;
        }
        if (shown.name.isEmpty()) {
            stop(QStringLiteral("请选择要删除的用户？"));
            return;
        }
        // This is a first check on the values shown, with the group taken from 外部数据库1_;
        // deleteShownUser repeats it on the stored row.
        if (const QString refusal = deleteRefusal(userGroup(), shown); !refusal.isEmpty()) {
            stop(refusal);
            return;
        }
        // Any answer other than Yes leaves everything as it is.
        if (forms::messageBox(QStringLiteral("你确定要删除此用户吗？"), MessageIcon::None,
                              forms::MessageButtons::YesNo) != forms::MessageAnswer::Yes) {
            return;
        }
        const DeleteOutcome outcome = deleteShownUser(shown);
        if (outcome.refusal.isEmpty()) {
            forms::messageBox(QStringLiteral("删除用户成功！"), MessageIcon::Information);
        } else {
            stop(outcome.refusal);
        }
        // The list is reloaded after a delete, or when the stored row no longer matches it; a
        // plain failure leaves the list as it is.
        if (outcome.refusal.isEmpty() || outcome.listChanged) {
            用户管理_选择夹被改变(kDeleteTab);
        }
    }

    struct DeleteOutcome {
        QString refusal;  // "" when the user was deleted
        // True when the stored row differs from the shown one, so the list is stale.
        bool listChanged = false;
    };

    // Deletes the user shown, read again inside the delete's transaction:
    // he must still be stored as shown, and the rules hold for him and the
    // current user as stored now. Nothing is said here: no message waits on
    // the user while the file is held.
    DeleteOutcome deleteShownUser(const ShownUser& shown) {
        const QString failed = QStringLiteral("删除用户失败！");
        data::数据库连接& connection = 数据库连接1();
        if (!connection.open(hv::databasePath(), databasePassword())) {
            return {messages::failedOn(failed, connection)};
        }
        data::记录集& records = 记录集1();
        records.bind(connection);
        // The guard is declared before the transaction, so on every return the transaction is
        // destroyed before the set is closed.
        const auto closeRecords = qScopeGuard([&] { records.close(); });
        data::Transaction transaction(connection);
        const auto read = [&](const QString& sql, const QVariant& key) {
            return records.open(sql, data::OpenKind::Sql, {key});
        };
        // The current user's group is read again through the same connection, inside the
        // transaction.
        if (!read(QStringLiteral("select 用户组 from 用户管理 where 用户名=?"), currentUser_)) {
            return {messages::failedOn(failed, connection)};
        }
        const QString own = records.text(0);
        if (!read(QStringLiteral("select * from 用户管理 where id=?"), shown.id)) {
            return {messages::failedOn(failed, connection)};
        }
        const ShownUser stored{shown.id, records.text(QStringLiteral("用户名")),
                               records.text(QStringLiteral("用户组"))};
        // A vanished row or a changed name means the shown row is stale, so nothing is deleted and
        // the list is reloaded.
        if (!records.hasRecord() || stored.name != shown.name) {
            return {messages::kRecordChanged, true};
        }
        // The rules are judged on the stored group. Example: a user shown as 普通用户 but now stored
        // in the current user's own group gets that refusal, and the list is reloaded because the
        // group changed.
        if (const QString refusal = deleteRefusal(own, stored); !refusal.isEmpty()) {
            return {refusal, stored.group != shown.group};
        }
        // Even when the stored group passes the rules, a group unlike the one shown stops the
        // delete, so only the user exactly as shown is removed.
        if (stored.group != shown.group) {
            return {messages::kRecordChanged, true};
        }
        // The commit happens only after remove succeeds; either failure gives the failure message
        // and leaves the list as it is.
        if (!records.remove() || !transaction.commit()) {
            return {messages::failedOn(failed, connection)};
        }
        return {};
    }

    void 用户管理_取消() {
        // The external database is closed before the window, whichever tab's cancel was pressed.
        外部数据库1_.close();
        close();
    }

    QString currentUser_;
    forms::ReportList* userList_;
    data::外部数据库 外部数据库1_;
    bool failed_ = false;
};

}  // namespace
}  // namespace hv::admin

// Registers the window as module "002".
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::admin::UsersWindow>(QStringLiteral("002"),
                                                      QStringLiteral("用户管理"));
}
