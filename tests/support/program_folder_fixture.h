#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"

namespace hv::test {

// Each test works in a program folder of its own: a temporary folder holding
// the settings file and a copy of the pristine database in data/data.dll.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return dir_.path(); }
    QString databasePath() const { return dir_.path() + QStringLiteral("/data/data.dll"); }
    QString password() const;

  private:
    QTemporaryDir dir_;
};

}  // namespace hv::test
