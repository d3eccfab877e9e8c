// main() for tests that need widgets: one offscreen application per process,
// with the program's font, as the host sets it.
#include <gtest/gtest.h>
#include <QApplication>

#include "runtime/forms/text_fit.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    hv::forms::useProgramFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
