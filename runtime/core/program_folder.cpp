/*
 * Finds the program folder from /proc/self/exe, unless a test override is set. Paths written with
 * "\" or "/" below it are resolved piece by piece, each piece matched against entries on disk
 * regardless of letter case. liesWithTheDatabase combines resolvePath and sameFile to compare a
 * chosen path, and every link it leads to, with the database file and its folder by device and
 * inode.
 */
#include "runtime/core/program_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv {
namespace {

QString& folderOverride() {
    // Empty means no override, and programFolder then falls back to the executable's folder.
    static QString folder;
    return folder;
}

QString executableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

// The entry of `dir` whose name equals `name` ignoring case, or `name` itself.
QString matchEntry(const QDir& dir, const QString& name) {
    // An exact hit wins, so when two names differing only in case both exist, the one written is
    // kept.
    if (name == QLatin1String(".") || name == QLatin1String("..") || dir.exists(name)) {
        return name;
    }
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return name;
}

}  // namespace

QString programFolder() {
    QString folder = folderOverride().isEmpty() ? executableFolder() : folderOverride();
    // Stops at one character so the root "/" survives.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

void setProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

QString resolvePath(const QString& folder, const QString& relative) {
    QString path = folder;
    QString rest = relative;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList pieces = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        path +=
            QLatin1Char('/') + matchEntry(QDir(path.isEmpty() ? QStringLiteral("/") : path), piece);
    }
    return path;
}

QString programPath(const QString& relative) {
    return resolvePath(programFolder(), relative);
}

QString databasePath() {
    return programFolder() + QStringLiteral("\\data\\data.dll");
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool liesWithTheDatabase(const QString& path) {
    // databasePath joins the folder with backslashes. Resolving it with an empty folder turns them
    // into slashes and fixes letter case from the root.
    const QString database = resolvePath(QString(), databasePath());
    const QString folder = QFileInfo(database).absolutePath();
    // The path and each file its symbolic links lead to: a save writes the
    // file a link names.
    QFileInfo file(path);
    // At most 40 links are followed; running out counts as landing with the database.
    for (int links = 0; links < 40; ++links) {
        if (sameFile(file.absoluteFilePath(), database) || sameFile(file.absolutePath(), folder)) {
            return true;
        }
        if (!file.isSymLink()) {
            return false;
        }
        file.setFile(file.symLinkTarget());
    }
    return true;  // a loop of links: nothing to save there
}

}  // namespace hv
