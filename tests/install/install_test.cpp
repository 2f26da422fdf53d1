// The installation, into a prefix of its own: the program finds its help
// file, and the desktop entry, metainfo and icons are valid and where a
// desktop looks for them; the entry's command line starts the program in
// ~/Vantory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Wraps text in single quotes for sh, turning each ' into '\'' (close, escaped quote, reopen). For
// example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  // -1 means the command did not end by exiting, for example it was killed by a signal.
  int status = -1;
  std::string output;
};

// Runs the command through sh with stdout and stderr both sent to run.out in scratch, then reads
// the output back and deletes the file. Scratch must already exist.
Outcome shell(const std::string& command, const fs::path& scratch) {
  const fs::path out = scratch / "run.out";
  const int raw = std::system((command + " >" + quoted(out) + " 2>&1").c_str());
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out)};
  fs::remove(out);
  return run;
}

// The value of a key of the [Desktop Entry] group, as written.
std::string desktopValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  // The key must start the text or follow a newline, so Exec does not match inside TryExec. The
  // first match wins, and a missing key gives an empty string.
  const std::regex line("(^|\n)" + key + "=([^\n]*)");
  return std::regex_search(entry, m, line) ? m[2].str() : std::string();
}

// The arguments of an Exec value, unescaped as the desktop entry rules say:
// first the string escapes of the file, then the quoting of the command
// line. An escape the rules do not define is an error, as GLib takes it:
// nothing is returned.
std::vector<std::string> execArguments(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    const char c = i + 1 < value.size() ? value[++i] : '\0';
    const size_t known = std::string("sntr\\").find(c);
    if (c == '\0' || known == std::string::npos) return {};
    text += " \n\t\r\\"[known];
  }
  // Second pass: spaces split the arguments and double quotes group them. Inside quotes a
  // backslash escapes only " ` $ and \. For example, vantory "a b" c gives three arguments:
  // vantory, a b and c.
  std::vector<std::string> args;
  std::string arg;
  bool inArg = false;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < text.size() && std::string("\"`$\\").find(text[i + 1]) != std::string::npos) {
        arg += text[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else {
        arg += c;
      }
    } else if (c == ' ') {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
    } else {
      // inArg is set even when the character is a quote, so "" still yields one empty argument.
      inArg = true;
      if (c == '"') {
        inQuotes = true;
      } else {
        arg += c;
      }
    }
  }
  if (inArg) args.push_back(arg);
  return args;
}

// Reads four bytes at `at` as a big-endian number, the way PNG stores the IHDR width and height.
// The caller must leave four bytes in range.
std::uint32_t bigEndian(const std::string& bytes, size_t at) {
  std::uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Installs once for the whole suite with cmake --install into a fresh prefix, then finds the
// single .desktop file. Its stem becomes id_, which names the metainfo and icon files in every
// test.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder lives across all tests of the suite until
    // TearDownTestSuite deletes it.
    prefix_ = new TempDir;
    const Outcome run = shell(quoted(CMAKE_COMMAND) + " --install " + quoted(BUILD_DIR) + " --prefix " +
                              quoted(prefix_->path()),
                          prefix_->path());
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path applications = prefix_->path() / "share/applications";
    for (const auto& entry : fs::directory_iterator(applications)) {
      if (entry.path().extension() == ".desktop") {
        // A failed ASSERT here only returns from SetUpTestSuite.
        ASSERT_TRUE(id_.empty()) << "more than one desktop entry";
        id_ = entry.path().stem().string();
      }
    }
    ASSERT_FALSE(id_.empty()) << "no desktop entry in " << applications;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }

  static fs::path installed(const std::string& path) { return prefix_->path() / path; }
  static std::string desktopEntry() { return readFile(installed("share/applications/" + id_ + ".desktop")); }

  static TempDir* prefix_;
  static std::string id_;
};

TempDir* Installed::prefix_ = nullptr;
std::string Installed::id_;

TEST_F(Installed, TheProgramFindsItsHelpBesideItself) {
  const fs::path program = installed("bin/vantory");
  ASSERT_TRUE(fs::exists(program));
  // Qt takes the program's folder from the file the link leads to.
  const fs::path real = fs::canonical(program);
  // bin/vantory must lead by a link into another folder, the one where the help file lies.
  EXPECT_NE(real.parent_path(), fs::canonical(installed("bin")));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  const std::string help = readFile(real.parent_path() / "talvern.hlp");
  EXPECT_FALSE(help.empty());
  // The installed help must be byte-for-byte the one in the source tree.
  EXPECT_EQ(help, readFile(fs::path(SOURCE_DIR) / "app/help/talvern.hlp"));

  EXPECT_EQ(shell(quoted(installed("bin/vantory-export")) + " --help", prefix_->path()).status, 0);
}

TEST_F(Installed, DesktopEntryAndMetainfoValidate) {
  const fs::path entry = installed("share/applications/" + id_ + ".desktop");
  const fs::path metainfo = installed("share/metainfo/" + id_ + ".metainfo.xml");
  ASSERT_TRUE(fs::exists(metainfo));
  const Outcome desktop = shell("desktop-file-validate " + quoted(entry), prefix_->path());
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  // Warnings print text even when the status is 0, so any output fails the test.
  EXPECT_EQ(desktop.output, "");
  // --no-net keeps appstreamcli from fetching anything while it validates.
  const Outcome appstream = shell("appstreamcli validate --no-net " + quoted(metainfo), prefix_->path());
  EXPECT_EQ(appstream.status, 0) << appstream.output;

  const std::string xml = readFile(metainfo);
  EXPECT_NE(xml.find("<id>" + id_ + "</id>"), std::string::npos);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + id_ + ".desktop</launchable>"), std::string::npos);
}

TEST_F(Installed, IconsAtEverySizeUnderTheEntrysIconName) {
  const std::string icon = desktopValue(desktopEntry(), "Icon");
  ASSERT_EQ(icon, id_);
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string png = readFile(installed("share/icons/hicolor/" + folder + "/apps/" + icon + ".png"));
    // More than 24 bytes are needed for the reads of width at 16 and height at 20.
    ASSERT_GT(png.size(), 24u) << folder;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << folder;
    EXPECT_EQ(png.substr(12, 4), "IHDR") << folder;
    EXPECT_EQ(bigEndian(png, 16), static_cast<std::uint32_t>(size)) << folder << ": width";
    EXPECT_EQ(bigEndian(png, 20), static_cast<std::uint32_t>(size)) << folder << ": height";
  }
  const std::string svg = readFile(installed("share/icons/hicolor/scalable/apps/" + icon + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(Installed, TheEntryStartsTheProgramInTheRegisterFolder) {
  // A stand-in program that notes where it was started.
  const TempDir home;
  fs::create_directory(home / "bin");
  // The script records its working folder in $HOME/started-in. The PATH built below puts home/bin
  // first, so the entry's command runs this script.
  writeFile(home / "bin/vantory", "#!/bin/sh\npwd > \"$HOME/started-in\"\n");
  fs::permissions(home / "bin/vantory", fs::perms::owner_all);

  const std::vector<std::string> args = execArguments(desktopValue(desktopEntry(), "Exec"));
  ASSERT_FALSE(args.empty()) << "no command, or an escape the rules do not define";
  // The assignments prefix the command, so HOME and PATH hold only for it. Each Exec argument is
  // requoted for sh.
  std::string command = "HOME=" + quoted(home.path()) + " PATH=" + quoted((home / "bin").string() + ":/usr/bin:/bin");
  for (const std::string& arg : args) command += " " + quoted(arg);
  for (int start = 1; start <= 2; ++start) {  // the folder made, then found
    const Outcome run = shell(command, home.path());
    ASSERT_EQ(run.status, 0) << run.output;
    // Each run overwrites started-in, so the second check sees the second start.
    EXPECT_EQ(readFile(home / "started-in"), (home / "Vantory").string() + "\n") << "start " << start;
  }
}

}  // namespace
