// The profile in three layers: the text layer splits the file into lines and
// finds sections and keys by offsets into the text (so a write can splice in
// one line and keep every other byte); the file layer reads the whole file and
// replaces it atomically; the four public calls join the two and keep every
// exception inside.
#include "platform/ui/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {
namespace {

namespace fs = std::filesystem;

// ---- Text ----------------------------------------------------------------

// '\r' is here so that a CRLF file reads like an LF one.
constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

// Offsets are into the whole text: [begin, end) is the line without its break,
// [end, next) the break itself ("\n", "\r\n", or nothing on a last line).
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  LineKind kind = LineKind::Other;
  std::string_view name;        // section or key, trimmed
  std::string_view value;       // a key's value, trimmed
  std::size_t valueBegin = 0;   // where a key's value starts, after '=' and blanks
};

void classify(std::string_view text, Line& line) {
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  // A byte-order mark some editors put in front must not hide the first section.
  if (line.begin == 0 && content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  const std::string_view t = trim(content);
  if (t.empty()) {
    line.kind = LineKind::Blank;
    return;
  }
  if (t.front() == ';' || t.front() == '#') {
    line.kind = LineKind::Comment;
    return;
  }
  if (t.front() == '[') {
    const auto close = t.find(']');
    if (close == std::string_view::npos) return;  // Other: neither section nor key
    line.kind = LineKind::Section;
    line.name = trim(t.substr(1, close - 1));
    return;
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = trim(t.substr(0, eq));
  if (key.empty()) return;
  line.kind = LineKind::Key;
  line.name = key;
  line.value = trim(t.substr(eq + 1));
  std::size_t v = static_cast<std::size_t>(t.data() - text.data()) + eq + 1;
  while (v < line.end && kBlanks.find(text[v]) != std::string_view::npos) ++v;
  line.valueBegin = v;
}

// A final break does not start another (empty) line.
std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
      line.next = nl + 1;
    }
    classify(text, line);
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Indexes into the lines of the first section named so, if any.
struct SectionHit {
  std::size_t header = kNone;
  std::size_t key = kNone;          // first line of the wanted key in it
  std::size_t lastNonBlank = kNone; // the header itself when the section is empty
};

SectionHit findKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  SectionHit hit;
  std::size_t i = 0;
  while (i < lines.size() && !(lines[i].kind == LineKind::Section && sameName(lines[i].name, section))) ++i;
  if (i == lines.size()) return hit;
  hit.header = hit.lastNonBlank = i;
  for (++i; i < lines.size() && lines[i].kind != LineKind::Section; ++i) {
    if (lines[i].kind != LineKind::Blank) hit.lastNonBlank = i;
    if (hit.key == kNone && lines[i].kind == LineKind::Key && sameName(lines[i].name, key)) hit.key = i;
  }
  return hit;
}

// New lines follow the file's own line ends.
std::string_view lineBreakOf(const std::vector<Line>& lines) {
  if (!lines.empty() && lines.front().next - lines.front().end == 2) return "\r\n";
  return "\n";
}

std::string withKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value) {
  const std::vector<Line> lines = splitLines(text);
  const std::string_view eol = lineBreakOf(lines);
  const SectionHit hit = findKey(lines, section, key);

  if (hit.key != kNone) {
    const Line& line = lines[hit.key];
    std::string out(text.substr(0, line.valueBegin));
    out += value;
    out += text.substr(line.end);
    return out;
  }

  std::string added;
  std::size_t at = text.size();
  if (hit.header != kNone) {
    at = lines[hit.lastNonBlank].next;
  } else {
    if (!lines.empty() && lines.back().kind != LineKind::Blank) added += eol;
    added += '[';
    added += section;
    added += ']';
    added += eol;
  }
  added += key;
  added += '=';
  added += value;
  added += eol;

  std::string out(text.substr(0, at));
  // The line we append after may be a last line without a break.
  if (at > 0 && out.back() != '\n') out += eol;
  out += added;
  out += text.substr(at);
  return out;
}

std::optional<int> leadingInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Stops growing at the limit, so no digit count can overflow.
    n = n * 10 + (s[i] - '0');
    if (n > limit) n = limit;
  }
  return static_cast<int>(negative ? -n : n);
}

// ---- Files ---------------------------------------------------------------

enum class ReadStatus { Ok, Missing, Failed };

ReadStatus readWhole(const fs::path& file, std::string& out) {
  out.clear();
  // O_NONBLOCK so that a FIFO planted at the path cannot hang us.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st {};
  ReadStatus status = ReadStatus::Ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) status = ReadStatus::Failed;
  char buf[8192];
  while (status == ReadStatus::Ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      status = ReadStatus::Failed;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return status;
}

bool makeFolders(const fs::path& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  if (dir.parent_path() != dir && !makeFolders(dir.parent_path())) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The temporary file until it has been renamed over the profile: whatever
// goes wrong before that, it is closed and removed.
class TempFile {
  // A hidden name beside the profile, for mkostemp to finish.
  static std::string pattern(const fs::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    return (target.parent_path() / name).string();
  }

 public:
  explicit TempFile(const fs::path& target)
      : name_(pattern(target)),
        fd_(::mkostemp(name_.data(), O_CLOEXEC)),
        exists_(fd_ >= 0) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (exists_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Closing can report a late write error, so it counts.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  bool renameTo(const fs::path& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) return false;
    exists_ = false;
    return true;
  }

 private:
  std::string name_;
  int fd_;
  bool exists_;
};

void syncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool replaceFile(const fs::path& target, std::string_view contents) {
  TempFile temp(target);
  if (!temp.ok()) return false;
  if (::fchmod(temp.fd(), 0600) != 0) return false;
  if (!writeAll(temp.fd(), contents) || ::fsync(temp.fd()) != 0) return false;
  if (!temp.close() || !temp.renameTo(target)) return false;
  // The new text is in place by now; a folder that cannot be synced (some
  // file systems refuse) does not make the write a failure.
  syncFolder(target.parent_path());
  return true;
}

// Writing through a symbolic link updates the file it points at, rather than
// replacing the link with a plain file.
std::optional<fs::path> writeTarget(const fs::path& profile) {
  if (profile.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path absolute = fs::absolute(profile, ec);
  if (ec) return std::nullopt;
  if (!fs::is_symlink(fs::symlink_status(absolute, ec))) return absolute;
  fs::path resolved = fs::canonical(absolute, ec);
  if (ec) return std::nullopt;
  return resolved;
}

bool badChar(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Only text that reads back as exactly this one key in this one section.
bool writable(std::string_view section, std::string_view key, std::string_view value) {
  if (badChar(section) || badChar(key) || badChar(value)) return false;
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) return false;
  const std::string_view k = trim(key);
  return !k.empty() && k.front() != '[' && k.front() != ';' && k.front() != '#';
}

std::optional<std::string> lookup(std::string_view section, std::string_view key) {
  std::string text;
  if (readWhole(ProfilePath(), text) != ReadStatus::Ok) return std::nullopt;
  const std::vector<Line> lines = splitLines(text);
  const SectionHit hit = findKey(lines, trim(section), trim(key));
  if (hit.key == kNone) return std::nullopt;
  return std::string(lines[hit.key].value);
}

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

fs::path ProfilePath() {
  try {
    if (const char* ini = std::getenv("VANTORY_INI"); ini != nullptr && *ini != '\0') return ini;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
      return fs::path(xdg) / "vantory" / "vantory.ini";
    }
    const fs::path home = homeFolder();
    if (home.empty()) return {};
    return home / ".config" / "vantory" / "vantory.ini";
  } catch (...) {
    return {};
  }
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view dflt) {
  try {
    if (auto value = lookup(section, key)) return std::move(*value);
    return std::string(dflt);
  } catch (...) {
    try {
      return std::string(dflt);
    } catch (...) {
      return {};
    }
  }
}

int GetProfileInt(std::string_view section, std::string_view key, int dflt) {
  try {
    const auto value = lookup(section, key);
    if (!value) return dflt;
    return leadingInt(*value).value_or(dflt);
  } catch (...) {
    return dflt;
  }
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
  try {
    if (!writable(section, key, value)) return false;
    const auto target = writeTarget(ProfilePath());
    if (!target) return false;
    std::string text;
    // A profile we cannot read must not be replaced by one that lacks its lines.
    if (readWhole(*target, text) == ReadStatus::Failed) return false;
    const std::string updated = withKey(text, trim(section), trim(key), trim(value));
    if (updated == text) return true;
    if (!makeFolders(target->parent_path())) return false;
    return replaceFile(*target, updated);
  } catch (...) {
    return false;
  }
}

}  // namespace ui
