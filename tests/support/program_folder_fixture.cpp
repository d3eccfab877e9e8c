/*
 * Builds each test's program folder inside a fresh temporary folder: a copy of the pristine
 * database and of the settings template, both readable and writable by the owner only. The
 * process-wide program folder is then pointed at it, and TearDown clears that setting again.
 */
#include "tests/support/program_folder_fixture.h"
#include "tests/support/build_paths.h"

#include <QDir>
#include <QFile>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"

namespace hv::test {

void ProgramFolderTest::SetUp() {
    makeProgramFolder();
}

namespace {

// The TMPDIR the process started with, read once on the first call, before any test has replaced
// it.
const QByteArray& systemTemp() {
    static const QByteArray folder = qgetenv("TMPDIR");
    return folder;
}

}  // namespace

void ProgramFolderTest::makeProgramFolder() {
    // Temporary files (the list export's db.tmp …) go to a folder of this
    // test's own, so tests running side by side do not share them.
    qputenv("TMPDIR", systemTemp());
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    ASSERT_TRUE(QDir(outside()).mkpath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(outside() + QStringLiteral("/tmp")));
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(hv::test::pristineDatabase(), databasePath()));
    ASSERT_TRUE(QFile::copy(hv::test::settingsTemplate(),
                            folder() + QLatin1Char('/') + QLatin1String(kSettingsFileName)));
    QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile(folder() + QLatin1Char('/') + QLatin1String(kSettingsFileName))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set last, so an ASSERT that fails above leaves the program folder unset.
    setProgramFolder(folder());
}

void ProgramFolderTest::TearDown() {
    setProgramFolder(QString());
}

QString ProgramFolderTest::password() const {
    return databasePassword();
}

}  // namespace hv::test
