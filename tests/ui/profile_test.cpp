// The profile: where it lives, how it reads, and that a write changes only
// what it must, atomically, leaving no stray files.
#include "platform/ui/profile.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Sets or unsets one environment variable for a scope.
class EnvVar {
 public:
  // The old value is recorded before anything is changed, so the destructor can restore it.
  // std::nullopt unsets the variable, while "" sets it to empty; ProfilePath treats these two
  // differently, as the path cases show.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the earlier state exactly: a variable that was unset before is unset again, not left
  // empty.
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

// Masks with 07777 to drop the file-type bits, so permissions compare directly with values such as
// 0600. A failed stat gives 0, which matches none of the expected modes, so a missing path fails
// the check. ::stat follows symlinks.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Lists only the top level of the folder, as a set so that order does not matter. It is used to
// prove that no temporary file or folder is left behind.
std::set<std::string> entriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// VANTORY_INI is used exactly as given. An absolute XDG_CONFIG_HOME gets "/vantory/vantory.ini"
// appended, and HOME gets "/.config/vantory/vantory.ini" appended. Empty values, and a relative
// XDG_CONFIG_HOME, are skipped as if unset.
TEST(ProfilePath, FollowsVantoryIniThenXdgThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> ini, xdg, home;
    fs::path expected;
  };
  const Case cases[] = {
      {"VANTORY_INI wins over the rest", "/data/my.ini", "/cfg", "/home/u", "/data/my.ini"},
      {"empty VANTORY_INI is ignored", "", "/cfg", "/home/u", "/cfg/vantory/vantory.ini"},
      {"XDG_CONFIG_HOME when absolute", std::nullopt, "/cfg", "/home/u", "/cfg/vantory/vantory.ini"},
      {"relative XDG_CONFIG_HOME is ignored", std::nullopt, "cfg", "/home/u",
       "/home/u/.config/vantory/vantory.ini"},
      {"empty XDG_CONFIG_HOME is ignored", std::nullopt, "", "/home/u", "/home/u/.config/vantory/vantory.ini"},
      {"HOME when nothing else is set", std::nullopt, std::nullopt, "/home/u",
       "/home/u/.config/vantory/vantory.ini"},
  };
  // The three EnvVar objects are destroyed at the end of each pass, so every case starts from the
  // environment the test began with.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar ini("VANTORY_INI", c.ini);
    EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(ui::ProfilePath(), c.expected);
  }
}

// Tests write dir.iniPath() and then call the ui functions with no further setup, so it is the
// fixture's TempDir that makes that file the profile. entriesOf(dir.path()) expecting only
// "vantory.ini" shows that the file sits directly in that folder.
class ProfileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

// Covers these cases: a key before any section, one key repeated in a different case, a second
// [Windows] section, ';' and '#' comments, an empty value, a line with no '=', a header with
// blanks inside its brackets, and a key padded with tabs.
constexpr std::string_view kSample =
    "; settings\n"
    "stray=before any section\n"
    "[Windows]\n"
    "  Device =  PDF printer,PDF,out.pdf  \n"
    "device=second copy\n"
    "[paradox engine]\n"
    "MaxTables=12\n"
    "# hash comment\n"
    ";Commented=yes\n"
    "#Hashed=yes\n"
    "Empty=\n"
    "no equals sign here\n"
    "[Windows]\n"
    "Later=only in the second copy\n"
    "[ Drives ]\n"
    "\t A\t= /mnt/a \n";

// Replaces each '\n' with eol and copies every other character, so "a\nb\n" with "\r\n" becomes
// "a\r\nb\r\n".
std::string withLineEnds(std::string_view text, std::string_view eol) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += eol;
    } else {
      out += c;
    }
  }
  return out;
}

// Every case runs twice, once on LF lines and once on CRLF lines, with the same expected values,
// so a '\r' must never end up in a returned value.
TEST_F(ProfileTest, ReadsSectionsAndKeysLikeWinIni) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"names ignore case, value trimmed", "WINDOWS", "device", "PDF printer,PDF,out.pdf"},
      {"first matching key wins", "windows", "DEVICE", "PDF printer,PDF,out.pdf"},
      {"section name compares case-insensitively", "Paradox Engine", "maxtables", "12"},
      {"';' line is a comment, not a key", "Paradox Engine", "Commented", "dflt"},
      {"'#' line is a comment, not a key", "Paradox Engine", "Hashed", "dflt"},
      {"present but empty is not the default", "Paradox Engine", "Empty", ""},
      {"line without '=' is no key", "Paradox Engine", "no equals sign here", "dflt"},
      {"only the first matching section counts", "Windows", "Later", "dflt"},
      {"blanks around names are trimmed", "Drives", "a", "/mnt/a"},
      {"blanks around the arguments are trimmed", " drives ", " A ", "/mnt/a"},
      {"key before any section belongs to none", "Windows", "stray", "dflt"},
      {"missing section", "Nowhere", "device", "dflt"},
      {"missing key", "Windows", "port", "dflt"},
  };
  for (std::string_view eol : {"\n", "\r\n"}) {
    writeFile(dir.iniPath(), withLineEnds(kSample, eol));
    for (const Case& c : cases) {
      // The eol string has length 2 only for "\r\n", which is how the trace label tells the two
      // passes apart.
      SCOPED_TRACE(std::string(c.name) + (eol.size() == 2 ? " (CRLF)" : " (LF)"));
      EXPECT_EQ(ui::GetProfileString(c.section, c.key, "dflt"), c.expected);
    }
  }
}

TEST_F(ProfileTest, ByteOrderMarkDoesNotHideFirstSection) {
  // The three leading bytes are the UTF-8 byte order mark. The test needs the mark skipped so that
  // the first line still reads as the [Windows] header.
  writeFile(dir.iniPath(), "\xEF\xBB\xBF[Windows]\ndevice=x\n");
  EXPECT_EQ(ui::GetProfileString("windows", "device", "dflt"), "x");
}

// The same defaults come back from both getters whether nothing exists at the path or a folder
// stands there.
TEST_F(ProfileTest, MissingProfileOrFolderInItsPlaceGivesDefaults) {
  EXPECT_EQ(ui::GetProfileString("Windows", "device", "dflt"), "dflt") << "no file";
  EXPECT_EQ(ui::GetProfileInt("Paradox Engine", "MaxTables", 10), 10) << "no file";

  fs::create_directory(dir.iniPath());
  EXPECT_EQ(ui::GetProfileString("Windows", "device", "dflt"), "dflt") << "a folder";
  EXPECT_EQ(ui::GetProfileInt("Paradox Engine", "MaxTables", 10), 10) << "a folder";
}

// The value is written as "N= value", so the blank after '=' is trimmed, yet a blank after the
// sign still gives the default. Reading takes an optional sign, then decimal digits up to the
// first non-digit: "3.9" gives 3, and "0x10" gives 0 because it stops at 'x'. Out-of-range values
// clamp to INT_MAX or INT_MIN. Twenty-five digits with leading zeros still give -12, so clamping
// depends on the value, not the digit count.
TEST_F(ProfileTest, GetProfileIntTakesTheLeadingNumber) {
  struct Case {
    const char* name;
    std::optional<std::string> value;  // nullopt: no such key
    int expected;
  };
  constexpr int kDflt = -99;
  const Case cases[] = {
      {"plain", "12", 12},
      {"negative", "-7", -7},
      {"explicit plus", "+5", 5},
      {"trailing text ignored", "42abc", 42},
      {"stops at a decimal point", "3.9", 3},
      {"hex is not read as hex", "0x10", 0},
      {"leading zeros", "-0000000000000000000000012", -12},
      {"int max", "2147483647", INT_MAX},
      {"one past int max clamps", "2147483648", INT_MAX},
      {"int min", "-2147483648", INT_MIN},
      {"one below int min clamps", "-2147483649", INT_MIN},
      {"far too many digits", "999999999999999999999999999999", INT_MAX},
      {"far too many negative digits", "-999999999999999999999999999999", INT_MIN},
      {"letters", "abc", kDflt},
      {"empty value", "", kDflt},
      {"sign alone", "-", kDflt},
      {"blank after sign", "+ 5", kDflt},
      {"missing key", std::nullopt, kDflt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The s suffix gives both branches the type std::string. The std::nullopt case writes the
    // section with no N key.
    writeFile(dir.iniPath(), c.value ? "[Numbers]\nN= " + *c.value + "\n" : "[Numbers]\n"s);
    EXPECT_EQ(ui::GetProfileInt("numbers", "n", kDflt), c.expected);
  }
}

// Each case checks the exact file text afterwards. A replaced line keeps the key's spelling, its
// indent and its spacing around '=', and loses only the old value with its trailing blanks. A new
// key goes after the section's last non-blank line. A new section gets one blank line before it
// unless the file already ends with one, and none in an empty file. New lines copy the file's CRLF
// or LF ending. In every case no temporary file is left.
TEST_F(ProfileTest, WriteChangesOnlyWhatItMust) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // Holds a comment, blank lines, an empty value, a line with no '=', and the same key name in
  // another section; all of it must come through unchanged.
  const std::string kKeep =
      "; my settings\n"
      "\n"
      "[windows]\n"
      "  Device = old,PSCRIPT,LPT1:   \n"
      "load=\n"
      "odd line\n"
      "\n"
      "[Other]\n"
      "device=untouched\n";
  const Case cases[] = {
      {"value replaced in place, key spelling and the rest kept", kKeep, "WINDOWS", "device", "PDF,PDF,out.pdf",
       "; my settings\n"
       "\n"
       "[windows]\n"
       "  Device = PDF,PDF,out.pdf\n"
       "load=\n"
       "odd line\n"
       "\n"
       "[Other]\n"
       "device=untouched\n"},
      {"only the first of two equal keys", "[A]\nx=1\nX=2\n", "a", "x", "9", "[A]\nx=9\nX=2\n"},
      {"only in the first of two equal sections", "[A]\n[B]\n[a]\nx=1\n", "A", "x", "9", "[A]\nx=9\n[B]\n[a]\nx=1\n"},
      {"new key after the last line, before trailing blanks", "[A]\nx=1\n\n\n[B]\ny=2\n", "A", "z", "3",
       "[A]\nx=1\nz=3\n\n\n[B]\ny=2\n"},
      {"new key in an empty section goes under its header", "[A]\n\n[B]\n", "A", "z", "3", "[A]\nz=3\n\n[B]\n"},
      {"new key after a last line without a break", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n"},
      {"key before any section is not the section's", "x=1\n[A]\n", "A", "x", "2", "x=1\n[A]\nx=2\n"},
      {"commented-out key is not replaced", "[A]\n;x=1\n", "A", "x", "2", "[A]\n;x=1\nx=2\n"},
      {"new section after a blank line", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"new section after a last line without a break", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"no second blank line before a new section", "[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"new section in an empty file", "", "B", "y", "2", "[B]\ny=2\n"},
      {"names and value written trimmed", "", " B ", "\ty ", "  2 ", "[B]\ny=2\n"},
      {"CRLF file gets CRLF lines", "[A]\r\nx=1\r\n", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
      {"CRLF kept on a replaced line", "[A]\r\nx = 1\r\n", "A", "x", "9", "[A]\r\nx = 9\r\n"},
      {"CRLF file gets a CRLF section", "[A]\r\n", "B", "y", "2", "[A]\r\n\r\n[B]\r\ny=2\r\n"},
      {"value may hold '=', ']' and ';'", "[A]\n", "A", "k", "a=b];c", "[A]\nk=a=b];c\n"},
  };
  // The file is rewritten before each case, so every case starts from its own before text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.iniPath(), c.before);
    EXPECT_TRUE(ui::WriteProfileString(c.section, c.key, c.value));
    EXPECT_EQ(readFile(dir.iniPath()), c.after);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"vantory.ini"}) << "no temporary file left";
  }
}

// The third write names the section and key in a different case, yet it replaces the value from
// the first write. The spellings "Paradox Engine" and "MaxTables" from the first write stay in the
// file, and the second section is preceded by one blank line.
TEST_F(ProfileTest, WrittenValuesReadBack) {
  ASSERT_TRUE(ui::WriteProfileString("Paradox Engine", "MaxTables", "15"));
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Office,PDF,out.pdf"));
  ASSERT_TRUE(ui::WriteProfileString("PARADOX ENGINE", "maxtables", "20"));
  EXPECT_EQ(ui::GetProfileInt("paradox engine", "MAXTABLES", 10), 20);
  EXPECT_EQ(ui::GetProfileString("Windows", "Device", ""), "Office,PDF,out.pdf");
  EXPECT_EQ(readFile(dir.iniPath()), "[Paradox Engine]\nMaxTables=20\n\n[windows]\ndevice=Office,PDF,out.pdf\n");
}

// Neither folder exists before the write, and modeOf gives 0 for a missing path, so these checks
// pass only if the write creates both folders at 0700 and the file at 0600.
TEST_F(ProfileTest, NewProfileMakesItsFoldersPrivate) {
  const fs::path ini = dir / "config/vantory/vantory.ini";
  EnvVar env("VANTORY_INI", ini.string());
  ASSERT_TRUE(ui::WriteProfileString("Drives", "A", "/mnt/a"));
  EXPECT_EQ(readFile(ini), "[Drives]\nA=/mnt/a\n");
  EXPECT_EQ(modeOf(ini), 0600u);
  EXPECT_EQ(modeOf(dir / "config/vantory"), 0700u);
  EXPECT_EQ(modeOf(dir / "config"), 0700u);
  EXPECT_EQ(entriesOf(dir / "config/vantory"), std::set<std::string>{"vantory.ini"});
}

// The expectation places here.ini in dir, so relative paths resolve from the working folder the
// fixture provides.
TEST_F(ProfileTest, RelativeProfilePathIsFromTheWorkingFolder) {
  EnvVar env("VANTORY_INI", "here.ini");
  ASSERT_TRUE(ui::WriteProfileString("A", "x", "1"));
  EXPECT_EQ(readFile(dir / "here.ini"), "[A]\nx=1\n");
  EXPECT_EQ(ui::GetProfileString("A", "x", ""), "1");
}

// The link target is relative. Replacing the link path itself would turn it into a plain file, but
// the test requires the link to remain and its target to hold the new value.
TEST_F(ProfileTest, WriteThroughSymlinkUpdatesItsTarget) {
  writeFile(dir / "real.ini", "[A]\nx=1\n");
  fs::create_symlink("real.ini", dir.iniPath());
  ASSERT_TRUE(ui::WriteProfileString("A", "x", "2"));
  EXPECT_TRUE(fs::is_symlink(dir.iniPath()));
  EXPECT_EQ(readFile(dir / "real.ini"), "[A]\nx=2\n");
}

// Refused arguments are those containing line breaks or NUL, a ']' in the section, an '=' in the
// key, an empty or all-blank key, or a key that after trimming starts with '[', ';' or '#'. Such a
// key would read back as a header or a comment. std::string_view with an explicit length carries
// the NUL bytes a plain literal would cut off.
TEST_F(ProfileTest, RefusedWritesLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string_view section, key, value;
  };
  const Case cases[] = {
      {"line feed in value", "A", "x", "2\n[Evil]\nk=v"},
      {"carriage return in value", "A", "x", "2\r[Evil]"},
      {"NUL in value", "A", "x", std::string_view("2\0z", 3)},
      {"line feed in key", "A", "x\ny", "2"},
      {"NUL in key", "A", std::string_view("x\0", 2), "2"},
      {"line feed in section", "A]\n[B", "x", "2"},
      {"']' in section", "A]x", "x", "2"},
      {"'=' in key", "A", "x=y", "2"},
      {"empty key", "A", "", "2"},
      {"blank key", "A", " \t ", "2"},
      {"key that reads as a section", "A", "[B]", "2"},
      {"key that reads as a ';' comment", "A", ";x", "2"},
      {"key that reads as a '#' comment", "A", " #x", "2"},
  };
  // The text mixes CRLF and LF lines and ends with a blank line, so any rewrite that normalised
  // line endings or trimmed would show in the comparison.
  const std::string before = "; keep\r\n[A]\nx=1\n\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.iniPath(), before);
    EXPECT_FALSE(ui::WriteProfileString(c.section, c.key, c.value));
    EXPECT_EQ(readFile(dir.iniPath()), before);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"vantory.ini"});
  }
  // With no profile present, a refused write must not leave a file behind.
  fs::remove(dir.iniPath());
  EXPECT_FALSE(ui::WriteProfileString("A", "x", "1\n"));
  EXPECT_FALSE(fs::exists(dir.iniPath())) << "a refused write makes no file";
}

// Three paths that cannot be written: the profile path is a folder, its parent is a regular file,
// or HOME is a regular file. The final check, which finds only "plain", shows that none of them
// left a temporary file or a created folder.
TEST_F(ProfileTest, WriteFailsWhereItCannotWrite) {
  fs::create_directory(dir.iniPath());
  EXPECT_FALSE(ui::WriteProfileString("A", "x", "1")) << "profile path is a folder";
  fs::remove(dir.iniPath());

  writeFile(dir / "plain", "");
  {
    EnvVar env("VANTORY_INI", (dir / "plain/vantory.ini").string());
    EXPECT_FALSE(ui::WriteProfileString("A", "x", "1")) << "parent is a file";
  }
  {
    // Per the path rules, an empty VANTORY_INI is skipped and XDG_CONFIG_HOME is unset, so the
    // path is built under HOME, which is a regular file here.
    EnvVar env("VANTORY_INI", "");
    EnvVar xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvVar home("HOME", (dir / "plain").string());
    EXPECT_FALSE(ui::WriteProfileString("A", "x", "1")) << "home is a file";
  }
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"plain"});
}

// A disk that fills up mid-write: the old profile stays and the temporary
// file goes.
TEST_F(ProfileTest, FailedWriteKeepsOldProfileAndRemovesTemporary) {
  const std::string before = "[A]\nx=1\n";
  writeFile(dir.iniPath(), before);
  // Lowers the process's soft file-size limit to 4096 bytes, so the 64 KiB value cannot be written
  // in full. SIGXFSZ, whose default action ends the process, is ignored so that the write fails
  // with an error instead. The member initializer runs before the constructor body, so the signal
  // is already ignored when the limit drops. The destructor restores the old limit and handler.
  struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    FileSizeLimit() {
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
  };
  // The inner block ends the limit before any check runs, so the reads that follow work under the
  // normal limits.
  bool written = true;
  {
    FileSizeLimit limit;
    written = ui::WriteProfileString("A", "x", std::string(64 * 1024, 'v'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(dir.iniPath()), before);
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"vantory.ini"});
}

// With write permission but no read permission, the old lines cannot be read, so the read gives
// the default and the write is refused rather than replacing x=1. Read permission is given back
// before the final readFile so the content can be compared.
TEST_F(ProfileTest, UnreadableProfileGivesDefaultsAndIsNotOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads and writes files whatever their mode";
  writeFile(dir.iniPath(), "[A]\nx=1\n");
  fs::permissions(dir.iniPath(), fs::perms::owner_write);
  EXPECT_EQ(ui::GetProfileString("A", "x", "dflt"), "dflt");
  EXPECT_FALSE(ui::WriteProfileString("A", "y", "2"));
  fs::permissions(dir.iniPath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(dir.iniPath()), "[A]\nx=1\n");
}

// Read and search permission without write means nothing new can be created in the folder. Full
// permission is restored right after the call, before any check, so the folder is writable again
// whatever the checks find.
TEST_F(ProfileTest, ReadOnlyFolderRefusesWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile(dir.iniPath(), "[A]\nx=1\n");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const bool written = ui::WriteProfileString("A", "x", "2");
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(dir.iniPath()), "[A]\nx=1\n");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"vantory.ini"});
}

}  // namespace
