// The sign-in: the window "用户登陆", the entry the host calls at start-up,
// the password digest export, the window skin and the single-instance guard.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdint>

#include "modules/admin/accounts_and_maintenance/banner.h"
#include "modules/admin/accounts_and_maintenance/password.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/instance_guard.h"
#include "runtime/core/module_export.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/external_database.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/picture_button.h"
#include "runtime/forms/program.h"
#include "runtime/text/gb18030.h"

namespace hv::admin {
namespace {

using forms::ControlKind;
using forms::MessageIcon;

// Name that holdInstanceName reserves for the sign-in; a second running copy that asks for the
// same name gets HeldElsewhere back and ends itself in 登录窗口_创建完毕.
const QString kGuardName = QStringLiteral("近在眼前");

// Shared by the module entry, the sign-in window and the exported 外部接口_用户登录: the window writes
// signedIn, the export turns it into bytes kept in returned.
struct LoginState {
    QString signedIn;  // set only by a successful sign-in, never cleared
    // Owns the bytes whose pointer the export hands out, so that pointer stays valid only until
    // the next call overwrites this field.
    QByteArray returned;
};

// Function-local static: one LoginState for the whole library, built on first use.
LoginState& state() {
    static LoginState login;
    return login;
}

// The skin: a style sheet compiled into the library, put on the whole
// program.
void attachSkin() {
    // Read from the compiled-in resource; if it cannot be opened, or no QApplication exists yet,
    // the program's style sheet stays as it was.
    QFile skin(QStringLiteral(":/login/skin.qss"));
    if (skin.open(QIODevice::ReadOnly) && qApp != nullptr) {
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    }
}

// The description text, shown read-only until closed.
void showDescription(QWidget* parent) {
    // Lives on the stack and runModal blocks, so the text box and layout, both children of the
    // window, are destroyed when it closes.
    QDialog window(parent);
    window.setWindowTitle(QStringLiteral("软件说明.txt"));
    window.resize(560, 420);
    window.setMinimumSize(window.size());
    auto* text = new QPlainTextEdit(&window);
    text->setObjectName(QStringLiteral("说明文本"));
    text->setReadOnly(true);
    // A missing or unreadable description file leaves the box empty rather than failing.
    QFile file(programPath(QStringLiteral("软件说明.txt")));
    if (file.open(QIODevice::ReadOnly)) {
        text->setPlainText(QString::fromUtf8(file.readAll()));
    }
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    forms::runModal(window);
}

// Constructing it may end the program (second copy), so every caller checks ended() before showing
// it.
class 登录窗口 : public QDialog {
  public:
    explicit 登录窗口(QWidget* parent = nullptr) : QDialog(parent) {
        setObjectName(QStringLiteral("用户登陆"));
        setWindowTitle(QStringLiteral("用户登陆"));
        setGeometry(50, 50, 353, 250);
        auto* banner = new forms::PictureBox(this);
        banner->setObjectName(QStringLiteral("图片框1"));
        banner->setGeometry(0, 0, 353, 52);
        banner->setBytes(bannerPicture(QStringLiteral("Halvorin  用户登录"), QSize(353, 52)));
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("高级选择夹1"));
        tabs->setGeometry(8, 61, 330, 150);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("用户信息"));
        tabs->addTab(page, QStringLiteral("用户信息"));
        // The object names given here are the ones button(), names() and password() look up later;
        // renaming one here makes that lookup return nullptr.
        forms::buildControls(page, {
                                       {ControlKind::Label, QStringLiteral("标签4"),
                                        QStringLiteral("操作员名："), QRect(65, 20, 64, 16)},
                                       {ControlKind::Combo, QStringLiteral("组合框_管理员名"),
                                        QString(), QRect(129, 18, 159, 20)},
                                       {ControlKind::Label, QStringLiteral("标签5"),
                                        QStringLiteral("用户密码："), QRect(64, 54, 64, 16)},
                                       {ControlKind::Password, QStringLiteral("编辑框_密码"),
                                        QString(), QRect(129, 52, 159, 20)},
                                   });
        forms::buildControls(this, {
                                       {ControlKind::Button, QStringLiteral("超级按钮_软件说明"),
                                        QStringLiteral("软件说明"), QRect(40, 174, 80, 20)},
                                       {ControlKind::Button, QStringLiteral("超级按钮_登录"),
                                        QStringLiteral("登录"), QRect(136, 174, 80, 20)},
                                       {ControlKind::Button, QStringLiteral("超级按钮_取消"),
                                        QStringLiteral("取消"), QRect(232, 174, 80, 20)},
                                   });
        // The button and Enter in the password box both go to the same check.
        connect(button("超级按钮_登录"), &QAbstractButton::clicked, this, [this] { 登录_确定(); });
        // Enter in the password box signs in, as the button does.
        connect(password(), &QLineEdit::returnPressed, this, [this] { 登录_确定(); });
        connect(button("超级按钮_取消"), &QAbstractButton::clicked, this, [this] { cancel(); });
        connect(button("超级按钮_软件说明"), &QAbstractButton::clicked, this,
                [this] { showDescription(this); });
        // Runs last, once the combo box exists, because it fills that box and may set ended_.
        登录窗口_创建完毕();
    }

    // The program was ended while the window was being created.
    bool ended() const { return ended_; }

  private:
    QAbstractButton* button(const char* name) const {
        return findChild<QAbstractButton*>(QString::fromUtf8(name));
    }
    QComboBox* names() const { return findChild<QComboBox*>(QStringLiteral("组合框_管理员名")); }
    QLineEdit* password() const { return findChild<QLineEdit*>(QStringLiteral("编辑框_密码")); }

    void 登录窗口_创建完毕() {
        attachSkin();
        // A second running copy of the program ends here. A sign-in window
        // opened again inside the running program is no second copy.
        if (holdInstanceName(kGuardName) == InstanceGuard::HeldElsewhere) {
            forms::messageBox(QStringLiteral("禁止重复运行程序！"), MessageIcon::Stop);
            ended_ = true;
            forms::endProgram();
            return;
        }
        // The connection stays open for the window's lifetime, since 登录_确定 queries it again on
        // every attempt.
        外部数据库1_.open(databasePath(), databasePassword());
        const int handle = 外部数据库1_.query(QStringLiteral("select 用户名 from 用户管理"));
        // An empty 用户管理 leaves the cursor at eof, so the loop adds nothing and the combo box stays
        // empty.
        data::外部数据库::first(handle);
        while (!data::外部数据库::eof(handle) && !data::外部数据库::bof(handle)) {
            names()->addItem(data::外部数据库::text(handle, QStringLiteral("用户名")));
            data::外部数据库::next(handle);
        }
        data::外部数据库::closeQuery(handle);
        // Index -1 leaves no name preselected, so the user must pick or type one.
        names()->setCurrentIndex(-1);
        forms::通用_整理内存();
    }

    // The name and the password lose every "'" before the check, as stored
    // digests were always compared with. A password without GB18030 bytes has
    // no digest and matches nothing.
    void 登录_确定() {
        // A name typed as "o'neil" is looked up as "oneil"; trimming is used only for the
        // emptiness test, so surrounding spaces stay in the name.
        const QString name = names()->currentText().remove(QLatin1Char('\''));
        if (name.trimmed().isEmpty()) {
            forms::messageBox(QStringLiteral("用户名不能为空，请重新输入！"), MessageIcon::Stop);
            names()->setFocus();
            return;
        }
        const QString typed = password()->text().remove(QLatin1Char('\''));
        if (typed.trimmed().isEmpty()) {
            forms::messageBox(QStringLiteral("用户密码不能为空，请重新输入！"), MessageIcon::Stop);
            password()->setFocus();
            return;
        }
        // The name is bound as a parameter rather than pasted into the SQL text.
        const int handle =
            外部数据库1_.query(QStringLiteral("select * from 用户管理  where 用户名=?"), {name});
        // Handle 0 means the query failed; the window is rejected and signedIn keeps its earlier
        // value.
        if (handle == 0) {
            forms::messageBox(QStringLiteral("数据库查询失败！"), MessageIcon::Stop);
            reject();
            return;
        }
        // A name the host could not receive whole signs nobody in.
        const QString stored = data::外部数据库::text(handle, QStringLiteral("用户密码"));
        // Both a wrong digest and a name that would not survive export are given the same message,
        // so the user cannot tell which failed; the query is closed on both paths.
        if (密码摘要(typed) != stored || !crossesExportsWhole(name)) {
            data::外部数据库::closeQuery(handle);
            forms::messageBox(QStringLiteral("用户名不存在或用户密码错误，登录失败！"),
                              MessageIcon::Stop);
            password()->clear();
            password()->setFocus();
            return;
        }
        data::外部数据库::closeQuery(handle);
        // The one place the window records a user; the export reads it after the modal loop
        // returns.
        state().signedIn = name;
        forms::messageBox(QStringLiteral("用户登录成功！"), MessageIcon::Information);
        accept();
    }

    void cancel() {
        // Ends the program before rejecting, so cancelling the sign-in closes the whole
        // application, not just this window.
        forms::endProgram();
        reject();
    }

    data::外部数据库 外部数据库1_;
    bool ended_ = false;
};

}  // namespace
}  // namespace hv::admin

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    // Built once and reused by every call.
    static const ModuleDefinition definition{QStringLiteral("001"), QStringLiteral("用户登录"), [] {
                                                 // Seeds signedIn with the host's current user before
                                                 // the window opens, so a cancelled sign-in leaves
                                                 // that user recorded.
                                                 hv::admin::state().signedIn = lastCall().当前用户;
                                                 auto* window = new hv::admin::登录窗口();
                                                 // The constructor ended the program, so the host
                                                 // gets nullptr and shows nothing.
                                                 if (window->ended()) {
                                                     delete window;
                                                     return static_cast<QWidget*>(nullptr);
                                                 }
                                                 return static_cast<QWidget*>(window);
                                             }};
    return definition;
}

// Only the database handle is checked; the other parameters are unused. The result points into
// state().returned.
HV_MODULE_EXPORT const char* 外部接口_用户登录(std::int32_t 参数_数据库句柄, std::int32_t,
                                               const char*, const char*) {
    auto& login = hv::admin::state();
    // A zero handle returns an empty result without opening any window.
    if (参数_数据库句柄 == 0) {
        hv::forms::messageBox(QStringLiteral("数据库句柄不可为0！"), hv::forms::MessageIcon::Stop);
        login.returned = QByteArray();
        return login.returned.constData();
    }
    hv::admin::登录窗口 window;
    if (window.ended()) {
        login.returned = QByteArray();
        return login.returned.constData();
    }
    hv::forms::runModal(window);
    // On cancel or failure signedIn keeps whatever it held before (empty if nothing ever set it);
    // a name GB18030 cannot encode yields an empty result.
    login.returned = hv::toGb18030(login.signedIn).value_or(QByteArray());
    return login.returned.constData();
}
