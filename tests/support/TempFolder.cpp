/*
 * Points the program folder at the temporary folder for the object's life and puts the earlier
 * folder back when the object is destroyed.
 */
#include "support/TempFolder.h"

#include "platform/AppInfo.h"

namespace support {

TempProgramFolder::TempProgramFolder() : previous_(platform::AppInfo::programFolder()) {
    platform::AppInfo::setProgramFolder(folder_.path());
}

TempProgramFolder::~TempProgramFolder() { platform::AppInfo::setProgramFolder(previous_); }

}  // namespace support
