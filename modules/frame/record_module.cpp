/*
 * Builds the frame's standard toolbar and popup lists, with helpers that drop or rename their
 * items by Command. It also holds the shared refusal message of hooks and the focus rule that
 * follows a modify-load.
 */
#include "modules/frame/record_module.h"

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"

namespace hv::frame {
namespace {

// Serves both overloads of without. Every item of the command is removed, repeats included, and a
// command not present leaves the list unchanged.
template <class Item>
QList<Item> withoutCommand(QList<Item> items, Command command) {
    items.removeIf([command](const Item& item) { return item.command == command; });
    return items;
}

}  // namespace

QList<ToolItem> standardToolbar() {
    return {
        {Command::Add, QStringLiteral("增加"), 51},
        {Command::Modify, QStringLiteral("修改"), 52},
        {Command::Delete, QStringLiteral("删除"), 38},
        {Command::Find, QStringLiteral("查找"), 14},
        {Command::Zoom, QStringLiteral("缩放显示"), 98},
        {Command::Restore, QStringLiteral("恢复显示"), 102},
        {Command::Print, QStringLiteral("打印"), 3},
        {Command::Export, QStringLiteral("导出数据"), 97},
        {Command::Exit, QStringLiteral("退出"), 207},
    };
}

QList<MenuItem> standardMenu() {
    return {
        {Command::Add, QStringLiteral("增加数据")},
        {Command::Modify, QStringLiteral("修改数据")},
        {Command::Delete, QStringLiteral("删除数据")},
        {Command::Find, QStringLiteral("查找数据")},
        {Command::Zoom, QStringLiteral("缩放显示")},
        {Command::Restore, QStringLiteral("恢复显示")},
        {Command::Print, QStringLiteral("打印报表")},
        {Command::Export, QStringLiteral("导出数据")},
        {Command::Exit, QStringLiteral("退出")},
    };
}

QList<ToolItem> without(QList<ToolItem> items, Command command) {
    return withoutCommand(std::move(items), command);
}

QList<MenuItem> without(QList<MenuItem> items, Command command) {
    return withoutCommand(std::move(items), command);
}

// Every item of the command gets the caption; with none, the list comes back unchanged.
QList<MenuItem> renamed(QList<MenuItem> items, Command command, const QString& caption) {
    for (MenuItem& item : items) {
        if (item.command == command) {
            item.caption = caption;
        }
    }
    return items;
}

void sayRefusal(const QString& hook, const HookResult& result, const data::数据库连接& connection) {
    // The refusal is logged under the hook's name before the modal stop box shows it; noquote
    // keeps the message unquoted in the log.
    qCInfo(dataLog).noquote() << hook << "refused:" << result.message();
    forms::messageBox(messages::failedOn(result.message(), connection), forms::MessageIcon::Stop);
}

void focusNumberAfterModify(增改窗口& window) {
    auto* number = window.controls().find<QWidget>(QStringLiteral("编辑框_编号"));
    // find may answer null, so a window without 编辑框_编号 is skipped; in Add mode the focus is left
    // where it is.
    if (window.mode() == EditMode::Modify && number != nullptr) {
        number->setFocus();
    }
}

}  // namespace hv::frame
