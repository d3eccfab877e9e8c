// main() for tests that need widgets: one offscreen application per process,
// with the program's system locale, font and palette, as the host sets them.
#include <gtest/gtest.h>
#include <QApplication>

#include "runtime/forms/program.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    hv::forms::useChineseSystemLocale();
    QApplication app(argc, argv);
    hv::forms::useProgramLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
