#pragma once

// The four entries every module library exports, written once here and
// compiled into each library. A library says who it is and how its main
// window is made through moduleDefinition().

#include <QString>
#include <functional>

class QWidget;

namespace hv::kit {

struct ModuleDefinition {
    QString 模块编号;  // three digits
    QString 模块名称;
    // Makes the module's main window, whose creation does the module's first
    // work (connect, fill). Modules that do all their work at creation and
    // close again may return nullptr.
    std::function<QWidget*()> makeMainWindow;
};

// Defined by each module library.
ModuleDefinition moduleDefinition();

// The definition of a module that does its work when it is called and
// shows no window of its own.
ModuleDefinition windowlessModule(const QString& number, const QString& name, void (*work)());

// The four values of the last 外部接口_统一调用接口 call.
struct CallValues {
    int 数据库句柄 = 0;
    int 依赖窗口句柄 = 0;
    QString 当前用户;
    bool 窗口是否嵌入 = false;
};
const CallValues& lastCall();

// The module information text and the interface description text.
QString 模块信息文本(const ModuleDefinition& module);
QString 接口说明文本();

// The module's main window while it is open, or nullptr.
QWidget* openMainWindow();

}  // namespace hv::kit
