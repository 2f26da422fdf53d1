// A working folder's register as the export writes it: every account's
// items in key order (account, number), each with its splits, and the names
// of the accounts and categories. Reading goes through the table engine and
// writes nothing; amounts are kept in whole cents, so that totals add up
// exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vexport {

// The category letter that marks an item whose amount is spread over splits.
inline constexpr char kSplitMarker = '\x01';

struct Split {
  char category = '\0';
  std::int64_t cents = 0;  // as stored: a share of the item's amount, > 0
};

struct Item {
  char account = '\0';
  int number = 0;
  std::string payee;
  // Days since 1 January 1970, or kNoDate for a blank or impossible date.
  std::int32_t date = 0;
  std::int64_t cents = 0;  // as stored: > 0, credit gives the direction
  std::string memo;
  char category = '\0';  // '\0' for none
  bool tax = false;
  bool cleared = false;
  bool credit = false;
  bool voided = false;
  std::vector<Split> splits;

  // Money coming in counts up, money going out down.
  std::int64_t signedCents() const { return credit ? cents : -cents; }
  std::int64_t signedCents(const Split& split) const { return credit ? split.cents : -split.cents; }
};

inline constexpr std::int32_t kNoDate = INT32_MIN;

struct Register {
  std::map<char, std::string> accountNames;
  std::map<std::pair<char, char>, std::string> categoryNames;  // (account, letter)
  std::vector<Item> items;
};

enum class ReadResult {
  Ok,
  NoRegister,  // no folder, no data file, or no Account and Checks tables in it
  Failed,      // the engine refused the file or a read failed; see the message
};

// Reads the register of folder. On anything but Ok, message says why.
ReadResult ReadRegister(const std::filesystem::path& folder, Register* out, std::string* message);

// "YYYY-MM-DD", or "" for kNoDate.
std::string IsoDate(std::int32_t date);

// "-12.34", "0.05", "1000.00".
std::string FormatCents(std::int64_t cents);

}  // namespace vexport
