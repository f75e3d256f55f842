// What every test program sets up around its application object: settings in a private folder,
// a runtime folder, and a program folder of its own, so that no test touches the user's files.
#pragma once

#include "support/TempFolder.h"

namespace support {

class TestEnvironment {
public:
    TestEnvironment();  // before the application object: the environment it reads
    // After the application object is made: the program folder.
    void applicationMade();

private:
    TempFolder home_;
};

}  // namespace support
