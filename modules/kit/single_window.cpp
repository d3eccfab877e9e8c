/*
 * SingleWindow owns one connection and one record set. A subclass calls 通用_创建时连接数据库 while it is
 * being created: on success that call opens, binds and runs the set-up routines; on failure it
 * reports the error and sets failed_, which makeWindow checks. Both closing the window and
 * destroying it close the connection and the set.
 */
#include "modules/kit/single_window.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "modules/kit/messages.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"

namespace hv::kit {

SingleWindow::SingleWindow(const QString& title, QSize size) {
    setObjectName(QStringLiteral("窗口"));
    setWindowTitle(title);
    setGeometry(50, 50, size.width(), size.height());
}

SingleWindow::~SingleWindow() {
    // Also runs for a window deleted without closing, as makeWindow does with a failed one.
    数据库连接1_.close();
    记录集1_.close();
}

bool SingleWindow::通用_创建时连接数据库(const QList<std::function<void()>>& setUp) {
    if (!数据库连接1_.open(databasePath(), databasePassword())) {
        forms::messageBox(
            messages::kConnectFailed + QLatin1Char('\n') + data::ownDatabaseFailure(数据库连接1_),
            forms::MessageIcon::Stop);
        // makeWindow reads this flag and deletes the window.
        failed_ = true;
        return false;
    }
    // Binding happens only after a successful open; the set-up routines may use 记录集1.
    记录集1_.bind(数据库连接1_);
    for (const auto& routine : setUp) {
        routine();
    }
    forms::通用_整理内存();
    return true;
}

void SingleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program asks for count. expandedTo keeps any larger minimum already set.
    if (!event->spontaneous()) {
        setMinimumSize(minimumSize().expandedTo(size()));
    }
}

void SingleWindow::closeEvent(QCloseEvent* event) {
    数据库连接1_.close();
    记录集1_.close();
    QWidget::closeEvent(event);
}

}  // namespace hv::kit
