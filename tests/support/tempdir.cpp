/*
 * Makes a fresh folder with mkdtemp for each test, moves the working directory into it and points
 * VANTORY_INI at a profile file inside it. The destructor restores both the old directory and the
 * old variable, then deletes the folder. The file helpers read and write whole files in binary
 * mode.
 */
#include "tests/support/tempdir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantory-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  oldCwd_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  // Whether the variable was set is kept apart from its value, so the destructor can unset it
  // rather than set it empty.
  if (const char* ini = std::getenv("VANTORY_INI")) {
    hadIni_ = true;
    oldIni_ = ini;
  }
  setenv("VANTORY_INI", iniPath().c_str(), 1);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Errors go into ec instead of being thrown, since the destructor must not throw; the working
  // directory leaves the folder before the folder is removed.
  std::filesystem::current_path(oldCwd_, ec);
  if (hadIni_) {
    setenv("VANTORY_INI", oldIni_.c_str(), 1);
  } else {
    unsetenv("VANTORY_INI");
  }
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::filesystem::path& file, const std::string& contents) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << contents;
}

}  // namespace testing_support
