/*
 * Starts the program: the locale is set before QApplication exists, and the window is shown only
 * when its start-up succeeds.
 */
#include <QApplication>

#include "host/application.h"
#include "host/main_window.h"
#include "runtime/forms/program.h"

int main(int argc, char** argv) {
    hv::forms::useChineseSystemLocale();
    QApplication app(argc, argv);
    hv::host::setUpApplication();
    hv::host::主窗口 window;
    if (!window.主程序_创建完毕()) {
        return 0;
    }
    window.show();
    return QApplication::exec();
}
