#include "tests/support/program_folder_fixture.h"

#include <QDir>
#include <QFile>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"

namespace hv::test {

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HV_PRISTINE_DATABASE), databasePath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HV_SETTINGS_TEMPLATE),
                            dir_.path() + QLatin1Char('/') + QLatin1String(kSettingsFileName)));
    QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    setProgramFolder(dir_.path());
}

void ProgramFolderTest::TearDown() {
    setProgramFolder(QString());
}

QString ProgramFolderTest::password() const {
    return databasePassword();
}

}  // namespace hv::test
