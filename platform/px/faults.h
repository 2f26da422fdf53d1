// Disk faults on demand, for tests of what survives a failed write. A
// database opened through the file system named by faultFileSystem() works
// as usual until faults are armed; from then on, after the given number of
// writes, every write, sync and truncate fails as a disk error would.
#pragma once

namespace px {

const char* faultFileSystem();  // registers it on first use
void armFaults(int writesBeforeFailing);
void disarmFaults();

}  // namespace px
