// vantory-gen: a generated register in a working folder, for trying the
// program on a register of some size and for the benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vantory-gen/generator.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(vgen::kUsage, stdout);
    return 0;
  }
  vgen::Options options;
  std::string error;
  if (!vgen::ParseArguments(args, &options, &error)) {
    std::fprintf(stderr, "vantory-gen: %s\n%s", error.c_str(), vgen::kUsage);
    return 2;
  }
  const vgen::Report report = vgen::Generate(options);
  if (report.outcome == vgen::Outcome::Written) {
    std::fputs(report.text.c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "vantory-gen: %s\n", report.text.c_str());
  return 1;
}
