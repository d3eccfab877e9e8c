/*
 * Builds the main window and runs its session. Start-up signs the user in through a library entry
 * on a short-lived connection, then opens a second connection that the shared recordset 记录集_ uses
 * for every later menu query. Loading the toolbar stores the user's permissions in 权限文本_ and
 * allowedRollupItems_, which the roll-up menu reads afterwards, so the toolbar must be loaded
 * first. A toolbar click fills the roll-up menu; a roll-up click finds the item's module in 菜单表
 * and calls its entry.
 */
#include "host/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

#include "runtime/core/clock.h"
#include "runtime/core/entries.h"
#include "runtime/core/library.h"
#include "runtime/core/permission_text.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/image_list.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/rollup_menu.h"
#include "runtime/forms/status_bar.h"
#include "runtime/forms/tool_bar.h"
#include "runtime/text/dates.h"
#include "runtime/text/gb18030.h"

namespace hv::host {
namespace {

using data::OpenKind;
using forms::MessageButtons;
using forms::MessageIcon;

// A toolbar button with this caption still loads its roll-up items, then asks whether to quit.
const QString kExitCaption = QStringLiteral("退出系统");
const QString kAuthorLine = QStringLiteral("Halvorin V1.6 教会信息管理系统");

// Every text written to a status pane begins with two blanks.
QString paneText(const QString& text) {
    return QStringLiteral("  ") + text;
}

forms::ImageList styleImages(const char* file) {
    return forms::ImageList::fromFile(
        programPath(QStringLiteral("style/") + QString::fromUtf8(file)));
}

void showStop(const QString& text) {
    forms::messageBox(text, MessageIcon::Stop);
}

}  // namespace

主窗口::主窗口(QWidget* parent)
    : QWidget(parent),
      图片框_顶_(new forms::PictureBox(this)),
      工具条_(new forms::ToolBar(this)),
      卷帘菜单_(new forms::RollUpMenu(this)),
      图片框_(new forms::PictureBox(this)),
      状态条_(new forms::StatusBar({150, 160, 180, 0}, this)) {
    setObjectName(QStringLiteral("窗口"));
    setWindowTitle(QStringLiteral("Halvorin V1.6"));
    setGeometry(50, 50, 725, 544);
    // Smaller, the status panes and the picture area would run into each other.
    setMinimumSize(725, 544);
    图片框_顶_->setObjectName(QStringLiteral("图片框_顶"));
    图片框_顶_->setGeometry(0, 0, 712, 90);
    工具条_->setObjectName(QStringLiteral("工具条"));
    工具条_->setGeometry(0, 95, 712, 40);
    卷帘菜单_->setObjectName(QStringLiteral("卷帘菜单"));
    卷帘菜单_->setGeometry(8, 138, 150, 351);
    图片框_->setObjectName(QStringLiteral("图片框"));
    图片框_->setGeometry(165, 138, 540, 351);
    // A status bar keeps to the bottom edge of its window.
    状态条_->setObjectName(QStringLiteral("状态条"));
    // At this point height() is 544, so the bar sits at y 524; 主程序_尺寸被改变 later narrows its 1024
    // width to the top picture's.
    状态条_->setGeometry(0, height() - 20, 1024, 20);
    connect(工具条_, &forms::ToolBar::buttonClicked, this, &主窗口::主程序_工具条被单击);
    connect(卷帘菜单_, &forms::RollUpMenu::itemClicked, this, &主窗口::卷帘菜单_项目被单击);
}

主窗口::~主窗口() = default;

// Returns false whenever the program must not enter its event loop. The first connection serves
// only the sign-in query and is closed before any outcome is checked, so a missing sign-in library
// is reported before a zero query handle.
bool 主窗口::主程序_创建完毕() {
    const QString password = databasePassword();
    if (!外部数据库1_.open(databasePath(), password)) {
        showStop(QStringLiteral("数据库打开失败！\n") +
                 data::ownDatabaseFailure(外部数据库1_.connection()));
        forms::endProgram();
        return false;
    }
    const int handle = 外部数据库1_.query(QStringLiteral("select * from 用户管理"));
    bool ended = false;
    currentUserName_ = signIn(handle, &ended);
    data::外部数据库::closeQuery(handle);
    外部数据库1_.close();
    // ended is set only when signIn cannot bind its entry; programEnded covers any other end
    // already requested.
    if (ended || forms::programEnded()) {
        return false;
    }
    if (handle == 0) {
        showStop(QStringLiteral("数据库连接失败！"));
        forms::endProgram();
        return false;
    }
    // A null or empty name from the entry ends the program with no message.
    if (currentUserName_.isEmpty()) {
        forms::endProgram();
        return false;
    }
    主程序_载入背景图片();
    状态条_->setPaneText(0, paneText(QStringLiteral("当前操作员：") + currentUserName_));
    状态条_->setPaneText(2, paneText(QStringLiteral("当前数据库为：【本地数据库】")));
    状态条_->setPaneText(3, paneText(kAuthorLine));
    // This second connection stays open for the session, and 记录集_ runs its queries on it.
    数据库连接_.open(databasePath(), password);
    记录集_.bind(数据库连接_);
    主程序_加载工具条();
    // Acting as a click on the first button fills the roll-up menu; if that is the exit button and
    // the user confirms, the check below stops start-up.
    主程序_工具条被单击(0);
    if (forms::programEnded()) {
        return false;
    }
    主程序_标记存款到期(数据库连接_, QStringLiteral("存款管理"), QStringLiteral("到期日期"),
                        QStringLiteral("是否已到期"));
    forms::通用_整理内存();
    return true;
}

// Calls the sign-in library's entry. A missing library or entry is reported
// with the file it concerns, and the program ends.
QString 主窗口::signIn(int handle, bool* ended) {
    // The library is looked for only in the program folder, under this fixed file name.
    const QString library = programFolder() + QStringLiteral("/mod_login.so");
    auto* entry = reinterpret_cast<SignInEntry>(bindEntry(library, kSignInEntry));
    if (entry == nullptr) {
        showStop(QStringLiteral("无法载入用户登录模块：") + library +
                 QStringLiteral("（或其中没有“外部接口_用户登录”）！"));
        forms::endProgram();
        *ended = true;
        return {};
    }
    // The entry gets the query's handle and returns the signed-in name as GB18030 bytes, or null.
    const char* name = entry(handle, 0, "", "");
    return name == nullptr ? QString() : fromGb18030(QByteArray(name));
}

bool 主窗口::主程序_可否被关闭() {
    return forms::messageBox(QStringLiteral("您真的要退出系统吗？"), MessageIcon::Question,
                             MessageButtons::OkCancel,
                             QStringLiteral("温馨提示")) == forms::MessageAnswer::Ok;
}

void 主窗口::closeEvent(QCloseEvent* event) {
    if (!主程序_可否被关闭()) {
        event->ignore();
        return;
    }
    event->accept();
    forms::endProgram();
}

void 主窗口::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    主程序_尺寸被改变();
}

// Lays the children out from the window's size and the toolbar's and status bar's current heights.
// For an 800 by 600 window with heights 40 and 20, the roll-up menu becomes 600 − 40 − 20 − 102 =
// 438 high, the picture area 800 − 150 − 20 = 630 wide, and the status bar sits at y 580.
void 主窗口::主程序_尺寸被改变() {
    forms::processPendingEvents();
    const int clientWidth = width();
    const int clientHeight = height();
    图片框_顶_->resize(clientWidth, 图片框_顶_->height());
    工具条_->resize(图片框_顶_->width(), 工具条_->height());
    卷帘菜单_->resize(卷帘菜单_->width(),
                      clientHeight - 工具条_->height() - 状态条_->height() - 102);
    图片框_->resize(clientWidth - 卷帘菜单_->width() - 20, 卷帘菜单_->height());
    状态条_->setGeometry(0, clientHeight - 状态条_->height(), 图片框_顶_->width(),
                         状态条_->height());
}

void 主窗口::主程序_载入背景图片() {
    图片框_->loadFile(programPath(QStringLiteral("style/1/bj.jpg")));
    图片框_顶_->loadFile(programPath(QStringLiteral("style/1/top.jpg")));
}

// Adds every 工具条 row of 菜单表 as a button when the user's permission text grants all; otherwise it
// adds one button for each toolbar code that has a row. Other codes are appended to
// allowedRollupItems_, which is never cleared; start-up calls this once.
void 主窗口::主程序_加载工具条() {
    记录集_.open(QStringLiteral("select 权限 from 用户管理 where 用户名=?"), OpenKind::Sql,
                 {currentUserName_});
    权限文本_ = 记录集_.text(0);
    记录集_.close();
    工具条_->setImageList(styleImages("大图片组.eil"));
    if (permission::grantsAll(权限文本_)) {
        if (记录集_.open(QStringLiteral("select * from 菜单表 where 菜单类别 ='工具条'"),
                         OpenKind::Sql)) {
            for (; !记录集_.eof(); 记录集_.next()) {
                工具条_->addButton(记录集_.text(QStringLiteral("菜单名")),
                                   static_cast<int>(记录集_.integer(QStringLiteral("图标"))));
                forms::processPendingEvents();
            }
        }
        记录集_.close();
        return;
    }
    // The outer commas are dropped blindly, whatever the two characters are.
    const QStringList codes = permission::hostCodes(权限文本_);
    // From here 权限文本_ holds the trimmed text, which 卷帘菜单_加载项目 reads.
    权限文本_ = permission::hostTrimmed(权限文本_);
    for (const QString& code : codes) {
        if (!permission::isToolbarCode(code)) {
            allowedRollupItems_.append(code);
            continue;
        }
        if (记录集_.open(QStringLiteral("select * from 菜单表 where 编号 =?"), OpenKind::Sql,
                         {code}) &&
            记录集_.hasRecord()) {
            工具条_->addButton(记录集_.text(QStringLiteral("菜单名")),
                               static_cast<int>(记录集_.integer(QStringLiteral("图标"))));
        }
        forms::processPendingEvents();
    }
    记录集_.close();
}

// An empty caption leaves the roll-up menu as it is.
void 主窗口::主程序_工具条被单击(int index) {
    const QString caption = 工具条_->caption(index);
    if (!caption.isEmpty()) {
        卷帘菜单_加载项目(caption);
        卷帘菜单_->setTitle(0, caption);
    }
    // The same question as closing the window; the program ends directly.
    if (caption == kExitCaption && 主程序_可否被关闭()) {
        forms::endProgram();
    }
}

// Lists the 菜单表 rows whose 上级编号 is the clicked caption's 编号. Without full rights, each allowed
// code is looked up together with that parent, so only allowed items under the clicked button
// appear; addCurrent skips a row whose 菜单名 reads empty.
void 主窗口::卷帘菜单_加载项目(const QString& caption) {
    卷帘菜单_->clearItems();
    卷帘菜单_->setItemImages(styleImages("卷帘菜单菜单图片组.eil"));
    记录集_.open(QStringLiteral("select 编号 from 菜单表 where 菜单名 =?"), OpenKind::Sql,
                 {caption});
    const QString parent = 记录集_.text(0);
    记录集_.close();
    const auto addCurrent = [this] {
        const QString name = 记录集_.text(QStringLiteral("菜单名"));
        if (!name.isEmpty()) {
            卷帘菜单_->addItem(name, static_cast<int>(记录集_.integer(QStringLiteral("图标"))));
        }
        forms::processPendingEvents();
    };
    if (permission::grantsAll(权限文本_)) {
        if (记录集_.open(QStringLiteral("select * from 菜单表 where 上级编号 =?"), OpenKind::Sql,
                         {parent})) {
            for (; !记录集_.eof(); 记录集_.next()) {
                addCurrent();
            }
        }
        记录集_.close();
        return;
    }
    for (const QString& code : std::as_const(allowedRollupItems_)) {
        记录集_.open(QStringLiteral("select * from 菜单表 where 编号 =? and 上级编号 =?"),
                     OpenKind::Sql, {code, parent});
        addCurrent();
        记录集_.close();
    }
}

// A negative index is ignored. The module's file comes from 调用DLL and is joined to the folder with
// a backslash, which 主程序_调用模块 turns into a slash.
void 主窗口::卷帘菜单_项目被单击(int /*group*/, int item) {
    if (item < 0) {
        return;
    }
    const QString caption = 卷帘菜单_->itemCaption(item);
    记录集_.open(QStringLiteral("select * from 菜单表 where 菜单名=?"), OpenKind::Sql, {caption});
    const QString library = 记录集_.text(QStringLiteral("调用DLL"));
    状态条_->setPaneText(1, paneText(QStringLiteral("当前操作：") + caption));
    记录集_.close();
    主程序_调用模块(programFolder() + QStringLiteral("\\") + library);
}

// With folder /p, the path /p\mods\a.so gives /mods/a.so and cleans to /p/mods/a.so, which is
// accepted; /p\..\x.so cleans to /x.so and is refused; an empty 调用DLL cleans to /p and is also
// refused. Each failure returns silently.
void 主窗口::主程序_调用模块(const QString& path) {
    // A module file lies in the program folder or below it, never elsewhere.
    const QString folder = programFolder();
    QString relative = path.startsWith(folder) ? path.mid(folder.size()) : QString();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString cleaned = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (relative.isEmpty() || !cleaned.startsWith(folder + QLatin1Char('/'))) {
        return;
    }
    const QString file = resolvePath(folder, relative);
    if (!QFileInfo(file).isFile() || !libraryHasEntry(file, kUnifiedCallEntry)) {
        return;
    }
    auto* entry = reinterpret_cast<UnifiedCallEntry>(bindEntry(file, kUnifiedCallEntry));
    if (entry == nullptr) {
        return;
    }
    // A name that GB18030 cannot encode is passed as an empty text.
    const QByteArray user = toGb18030(currentUserName_).value_or(QByteArray());
    // The module receives the picture area's native window id, narrowed to 32 bits, together with
    // the user name.
    entry(0, static_cast<std::int32_t>(图片框_->winId()), user.constData(), 0);
}

// Marks with √ each row whose date text names a day on or before today. IS NOT counts a NULL mark
// as different, so rows with NULL marks are updated too, while rows already marked are not
// rewritten. The names are spliced into the SQL as text; the one shown call passes fixed names.
void 主窗口::主程序_标记存款到期(data::数据库连接& connection, const QString& table,
                                 const QString& dateField, const QString& markField) {
    // One statement: the stored date texts are read as the days they name
    // (a text that names none is left alone) and compared as dates. A
    // missing table or field marks nothing.
    connection.execute(QStringLiteral("update %1 set %3 = '√' where date_of_text(%2) <= ? and "
                                      "%3 is not '√'")
                           .arg(table, dateField, markField),
                       {isoDateText(today())});
}

}  // namespace hv::host
