// Disk faults on demand, for tests of what survives a failed write. A
// database opened through the file system named by faultFileSystem() works
// as usual until faults are armed; from then on, after the given number of
// writes, every write, sync and truncate fails as a disk error would. Armed
// to end the process, the write after the given number ends it at once, as
// a kill would (for a child process of a test).
#pragma once

namespace px {

const char* faultFileSystem();  // registers it on first use
// Every database opened from now on goes through it, the engine's too.
void makeFaultFileSystemDefault();
void makeRealFileSystemDefault();
void armFaults(int writesBeforeFailing);
void armExit(int writesBeforeExit);
inline constexpr int kExitedByFault = 86;  // the exit status of that end
void disarmFaults();

}  // namespace px
