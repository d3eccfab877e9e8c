// The export 外部接口_用户管理 of the user and permission modules: the
// module's window, shown modally.

#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "modules/kit/module_interface.h"
#include "runtime/core/module_export.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/text/gb18030.h"

// Only the handle is read. The result is the current user of the last
// 外部接口_统一调用接口 call (empty without one); it stays the library's until
// the next call.
HV_MODULE_EXPORT const char* 外部接口_用户管理(std::int32_t 参数_数据库句柄, std::int32_t,
                                               const char*, const char*) {
    static QByteArray returned;
    returned.clear();
    if (参数_数据库句柄 == 0) {
        hv::forms::messageBox(QStringLiteral("数据库句柄不可为0！"), hv::forms::MessageIcon::Stop);
        return returned.constData();
    }
    QPointer<QWidget> window = hv::kit::moduleDefinition().makeMainWindow();
    if (window != nullptr) {
        // The window lives in a modal dialog of its size, which ends when
        // the window closes.
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("模态窗口"));
        dialog.setWindowTitle(window->windowTitle());
        dialog.resize(window->size());
        window->setParent(&dialog, Qt::Widget);
        window->move(0, 0);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window, &QObject::destroyed, &dialog, &QDialog::accept);
        window->show();
        hv::forms::runModal(dialog);
        if (window != nullptr) {
            window->disconnect(&dialog);
            delete window;
        }
    }
    returned = hv::toGb18030(hv::kit::lastCall().当前用户).value_or(QByteArray());
    return returned.constData();
}
