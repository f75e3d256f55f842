// The main of the test programs of the layers that need QtCore only (util, db, net, xls): a
// QCoreApplication, and no UI service installed (a test that expects a box installs a
// ScriptedUi).
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    support::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    environment.applicationMade();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
