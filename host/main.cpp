#include <QApplication>
#include <QIcon>

#include "host/main_window.h"
#include "runtime/core/program_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Halvorin V1.6"));
    QApplication::setApplicationVersion(QStringLiteral("1.6.0.0"));
    QIcon icon;
    for (const char* size : {"16x16", "32x32", "48x48"}) {
        icon.addFile(hv::programPath(
            QStringLiteral("icons/hicolor/%1/apps/halvorin.png").arg(QString::fromLatin1(size))));
    }
    QApplication::setWindowIcon(icon);

    hv::host::主窗口 window;
    if (!window.主程序_创建完毕()) {
        return 0;
    }
    window.show();
    return QApplication::exec();
}
