// vantory-script FILE...: runs each scenario file against the real program
// on the headless backend, in a fresh working folder of its own (or, with
// --in, in one existing folder), and prints
// each failure as FILE:LINE: ...; the last line counts the files that passed
// and failed. Exit code 0 only when every file passed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "tools/vantory-script/commands.h"
#include "tools/vantory-script/runner.h"

namespace {

namespace fs = std::filesystem;

void usage() {
  std::fprintf(stderr,
               "usage: vantory-script [--keep] [--verbose] [--timeout SECONDS] [--in FOLDER] FILE...\n"
               "  --keep      keep each file's working folder and print where it is\n"
               "  --in        run the files one after the other in this existing working folder,\n"
               "              with its register and profile as they are; nothing is removed\n"
               "  --verbose   print each line as it runs\n"
               "  --timeout   longest wait for the program between two lines (default 300)\n");
}

// The program each start runs, on the backend the runner has set up.
int runVantory() {
  RegisterResources();
  return WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
}

// A fresh working folder with an empty profile in it, named by VANTORY_INI.
bool makeWorkingFolder(fs::path* folder) {
  std::string pattern = (fs::temp_directory_path() / "vantory-script-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  *folder = pattern;
  const fs::path ini = *folder / "vantory.ini";
  const int fd = ::open(ini.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::setenv("VANTORY_INI", ini.c_str(), 1) == 0;
}

// An existing working folder whose profile, present or not, is its vantory.ini.
bool useWorkingFolder(const fs::path& folder, fs::path* work) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  *work = fs::absolute(folder, ec);
  return ::setenv("VANTORY_INI", (*work / "vantory.ini").c_str(), 1) == 0;
}

bool runFile(const std::string& file, const script::Options& options, const fs::path& folder) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::printf("%s:0: error: cannot read the file\n", file.c_str());
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<script::Line> lines;
  script::ParseError error;
  if (!script::ParseScript(text, &lines, &error)) {
    std::printf("%s:%d: error: %s\n", file.c_str(), error.line, error.message.c_str());
    return false;
  }
  fs::path work;
  if (!folder.empty()) {
    if (!useWorkingFolder(folder, &work)) {
      std::printf("%s:0: error: no working folder %s\n", file.c_str(), folder.c_str());
      return false;
    }
    return script::Runner(file, std::move(lines), work, options).run();
  }
  if (!makeWorkingFolder(&work)) {
    std::printf("%s:0: error: cannot make a working folder: %s\n", file.c_str(), std::strerror(errno));
    return false;
  }
  const bool passed = script::Runner(file, std::move(lines), work, options).run();
  if (options.keep) {
    std::printf("%s: working folder kept: %s\n", file.c_str(), work.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  script::Options options;
  options.program = runVantory;
  std::vector<std::string> files;
  fs::path in;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--verbose" || arg == "-v") {
      options.verbose = true;
    } else if (arg == "--timeout" && i + 1 < argc) {
      options.timeoutSeconds = std::atoi(argv[++i]);
      if (options.timeoutSeconds <= 0) {
        usage();
        return 2;
      }
    } else if (arg == "--in" && i + 1 < argc) {
      in = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      usage();
      std::fprintf(stderr, "%s", script::CommandHelp().c_str());
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      usage();
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    usage();
    return 2;
  }
  int passed = 0;
  int failed = 0;
  for (const std::string& file : files) {
    if (runFile(file, options, in)) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
