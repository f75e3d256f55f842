// Tells a full disk from other failed writes: the one place the writer asks the system.
#pragma once

class QFileDevice;

namespace xls {

// Whether the call on file that has just failed (opening, writing or flushing it) ran out of
// disk space. Ask straight after the failed call: on Windows the system's last error is read.
bool OutOfSpace(const QFileDevice& file);

}  // namespace xls
