// The main of the test programs of widgets and windows: a QApplication on the offscreen platform
// with the UI service on Qt's widgets and the busy service, as in the program.
#include "support/TestEnvironment.h"

#include "platform/UiService.h"
#include "platform/ui/AccessibleValues.h"
#include "platform/ui/Busy.h"
#include "platform/ui/QtUiService.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", VELTORIN_TEST_QPA);
    support::TestEnvironment environment;
    QApplication app(argc, argv);
    environment.applicationMade();
    platform::InstallAccessibleValues();
    platform::QtUiService screen;
    platform::setUi(&screen);
    platform::Busy busy;
    platform::setBusy(&busy);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::setBusy(nullptr);
    platform::setUi(nullptr);
    return result;
}
