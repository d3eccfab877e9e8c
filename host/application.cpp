#include "host/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include "runtime/core/atomic_file.h"
#include "runtime/core/program_folder.h"
#include "runtime/forms/program.h"

namespace hv::host {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("Halvorin"));
    QApplication::setApplicationVersion(QStringLiteral("1.6.0.0"));
    QIcon icon;
    for (const char* size : {"16x16", "32x32", "48x48"}) {
        icon.addFile(programPath(
            QStringLiteral("icons/hicolor/%1/apps/halvorin.png").arg(QString::fromLatin1(size))));
    }
    QApplication::setWindowIcon(icon);
    forms::loadChineseTranslations();
    forms::useProgramLook();
    // What a save killed in an earlier run left in the folders the program
    // writes into itself: its backups' and its scratch files'.
    removeLeftTemporaries(QFileInfo(resolvePath(QString(), databasePath())).absolutePath());
    removeLeftTemporaries(QDir::tempPath());
}

}  // namespace hv::host
