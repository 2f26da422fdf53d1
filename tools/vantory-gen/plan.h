// The content of a generated register, worked out in memory before anything
// is written: the items with their splits, the payees with their amounts
// paid, the categories the items use, the balance and the counters. A plan
// depends on the account, the item count and the seed only, so one seed
// always gives the same register.
//
// Amounts are whole cents here, so that sums (balance, amounts paid, split
// shares) are exact before they become the store's doubles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vgen {

inline constexpr int kMinItems = 1;
inline constexpr int kMaxItems = 32000;

// The split marker the register stores as an item's category.
inline constexpr char kSplitMarker = '\x01';

struct Share {
  char category;
  std::int64_t cents;
};

struct Item {
  std::int16_t number;
  std::string payee;  // a payee's name, or a kind text beginning with "."
  int year, month, day;
  std::int64_t cents;
  std::string memo;
  char category;  // a letter, or kSplitMarker with its shares in splits
  bool tax, cleared, credit, voided;
  std::vector<Share> splits;  // in category order
};

struct Payee {
  std::string name;
  std::string description, address, city, state, zipcode, phone;
  std::int64_t paidCents;  // its items that are not voided
};

struct Category {
  char letter;
  std::string name;
};

struct Plan {
  char account = '0';
  // In the order written: dates rise with it (a check's by a few days
  // either way), and numbers within each range.
  std::vector<Item> items;
  std::vector<Payee> payees;         // by name; every payee an item names
  std::vector<Category> categories;  // by letter; all that items and splits use
  std::int64_t balanceCents = 0;  // credits less debits, voided items left out
  std::int16_t nextCheck = 100;   // one past the last number of each range
  std::int16_t nextOnline = 4000;
  std::int16_t nextRecord = 6000;
};

// items must lie in kMinItems..kMaxItems.
Plan MakePlan(char account, int items, std::uint64_t seed);

// "MM/DD/YY", as the register's date texts are written.
std::string DateText(const Item& item);

}  // namespace vgen
