// A fresh folder for one test, removed with everything in it afterwards, and
// a profile file of its own inside it (VANTORY_INI points there meanwhile).
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::filesystem::path iniPath() const { return path_ / "vantory.ini"; }

 private:
  std::filesystem::path path_;
  std::filesystem::path oldCwd_;
  std::string oldIni_;
  bool hadIni_ = false;
};

// Whole contents of a file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& contents);

}  // namespace testing_support
