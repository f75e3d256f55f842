// Takes the instance guard of a folder, says whether it got it ("held" or "refused") and keeps
// it until killed: the other process of the instance guard tests.
//   instance_guard_holder <name> <folder>
#include "platform/InstanceGuard.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    platform::InstanceGuard guard(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::puts(guard.anotherInstanceRunning() ? "refused" : "held");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
