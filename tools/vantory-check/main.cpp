// vantory-check [FOLDER]: checks the register of a working folder (the
// current one by default) and changes nothing. Exit status 0 when every
// rule holds, 1 when any is broken, 2 when the register cannot be read.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "tools/vantory-check/check.h"

int main(int argc, char** argv) {
  const char* usage = "usage: vantory-check [FOLDER]\n";
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    const bool help = argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
    (help ? std::cout : std::cerr) << usage;
    return help ? vcheck::kAllHold : vcheck::kCannotOpen;
  }
  std::error_code ec;
  const std::filesystem::path folder = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::current_path(ec);
  return vcheck::Run(folder, std::cout, std::cerr);
}
