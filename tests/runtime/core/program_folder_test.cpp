/*
 * Checks that `resolvePath` finds an existing file whatever the case or slash style of the path it
 * is given. It also checks that `setProgramFolder` stores a folder without its trailing slash, and
 * that an empty override falls back to an existing folder.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/core/program_folder.h"

namespace {

// Backslashes count as separators, and each piece takes the case it has on disk, so all three
// spellings land on the one file.
TEST(ProgramFolder, WindowsStylePathsFindTheOneFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    QFile file(dir.path() + QStringLiteral("/data/data.dll"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString expected = dir.path() + QStringLiteral("/data/data.dll");
    for (const char* written : {"\\data\\data.dll", "\\Data\\Data.dll", "/DATA/DATA.DLL"}) {
        EXPECT_EQ(hv::resolvePath(dir.path(), QString::fromUtf8(written)), expected) << written;
    }
    // Only the part below the temporary folder is uppercased, so with no base the absolute path
    // must still resolve to the on-disk case.
    EXPECT_EQ(
        hv::resolvePath(QString(), expected.toUpper().replace(dir.path().toUpper(), dir.path())),
        expected);
    // A piece that exists in no case is kept as written.
    EXPECT_EQ(hv::resolvePath(dir.path(), QStringLiteral("\\Data\\bak.dll")),
              dir.path() + QStringLiteral("/data/bak.dll"));
}

// `programFolder` keeps no trailing slash, whether the folder was set or chosen by default.
TEST(ProgramFolder, OverrideAndExecutableFolder) {
    hv::setProgramFolder(QStringLiteral("/tmp/x/"));
    EXPECT_EQ(hv::programFolder(), QStringLiteral("/tmp/x"));
    hv::setProgramFolder(QString());
    EXPECT_TRUE(QDir(hv::programFolder()).exists());
    EXPECT_FALSE(hv::programFolder().endsWith(QLatin1Char('/')));
}

}  // namespace
