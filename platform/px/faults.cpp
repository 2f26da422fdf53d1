/*
 * Wraps SQLite's default file system in one whose files pass every call straight to a real file,
 * except write, truncate and sync, which first consult a countdown shared by every file. armFaults
 * or armExit sets the countdown, each of those three calls uses up one, and at zero they fail with
 * a disk error or end the process. base() must capture the real default before ours is registered
 * as default, so the wrapper never ends up wrapping itself.
 */
#include "platform/px/faults.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace px {
namespace {

std::atomic<int> writesLeft{-1};  // -1: not armed
std::atomic<bool> exitInstead{false};

// Armed with 2: the first call stores 1, the second stores 0, and the third finds 0 and fails, or
// exits when armed to exit. Every later call fails too, because 0 is never stepped again until
// disarmed.
bool failNow() {
  int left = writesLeft.load();
  if (left == 0 && exitInstead.load()) ::_exit(kExitedByFault);
  if (left < 0) return false;
  if (left == 0) return true;
  writesLeft.store(left - 1);
  return false;
}

// base comes first so that the sqlite3_file pointer SQLite hands back can be taken as a FaultFile.
// The real file's storage lies directly after this struct.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
};

// Valid only for files opened by fOpen, which sets real.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int fClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), buf, n, off); }
int fWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (failNow()) return SQLITE_IOERR_WRITE;
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (failNow()) return SQLITE_IOERR_TRUNCATE;
  return real(f)->pMethods->xTruncate(real(f), size);
}
int fSync(sqlite3_file* f, int flags) {
  if (failNow()) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int fUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int fCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int fFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

// Version 3 fills the shared-memory and memory-map entries too, so write-ahead journals and mapped
// reads pass through unchanged.
const sqlite3_io_methods kMethods = {3,        fClose,       fRead,          fWrite,       fTruncate,   fSync,
                                     fFileSize, fLock,       fUnlock,        fCheckReserved, fFileControl, fSectorSize,
                                     fDevice,  fShmMap,      fShmLock,       fShmBarrier,  fShmUnmap,   fFetch,
                                     fUnfetch};

// The real file system, taken before ours can become the default.
sqlite3_vfs* base() {
  static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
  return real;
}

int fOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* wrapper = reinterpret_cast<FaultFile*>(file);
  // The real file's storage begins right after the wrapper, inside the block SQLite sized by
  // szOsFile.
  wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
  const int rc = base()->xOpen(base(), name, wrapper->real, flags, outFlags);
  // SQLite closes a file only when its methods are set.
  wrapper->base.pMethods = wrapper->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}

}  // namespace

const char* faultFileSystem() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs v = *base();
    v.zName = "vantory-faults";
    // SQLite allocates szOsFile bytes for each open file, so this leaves room for the wrapper and
    // the real file behind it.
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + base()->szOsFile;
    v.xOpen = fOpen;
    // The copied link belongs to the real file system's place in SQLite's list; registration links
    // this copy anew.
    v.pNext = nullptr;
    return v;
  }();
  // Registered once, and not as the default.
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  (void)registered;
  return vfs.zName;
}

void makeFaultFileSystemDefault() {
  // Forces the real default to be captured now, before the registration below replaces it.
  base();
  sqlite3_vfs_register(sqlite3_vfs_find(faultFileSystem()), 1);
}

void makeRealFileSystemDefault() { sqlite3_vfs_register(base(), 1); }

void armFaults(int writesBeforeFailing) {
  exitInstead.store(false);
  // A negative count becomes 0, so the very next write fails.
  writesLeft.store(writesBeforeFailing < 0 ? 0 : writesBeforeFailing);
}

void armExit(int writesBeforeExit) {
  armFaults(writesBeforeExit);
  // Set after armFaults, because armFaults clears it.
  exitInstead.store(true);
}

void disarmFaults() {
  writesLeft.store(-1);
  exitInstead.store(false);
}

}  // namespace px
