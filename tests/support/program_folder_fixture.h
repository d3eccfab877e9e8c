#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/qt_printers.h"

namespace hv::test {

// Each test works in a program folder of its own: a folder "app" in a
// temporary folder, holding the settings file and a copy of the pristine
// database in data/data.dll. What lies beside "app" is outside the program.
class ProgramFolderTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Replaces the program folder with a new one.
    void makeProgramFolder();

    QString folder() const { return dir_->path() + QStringLiteral("/app"); }
    QString outside() const { return dir_->path(); }
    QString databasePath() const { return folder() + QStringLiteral("/data/data.dll"); }
    QString password() const;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace hv::test
