#include "platform/InstanceGuard.h"

#include "support/TempFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(InstanceGuard, SecondGuardOfTheSameNameFindsTheFirst) {
    support::TempFolder dir;
    auto first = std::make_unique<platform::InstanceGuard>("Prog", dir.path());
    EXPECT_FALSE(first->anotherInstanceRunning());
    {
        // Another process would see the lock; within one process QLockFile also refuses a second holder.
        platform::InstanceGuard second("Prog", dir.path());
        EXPECT_TRUE(second.anotherInstanceRunning());
    }
    first.reset();
    platform::InstanceGuard third("Prog", dir.path());
    EXPECT_FALSE(third.anotherInstanceRunning());
}
