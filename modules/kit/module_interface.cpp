/*
 * Provides the entry points a host program calls by name; all shared data lives in one ModuleState
 * created on first use. 外部接口_统一调用接口 records the call's values. It then either brings the
 * still-visible main window forward, or creates one from moduleDefinition and places it over the
 * caller's window. 外部接口_统一移动窗口 resizes whichever window is open. The two info entry points convert
 * their text to GB18030 and keep the bytes in ModuleState, so the returned pointer stays valid
 * until the same entry point is called again.
 */
#include "modules/kit/module_interface.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "runtime/core/module_export.h"
#include "runtime/forms/window_place.h"
#include "runtime/text/gb18030.h"

namespace hv::kit {
namespace {

// Every line of both info texts ends in CRLF, the last one included.
const QString kLineEnd = QStringLiteral("\r\n");

// window is a QPointer, so it turns null once the window is deleted.
struct ModuleState {
    CallValues call;
    QPointer<QWidget> window;
    QByteArray versionText;
    QByteArray interfaceText;
};

// A function-local static is built on first use, so no entry point depends on the order in which
// globals are initialised.
ModuleState& state() {
    static ModuleState module;
    return module;
}

}  // namespace

const CallValues& lastCall() {
    return state().call;
}

QWidget* openMainWindow() {
    return state().window.data();
}

// Eleven lines: the first two come from the module definition and the rest are fixed, each
// followed by CRLF.
QString 模块信息文本(const ModuleDefinition& module) {
    const QStringList lines = {
        QStringLiteral("模块编号：") + module.模块编号,
        QStringLiteral("模块名称：") + module.模块名称,
        QStringLiteral("模块版本：1.0.00.07.1108"),
        QStringLiteral("发布日期：2009-11-08"),
        QStringLiteral("作者姓名：Halvorin 开发组"),
        QStringLiteral("邮政编码：000000"),
        QStringLiteral("通信地址：无"),
        QStringLiteral("Q Q 号码：无"),
        QStringLiteral("电子信箱：无"),
        QStringLiteral("主页地址："),
        QStringLiteral("其它信息："),
    };
    return lines.join(kLineEnd) + kLineEnd;
}

// The declaration text of the four exported routines and their parameters. Each empty string
// becomes a blank line, so the nineteen entries give nineteen CRLFs.
QString 接口说明文本() {
    const QStringList lines = {
        QString(),
        QStringLiteral(".子程序 系统接口_取版本信息, 文本型, 公开, 错误号：003"),
        QString(),
        QString(),
        QStringLiteral(".子程序 系统接口_取接口信息, 文本型, 公开, 错误号：004"),
        QString(),
        QString(),
        QStringLiteral(".子程序 外部接口_统一调用接口, 逻辑型, 公开, 错误号：005"),
        QStringLiteral(".参数 参数_数据库句柄, 整数型"),
        QStringLiteral(".参数 参数_依赖窗口句柄, 整数型"),
        QStringLiteral(".参数 参数_当前用户, 文本型"),
        QStringLiteral(".参数 参数_窗口是否嵌入, 逻辑型"),
        QString(),
        QString(),
        QString(),
        QStringLiteral(".子程序 外部接口_统一移动窗口, , 公开, 错误号：006"),
        QStringLiteral(".参数 参数_宽度, 整数型"),
        QStringLiteral(".参数 参数_高度, 整数型"),
        QString(),
    };
    return lines.join(kLineEnd) + kLineEnd;
}

// The wrapped factory runs work and returns no window. A call through 外部接口_统一调用接口 therefore does
// the work and answers 0.
ModuleDefinition windowlessModule(const QString& number, const QString& name, void (*work)()) {
    return {number, name, [work] {
                work();
                return static_cast<QWidget*>(nullptr);
            }};
}

}  // namespace hv::kit

using hv::kit::state;

// Opens the module's main window over the window that called it (the window
// that holds 参数_依赖窗口句柄), raised and active. A second call while the
// window is open brings that window forward (restored, raised, active)
// instead of opening another.
HV_MODULE_EXPORT std::int32_t 外部接口_统一调用接口(std::int32_t 参数_数据库句柄,
                                                    std::int32_t 参数_依赖窗口句柄,
                                                    const char* 参数_当前用户,
                                                    std::int32_t 参数_窗口是否嵌入) {
    auto& module = state();
    // The call's values are replaced before the window check, so lastCall reflects the newest call
    // even when an open window is only brought forward. A null user gives an empty text, and any
    // nonzero embed flag means true.
    module.call = {
        参数_数据库句柄, 参数_依赖窗口句柄,
        参数_当前用户 == nullptr ? QString() : hv::fromGb18030(QByteArray(参数_当前用户)),
        参数_窗口是否嵌入 != 0};
    // A closed window may still await its deletion: it counts as gone. A
    // minimised one counts as open and comes back as it was before.
    QWidget* open = module.window.data();
    // Visibility is the test: a closed window awaiting deletion is not visible, while a minimised
    // one still is.
    if (open != nullptr && open->isVisible()) {
        hv::forms::bringToFrontThroughDoubleClick(*open);
        return 1;
    }
    QWidget* window = hv::kit::moduleDefinition().makeMainWindow();
    if (window == nullptr) {
        return 0;
    }
    // Deleting on close makes the QPointer go null, so the next call creates a fresh window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    module.window = window;
    // The handle goes through uint32 first, so a negative int32 keeps its 32-bit pattern instead
    // of being sign-extended: -2 becomes 0xFFFFFFFE. A zero handle, or one that find does not
    // know, leaves the window where it opened.
    const auto callerId = static_cast<WId>(static_cast<std::uint32_t>(参数_依赖窗口句柄));
    if (QWidget* caller = callerId == 0 ? nullptr : QWidget::find(callerId)) {
        hv::forms::placeOver(*window, *caller);
    }
    hv::forms::bringToFrontThroughDoubleClick(*window);
    return 1;
}

HV_MODULE_EXPORT void 外部接口_统一移动窗口(std::int32_t 参数_宽度, std::int32_t 参数_高度) {
    // Nothing happens when no window is open or it has been deleted.
    if (QWidget* window = state().window.data()) {
        window->resize(参数_宽度, 参数_高度);
    }
}

HV_MODULE_EXPORT const char* 系统接口_取版本信息() {
    // A text that cannot be encoded gives empty bytes. The buffer is rebuilt on every call,
    // replacing the one the previous pointer pointed into.
    state().versionText =
        hv::toGb18030(hv::kit::模块信息文本(hv::kit::moduleDefinition())).value_or(QByteArray());
    return state().versionText.constData();
}

HV_MODULE_EXPORT const char* 系统接口_取接口信息() {
    state().interfaceText = hv::toGb18030(hv::kit::接口说明文本()).value_or(QByteArray());
    return state().interfaceText.constData();
}
