#include "platform/px/journal.h"

#include "platform/px/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace px {
namespace {

constexpr int kLockWaitMs = 5000;
constexpr std::uint32_t kWalMagic = 0x377f0682;  // low bit: big-endian checksums
constexpr std::uint32_t kWalVersion = 3007000;
constexpr size_t kWalHeader = 32;
constexpr size_t kFrameHeader = 24;

std::uint32_t big32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t little32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// SQLite's running checksum over a journal's header and frames.
struct Checksum {
  bool bigEndian = false;
  std::uint32_t s1 = 0;
  std::uint32_t s2 = 0;

  void add(const unsigned char* data, size_t bytes) {
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
      s1 += (bigEndian ? big32(data + i) : little32(data + i)) + s2;
      s2 += (bigEndian ? big32(data + i + 4) : little32(data + i + 4)) + s1;
    }
  }
  bool matches(const unsigned char* stored) const { return big32(stored) == s1 && big32(stored + 4) == s2; }
};

// Page 1 as one committed frame of the journal carries it.
struct PageOne {
  std::uint32_t applicationId;
  std::uint32_t mark;
};

struct JournalLook {
  std::uint32_t pageSize = 0;
  std::uint32_t salt1 = 0;
  std::uint32_t salt2 = 0;
  int committedFrames = 0;
  std::vector<PageOne> pageOnes;  // of committed frames, in order
};

bool readAt(int fd, unsigned char* buffer, size_t bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(fd, buffer + done, bytes - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The journal's header; false when there is none SQLite would read.
bool readJournalHeader(int fd, JournalLook* look, Checksum* sum) {
  std::array<unsigned char, kWalHeader> h{};
  if (!readAt(fd, h.data(), h.size(), 0)) return false;
  const std::uint32_t magic = big32(h.data());
  if ((magic & ~1u) != kWalMagic || big32(h.data() + 4) != kWalVersion) return false;
  std::uint32_t pageSize = big32(h.data() + 8);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
  sum->bigEndian = (magic & 1) != 0;
  sum->add(h.data(), 24);
  if (!sum->matches(h.data() + 24)) return false;
  look->pageSize = pageSize;
  look->salt1 = big32(h.data() + 16);
  look->salt2 = big32(h.data() + 20);
  return true;
}

// The frames SQLite would replay: those up to the last commit before the
// first frame that does not belong to the header (salts) or breaks the
// running checksum.
void readFrames(int fd, JournalLook* look, Checksum sum) {
  std::vector<unsigned char> frame(kFrameHeader + look->pageSize);
  std::vector<PageOne> pending;
  int pendingFrames = 0;
  for (off_t offset = kWalHeader; readAt(fd, frame.data(), frame.size(), offset);
       offset += static_cast<off_t>(frame.size())) {
    const unsigned char* h = frame.data();
    const unsigned char* page = h + kFrameHeader;
    if (big32(h) == 0 || big32(h + 8) != look->salt1 || big32(h + 12) != look->salt2) break;
    sum.add(h, 8);
    sum.add(page, look->pageSize);
    if (!sum.matches(h + 16)) break;
    ++pendingFrames;
    if (big32(h) == 1) pending.push_back({big32(page + 68), big32(page + 60)});
    if (big32(h + 4) != 0) {  // a commit: the database size after it
      look->committedFrames += pendingFrames;
      look->pageOnes.insert(look->pageOnes.end(), pending.begin(), pending.end());
      pending.clear();
      pendingFrames = 0;
    }
  }
}

// The file's first bytes, read through SQLite's file system under a shared
// lock, so that a writer in the rollback journal mode cannot be midway, and
// SQLite's own locks on the file stay as they are when it is closed.
Status readFileStart(const std::filesystem::path& file, const std::string& fileSystem, unsigned char* buffer,
                     int bytes, std::int64_t* size) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(fileSystem.empty() ? nullptr : fileSystem.c_str());
  if (vfs == nullptr) return Status::DiskError;
  std::vector<std::max_align_t> memory((static_cast<size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) /
                                       sizeof(std::max_align_t));
  auto* handle = reinterpret_cast<sqlite3_file*>(memory.data());
  handle->pMethods = nullptr;
  const std::string path = std::filesystem::absolute(file).string();
  sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", 0, nullptr);
  int flags = 0;
  int rc = vfs->xOpen(vfs, name, handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
  if (rc == SQLITE_OK) {
    for (int waited = 0; (rc = handle->pMethods->xLock(handle, SQLITE_LOCK_SHARED)) == SQLITE_BUSY &&
                         waited < kLockWaitMs;
         ++waited) {
      sqlite3_sleep(1);
    }
  }
  if (rc == SQLITE_OK) {
    sqlite3_int64 fileSize = 0;
    rc = handle->pMethods->xFileSize(handle, &fileSize);
    *size = fileSize;
    if (rc == SQLITE_OK) rc = handle->pMethods->xRead(handle, buffer, bytes, 0);
    if (rc == SQLITE_IOERR_SHORT_READ) rc = SQLITE_OK;  // the rest reads as zeros
    handle->pMethods->xUnlock(handle, SQLITE_LOCK_NONE);
  }
  if (handle->pMethods != nullptr) handle->pMethods->xClose(handle);
  sqlite3_free_filename(name);
  return rc == SQLITE_OK ? Status::Ok : mapSqliteError(rc);
}

// The header values of the file alone, without its journal.
Status readFileHeader(const std::filesystem::path& file, const std::string& fileSystem, FileLook* look,
                      std::uint32_t* pageSize) {
  // A checkpoint may be writing page 1 meanwhile: two reads must agree.
  std::array<unsigned char, 100> h{};
  std::array<unsigned char, 100> again{};
  std::int64_t size = 0;
  for (int attempt = 0;; ++attempt) {
    if (Status st = readFileStart(file, fileSystem, h.data(), static_cast<int>(h.size()), &size); st != Status::Ok) {
      return st;
    }
    if (Status st = readFileStart(file, fileSystem, again.data(), static_cast<int>(again.size()), &size);
        st != Status::Ok) {
      return st;
    }
    if (h == again || attempt == 5) break;
  }
  look->blank = true;
  look->mark = 0;
  *pageSize = 0;
  if (size == 0) return Status::Ok;
  // A database is at least one page, and says so in its first bytes.
  static const char kMagic[] = "SQLite format 3";
  if (size < 512 || !std::equal(kMagic, kMagic + sizeof kMagic, h.begin())) return Status::Corrupt;
  *pageSize = (std::uint32_t{h[16]} << 8) | h[17];
  if (*pageSize == 1) *pageSize = 65536;
  const std::uint32_t applicationId = big32(h.data() + 68);
  look->mark = big32(h.data() + 60);
  look->blank = applicationId == 0 && big32(h.data() + 40) == 0;  // no schema was ever written
  if (applicationId != kApplicationId && !look->blank) return Status::NotOurs;
  return Status::Ok;
}

// Ok, ForeignJournal, or NotOurs for a blank file whose contents are
// another program's journal.
Status judge(const FileLook& file, std::uint32_t filePageSize, const JournalLook& journal) {
  if (journal.committedFrames == 0) return Status::Ok;
  bool ours = !journal.pageOnes.empty();
  bool continues = ours && journal.pageOnes.front().mark == file.mark + 1;
  for (const PageOne& p : journal.pageOnes) {
    ours = ours && p.applicationId == kApplicationId;
    continues = continues || p.mark == file.mark;
  }
  if (file.blank) return ours || journal.pageOnes.empty() ? Status::ForeignJournal : Status::NotOurs;
  return ours && continues && journal.pageSize == filePageSize ? Status::Ok : Status::ForeignJournal;
}

}  // namespace

bool interruptedFirstWrite(const std::filesystem::path& file) {
  const int fd = ::open((file.string() + "-journal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<unsigned char, 20> h{};
  const bool read = readAt(fd, h.data(), h.size(), 0);
  ::close(fd);
  static const unsigned char kMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  return read && std::equal(std::begin(kMagic), std::end(kMagic), h.begin()) && big32(h.data() + 16) == 0;
}

Status inspectFiles(const std::filesystem::path& file, const std::string& fileSystem, FileLook* out) {
  const std::string wal = file.string() + "-wal";
  // Live connections may meanwhile copy the journal into the file, restart
  // it, or delete it and begin a new one, and what was read then looks
  // foreign. A refusal holds only if the journal read is still the one
  // beside the file, with the same header.
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) return Status::DiskError;
    JournalLook journal;
    Checksum sum;
    // The journal's header is read before the file's: the file can only move
    // along the journal it had then (a checkpoint), never past it.
    const bool hasJournal = fd >= 0 && readJournalHeader(fd, &journal, &sum);
    std::uint32_t pageSize = 0;
    const Status st = readFileHeader(file, fileSystem, out, &pageSize);
    if (st != Status::Ok || !hasJournal) {
      if (fd >= 0) ::close(fd);
      return st;
    }
    readFrames(fd, &journal, sum);
    const Status verdict = judge(*out, pageSize, journal);
    JournalLook again;
    Checksum unused;
    struct stat opened {};
    struct stat named {};
    const bool stable = readJournalHeader(fd, &again, &unused) && again.salt1 == journal.salt1 &&
                        again.salt2 == journal.salt2 && ::fstat(fd, &opened) == 0 &&
                        ::stat(wal.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
                        opened.st_dev == named.st_dev;
    ::close(fd);
    if (verdict == Status::Ok || stable || attempt == 20) return verdict;
  }
}

}  // namespace px
