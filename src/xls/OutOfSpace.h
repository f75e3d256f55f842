// Tells a full disk from other failed writes: the one place the writer asks the system why.
#pragma once

class QFileDevice;

namespace xls {

// Whether the call on file that has just failed (making, writing or flushing it) found the disk
// full. Ask before the failed file's scratch files are removed, as they free room.
bool OutOfSpace(const QFileDevice& file);

}  // namespace xls
