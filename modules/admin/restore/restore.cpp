// The restore window: the backups of the data folder, to delete one, to
// initialise the database, or to fill the live file from one. A restore
// checks the chosen backup before it changes anything, and brings every
// table of it or none: it runs in one transaction on the live file, so the
// program's other objects, which share that open file, read the result.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include "modules/admin/accounts_and_maintenance/maintenance.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/catalog.h"
#include "runtime/data/transaction.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"

namespace hv::admin {
namespace {

using forms::ControlKind;
using forms::MessageIcon;

const QString kLiveName = QStringLiteral("data.dll");
const QString kDamaged =
    QStringLiteral("备份文件已损坏，或不是本程序的数据库，不能恢复！\n请选择另一个备份文件。");

// The live file's path as the file system spells it.
QString liveFile() {
    return hv::resolvePath(QString(), hv::databasePath());
}

class 恢复窗口 : public kit::SingleWindow {
  public:
    恢复窗口() : SingleWindow(QStringLiteral("恢复数据库"), QSize(380, 250)) {
        const QString group = QStringLiteral("分组框1");
        forms::buildControls(
            this,
            {
                {ControlKind::Group, group, QStringLiteral("备份文件列表"), QRect(7, 5, 360, 205)},
                {ControlKind::ListBox, QStringLiteral("列表框1"), QString(),
                 QRect(10, 15, 255, 140), group},
                {ControlKind::Button, QStringLiteral("超级按钮4"), QStringLiteral("删除备份文件"),
                 QRect(272, 24, 80, 20), group},
                {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("初始化数据库"),
                 QRect(272, 58, 80, 20), group},
                {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("恢复数据库"),
                 QRect(272, 92, 80, 20), group},
                {ControlKind::Button, QStringLiteral("超级按钮3"), QStringLiteral("取消"),
                 QRect(272, 128, 80, 20), group},
                {ControlKind::Label, QStringLiteral("透明标签1"),
                 QStringLiteral(
                     "第1步：初始化数据库；第2步：选择欲恢复的文件；第3步：点恢复数据库按"
                     "钮！注：如没有数据库备份，请不要初始化数据库，以免数据丢失！"),
                 QRect(10, 163, 343, 40), group},
            });
        findChild<QLabel*>(QStringLiteral("透明标签1"))->setWordWrap(true);
        列表框1_ = findChild<QListWidget*>(QStringLiteral("列表框1"));
        const QList<std::pair<const char*, void (恢复窗口::*)()>> buttons = {
            {"超级按钮4", &恢复窗口::恢复_删除备份文件},
            {"超级按钮1", &恢复窗口::恢复_初始化数据库},
            {"超级按钮2", &恢复窗口::恢复_恢复数据库},
        };
        for (const auto& [name, handler] : buttons) {
            connect(findChild<QAbstractButton*>(QString::fromUtf8(name)), &QAbstractButton::clicked,
                    this, handler);
        }
        connect(findChild<QAbstractButton*>(QStringLiteral("超级按钮3")), &QAbstractButton::clicked,
                this, &QWidget::close);
        通用_创建时连接数据库({[this] { 恢复_刷新备份列表(); }});
    }

  private:
    // The .dll names of the data folder in name order, up to the live file;
    // a name that is no regular file is listed too, and refused with its
    // reason when chosen.
    void 恢复_刷新备份列表() {
        列表框1_->clear();
        const QStringList names =
            QDir(dataFolder())
                .entryList({QStringLiteral("*.dll")}, QDir::Files | QDir::System, QDir::Name);
        for (const QString& name : names) {
            if (name == kLiveName) {
                break;
            }
            列表框1_->addItem(name);
        }
    }

    // The name of the backup the user chose (the selected item, not merely
    // the one the focus stands on); "" when none is chosen.
    QString chosenName() const {
        const QList<QListWidgetItem*> chosen = 列表框1_->selectedItems();
        return chosen.isEmpty() ? QString() : chosen.first()->text();
    }

    static QString pathOf(const QString& name) { return dataFolder() + QLatin1Char('/') + name; }

    // A question about the chosen backup, which it names.
    static bool confirmBackup(const QString& question, const QString& name) {
        return confirmMaintenance(question + QStringLiteral("\n备份文件：") + name);
    }

    void 恢复_删除备份文件() {
        const QString name = chosenName();
        if (name.isEmpty()) {
            forms::messageBox(QStringLiteral("请选择要删除的数据库备份文件！"), MessageIcon::Stop);
            return;
        }
        const QString backup = pathOf(name);
        if (sameFile(backup, liveFile()) ||
            !confirmBackup(QStringLiteral("您确定要此数据库备份文件吗？"), name)) {
            return;
        }
        if (QFile::remove(backup)) {
            forms::messageBox(QStringLiteral("数据库备份文件删除成功！"), MessageIcon::Information);
            恢复_刷新备份列表();
        }
    }

    void 恢复_初始化数据库() {
        if (!confirmMaintenance(
                列表框1_->count() > 0
                    ? QStringLiteral("您确定要初始化数据库吗？")
                    : QStringLiteral("您现在没有数据库备份文件，是否还要继续初始化数据库？"))) {
            return;
        }
        数据库_初始化(数据库连接1(), hv::databasePath(), databasePassword());
        // The backup made before emptying is one of the list now.
        恢复_刷新备份列表();
        forms::通用_整理内存();
    }

    void 恢复_恢复数据库() {
        const QString name = chosenName();
        if (name.isEmpty()) {
            forms::messageBox(QStringLiteral("请选择要恢复的数据库备份文件！"), MessageIcon::Stop);
            return;
        }
        if (!confirmBackup(QStringLiteral("您确定要恢复数据库吗？"), name)) {
            return;
        }
        const QString backup = pathOf(name);
        data::数据库连接 backupConnection;
        const QString refusal = checkBackup(backupConnection, backup);
        if (!refusal.isEmpty()) {
            forms::messageBox(refusal, MessageIcon::Stop);
            return;
        }
        QString why;
        const bool restored = 恢复_从备份复制数据(backupConnection, backup, &why);
        数据库连接1().close();
        forms::通用_整理内存();
        if (restored) {
            forms::messageBox(QStringLiteral("数据库恢复成功！请重新启动程序！"),
                              MessageIcon::Information);
        } else {
            forms::messageBox(QStringLiteral("数据库恢复失败！") + QLatin1Char('\n') + why,
                              MessageIcon::Stop);
        }
    }

    // Why the backup cannot be restored, or "" when it can: it must open
    // with the password, pass the integrity check and hold a user. Each
    // refusal says what the user can do.
    static QString checkBackup(data::数据库连接& connection, const QString& backup) {
        if (sameFile(backup, liveFile())) {
            return QStringLiteral("不能从正在使用的数据库恢复！");
        }
        if (!connection.open(backup, databasePassword())) {
            switch (connection.openFailure()) {
                case data::OpenFailure::OtherPassword:
                    return QStringLiteral(
                        "备份文件用数据库现在的密码打不开，不能恢复！\n"
                        "这个备份是在另一个数据库密码下做的（例如改密码以前的备份）。"
                        "请把数据库的密码改回做这个备份时的密码再恢复，或者恢复一个更新的备份。");
                case data::OpenFailure::Damaged:
                    return kDamaged;
                default:
                    return QStringLiteral("备份文件打不开，不能恢复！\n") + connection.lastError();
            }
        }
        QString problem;
        if (!data::checkIntegrity(connection, &problem)) {
            return kDamaged;
        }
        data::记录集 users;
        users.bind(connection);
        if (!users.open(QStringLiteral("select count(*) from 用户管理"), data::OpenKind::Sql) ||
            users.integer(0) < 1) {
            return QStringLiteral("备份文件中没有用户，不能恢复！");
        }
        return QString();
    }

    // Empties 用户管理, then appends every table of the backup but the menu,
    // all in one transaction. On failure `why` says why.
    bool 恢复_从备份复制数据(data::数据库连接& backupConnection, const QString& backup,
                             QString* why) {
        data::数据库连接& live = 数据库连接1();
        QStringList tables;
        if (!live.open(hv::databasePath(), databasePassword())) {
            *why = data::ownDatabaseFailure(live);
            return false;
        }
        if (!data::数据库_取表名列表(backup, databasePassword(), &tables)) {
            *why = QStringLiteral("备份文件打不开：") + backup;
            return false;
        }
        // The live file is locked at once (a bounded wait when another
        // program holds it): no later step of the restore waits on a lock.
        data::Transaction transaction(live, data::TransactionLock::Exclusive);
        bool done = transaction.active() && 恢复_清空用户表(live);
        for (const QString& table : done ? tables : QStringList()) {
            if (!table.contains(QStringLiteral("菜单表")) &&
                !data::appendTableRows(live, backupConnection, table)) {
                done = false;
                break;
            }
        }
        done = done && transaction.commit();
        *why = live.lastError();
        return done;
    }

    static bool 恢复_清空用户表(data::数据库连接& live) {
        return live.execute(QStringLiteral("delete from 用户管理"));
    }

    QListWidget* 列表框1_ = nullptr;
};

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::admin::恢复窗口>(QStringLiteral("022"),
                                                   QStringLiteral("恢复数据库"));
}
