#include "platform/px/journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace px {
namespace {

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

// The header values of the file alone, without its journal: an immutable
// connection neither locks, nor reads the journal, nor creates anything.
Status readFileHeader(const std::filesystem::path& file, const std::string& fileSystem, FileLook* look,
                      std::uint32_t* pageSize) {
  // A database is empty or at least one page; SQLite reads a shorter file
  // as if the rest were zeros.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Status::DiskError;
  if (size > 0 && size < 512) return Status::Corrupt;
  sqlite3* db = nullptr;
  const std::string uri = fileUri(file, "immutable=1");
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           fileSystem.empty() ? nullptr : fileSystem.c_str());
  std::array<std::int64_t, 4> values{};
  const std::array<const char*, 4> pragmas = {"PRAGMA application_id", "PRAGMA user_version", "PRAGMA page_size",
                                              "PRAGMA schema_version"};
  for (size_t i = 0; rc == SQLITE_OK && i < pragmas.size(); ++i) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, pragmas[i], -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      values[i] = sqlite3_column_int64(stmt, 0);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
  }
  if (rc != SQLITE_OK && db != nullptr) rc = sqlite3_extended_errcode(db);
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) {
    return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT ? Status::Corrupt : Status::DiskError;
  }
  const auto applicationId = static_cast<std::uint32_t>(values[0]);
  look->mark = static_cast<std::uint32_t>(values[1]);
  *pageSize = static_cast<std::uint32_t>(values[2]);
  look->blank = applicationId == 0 && values[3] == 0;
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

std::string fileUri(const std::filesystem::path& file, const std::string& options) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return options.empty() ? out : out + "?" + options;
}

Status inspectFiles(const std::filesystem::path& file, const std::string& fileSystem, FileLook* out) {
  const std::string wal = file.string() + "-wal";
  // A journal that a live connection restarts while it is read here looks
  // foreign for a moment: a refusal holds only if the journal's header was
  // the same before and after.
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
    JournalLook again;
    Checksum unused;
    const bool stable = readJournalHeader(fd, &again, &unused) && again.salt1 == journal.salt1 &&
                        again.salt2 == journal.salt2;
    ::close(fd);
    const Status verdict = judge(*out, pageSize, journal);
    if (verdict == Status::Ok || stable || attempt == 2) return verdict;
  }
}

}  // namespace px
