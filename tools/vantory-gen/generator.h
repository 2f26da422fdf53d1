// vantory-gen: writes a generated register (see plan.h) into a working
// folder through the program's own store, so that the program, its tools
// and the benchmarks find it exactly as if it had been typed in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vgen {

struct Options {
  char account = '0';
  int items = 1000;
  std::uint64_t seed = 1;
  bool force = false;  // replace the account's items, splits and payees
  std::filesystem::path folder;
};

// The command line without the program's name; false with the reason in
// *error.
bool ParseArguments(const std::vector<std::string>& args, Options* options, std::string* error);

extern const char* const kUsage;

enum class Outcome : std::uint8_t { Written, Refused, Failed };

struct Report {
  Outcome outcome;
  std::string text;  // what was written, or why nothing was
};

// Makes the folder and its tables when missing, then writes the register in
// one unit of work: the account's categories, items, splits and payees, and
// its balance and counters. Refused, with nothing changed, when the account
// already has items, splits or payees and options.force is not set.
// Changes the current folder while it runs and puts it back.
Report Generate(const Options& options);

}  // namespace vgen
