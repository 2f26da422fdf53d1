// vantory-gen: a generated register read back through the engine keeps the
// rules every register keeps (numbers in their ranges, counters past them,
// amounts paid, balance, splits); one seed gives one register; an account
// that holds a register already is refused unless forced, and forcing leaves
// other accounts alone. Also the listing floor on a generated register, and
// the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/store/pdox.h"
#include "app/store/pxengine.h"
#include "platform/px/floor.h"
#include "tests/support/tempdir.h"
#include "tools/vantory-gen/generator.h"
#include "tools/vantory-gen/plan.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Money is stored as a double, so amounts are compared as whole cents rounded to the nearest.
// 19.99 * 100 comes out just under 1999 as a double, and llround still gives 1999. Sums of cents
// stay exact where sums of doubles would drift.
std::int64_t cents(double amount) { return std::llround(amount * 100); }

// Fills Options for one call to vgen::Generate. force defaults to false, so plain calls meet the
// refusal that an account holding a register gets.
vgen::Report generate(const fs::path& folder, char account, int items, std::uint64_t seed, bool force = false) {
  vgen::Options options;
  options.folder = folder;
  options.account = account;
  options.items = items;
  options.seed = seed;
  options.force = force;
  return vgen::Generate(options);
}

// The engine running on a folder while the object lives.
class EngineOn {
 public:
  // Tables are opened by bare name such as "Checks", so the engine must start with the register
  // folder as the working directory. The previous directory is taken first so the destructor can
  // return to it.
  explicit EngineOn(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
    EXPECT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  }
  // The engine is shut down before the directory is restored, the reverse of the constructor's
  // order.
  ~EngineOn() {
    PXExit();
    fs::current_path(previous_);
  }
  // A copy would call PXExit and restore the directory a second time, so copying is refused.
  EngineOn(const EngineOn&) = delete;
  EngineOn& operator=(const EngineOn&) = delete;

 private:
  fs::path previous_;
};

// Calls visit with the buffer of each record of the account, in key order.
template <typename Visit>
void eachRecordOf(const char* table, char account, Visit visit) {
  // The whole table is walked and filtered here rather than searched. The first field's first
  // character names the account; the two-byte buffer holds that character and its terminator.
  // Records of other accounts are skipped.
  TABLEHANDLE h = 0;
  RECORDHANDLE r = 0;
  ASSERT_EQ(PXTblOpen(table, &h, 0, 1), PXSUCCESS) << table;
  ASSERT_EQ(PXRecBufOpen(h, &r), PXSUCCESS);
  for (PXCODE rc = PXRecFirst(h); rc == PXSUCCESS; rc = PXRecNext(h)) {
    ASSERT_EQ(PXRecGet(h, r), PXSUCCESS);
    char first[2] = {};
    PXGetAlpha(r, 1, sizeof first, first);
    if (first[0] == account) visit(r);
  }
  PXTblClose(h);
}

// Every field of every record of the account in the five tables, as text.
std::string dump(const fs::path& folder, char account) {
  // The engine stays open for the whole dump. Each table gives its name, then one line per record
  // with every field followed by '|'. Money goes through %.17g so two doubles differing in any bit
  // print differently, which lets two registers be compared as plain strings.
  EngineOn engine(folder);
  std::string text;
  for (const TableLayout* layout : {&AccountLayout, &ChecksLayout, &SplitsLayout, &CategoryLayout, &PayeesLayout}) {
    text += std::string(layout->name) + "\n";
    eachRecordOf(layout->name, account, [&](RECORDHANDLE r) {
      for (size_t i = 0; i < layout->fields.size(); ++i) {
        // Field handles count from 1, so field i of the layout is handle i + 1.
        const auto field = static_cast<FIELDHANDLE>(i + 1);
        char value[300] = {};
        std::int16_t s = 0;
        double d = 0;
        PXDATE date = 0;
        switch (layout->fields[i].kind) {
          case FieldKind::Char:
          case FieldKind::Text: PXGetAlpha(r, field, sizeof value, value); break;
          // The comma operator reads the field and then formats it, all in the one case.
          case FieldKind::Short: PXGetShort(r, field, &s), std::snprintf(value, sizeof value, "%d", s); break;
          case FieldKind::Money: PXGetDoub(r, field, &d), std::snprintf(value, sizeof value, "%.17g", d); break;
          case FieldKind::Date: PXGetDate(r, field, &date), std::snprintf(value, sizeof value, "%d", date); break;
        }
        text += std::string(value) + "|";
      }
      text += "\n";
    });
  }
  return text;
}

// Each test gets its own temporary directory, so registers written by one test are never seen by
// another.
class Generated : public ::testing::Test {
 protected:
  TempDir temp;
  fs::path folder = temp / "register";
};

// Reads back every Checks record of account '0', then checks the other four tables against what
// those checks imply.
TEST_F(Generated, KeepsTheRulesOfARegister) {
  const vgen::Report report = generate(folder, '0', 1000, 7);
  ASSERT_EQ(report.outcome, vgen::Outcome::Written) << report.text;
  EngineOn engine(folder);

  struct ItemSeen {
    std::int64_t cents;
    char category;
  };
  std::map<std::int16_t, ItemSeen> items;
  std::map<std::string, std::int64_t> paid;
  std::int64_t balance = 0;
  // Holds the next free number in each of the three ranges, starting at each range's first number
  // (100, 4000, 6000). A seen number raises it to one past that number: a highest check of 250
  // leaves 251. The account's counters must match these at the end.
  std::int16_t next[3] = {100, 4000, 6000};
  int checks = 0, online = 0, credits = 0, cleared = 0, voided = 0, tax = 0, split = 0, kindTexts = 0;
  eachRecordOf("Checks", '0', [&](RECORDHANDLE r) {
    GetCheckData(r);
    // Below 4000 is a check, 4000 to 5999 an online payment, and 6000 and up any other kind.
    const int range = check_number < 4000 ? 0 : check_number < 6000 ? 1 : 2;
    EXPECT_GE(check_number, 100);
    next[range] = static_cast<std::int16_t>(std::max<int>(next[range], check_number + 1));
    checks += range == 0;
    online += range == 1;
    // Only checks and online payments name payees; the rest carry kind texts.
    if (range == 2) {
      EXPECT_EQ(check_payee[0], '.') << check_number;
    }
    EXPECT_GT(check_amount, 0);
    const std::string date = check_date;
    EXPECT_TRUE(date.ends_with("/88") || date.ends_with("/89") || date.ends_with("/90") || date.ends_with("/91") ||
                date.ends_with("/92"))
        << check_number << " " << date;
    // The flags are summed, counting the items that carry each one.
    credits += check_credit;
    cleared += check_cleared;
    voided += check_voided;
    tax += check_tax;
    split += check_category == vgen::kSplitMarker;
    kindTexts += check_payee[0] == '.';
    // A voided item moves neither the balance nor its payee's total. A credit adds and anything
    // else subtracts, so a 50.00 credit and a 20.00 check leave 3000 cents.
    if (check_voided == 0) {
      balance += check_credit ? cents(check_amount) : -cents(check_amount);
      if (check_payee[0] != '.') paid[check_payee] += cents(check_amount);
    } else if (check_payee[0] != '.') {
      // A payee whose only items are voided still needs a Payees row with a total of 0.
      // try_emplace leaves an existing total unchanged.
      paid.try_emplace(check_payee, 0);
    }
    // A repeated number would overwrite its entry, so the size check below also shows that the
    // 1000 numbers are distinct.
    items[check_number] = ItemSeen{cents(check_amount), check_category};
  });
  EXPECT_EQ(items.size(), 1000u);

  // Each kind of item is there, none is everything.
  for (const auto& [what, count] : std::map<std::string, int>{{"checks", checks},
                                                                {"online", online},
                                                                {"credits", credits},
                                                                {"cleared", cleared},
                                                                {"voided", voided},
                                                                {"tax", tax},
                                                                {"split", split},
                                                                {"kind texts", kindTexts}}) {
    EXPECT_GT(count, 0) << what;
    EXPECT_LT(count, 1000) << what;
  }

  std::set<char> categories;
  eachRecordOf("Category", '0', [&](RECORDHANDLE r) {
    GetCategoryData(r);
    categories.insert(category);
  });
  for (char letter : std::string("ADJSW")) EXPECT_TRUE(categories.contains(letter)) << letter;

  // Shares are summed per item number in cents. A split item's shares must add up to exactly its
  // amount, while an unsplit item has no shares and a category that exists.
  std::map<std::int16_t, std::int64_t> shares;
  eachRecordOf("Splits", '0', [&](RECORDHANDLE r) {
    GetSplitData(r);
    EXPECT_TRUE(categories.contains(split_category)) << split_number;
    EXPECT_GT(split_amount, 0);
    shares[split_number] += cents(split_amount);
  });
  for (const auto& [number, item] : items) {
    if (item.category == vgen::kSplitMarker) {
      EXPECT_EQ(shares[number], item.cents) << "shares of item " << number;
    } else {
      EXPECT_FALSE(shares.contains(number)) << "shares of unsplit item " << number;
      EXPECT_TRUE(categories.contains(item.category)) << number;
    }
  }

  std::map<std::string, std::int64_t> payees;
  eachRecordOf("Payees", '0', [&](RECORDHANDLE r) {
    GetPayeeData(r);
    payees[payee_name] = cents(payee_balance);
  });
  // The maps must match entirely: a payee missing from either side, or a total off by one cent,
  // fails.
  EXPECT_EQ(payees, paid);

  // Stays not found unless the account has a record in Account, so a missing record fails here
  // instead of comparing leftover values.
  PXCODE found = PXERR_RECNOTFOUND;
  eachRecordOf("Account", '0', [&](RECORDHANDLE r) {
    GetAccountData(r);
    found = PXSUCCESS;
  });
  ASSERT_EQ(found, PXSUCCESS);
  EXPECT_EQ(cents(account_balance), balance);
  // The account's three counters must be the next free numbers worked out above.
  EXPECT_EQ(account_last_check, next[0]);
  EXPECT_EQ(account_last_OLB, next[1]);
  EXPECT_EQ(account_next_record, next[2]);
}

// The same seed in two folders must give identical dumps and another seed a different one, so the
// register depends on the seed and not on the folder.
TEST_F(Generated, OneSeedGivesOneRegister) {
  ASSERT_EQ(generate(folder, '0', 1000, 3).outcome, vgen::Outcome::Written);
  ASSERT_EQ(generate(temp / "again", '0', 1000, 3).outcome, vgen::Outcome::Written);
  ASSERT_EQ(generate(temp / "other", '0', 1000, 4).outcome, vgen::Outcome::Written);
  const std::string first = dump(folder, '0');
  EXPECT_EQ(first, dump(temp / "again", '0'));
  EXPECT_NE(first, dump(temp / "other", '0'));
}

// The largest registers fit the number ranges: checks and online payments
// (to payees, or ".Cash" and ".Misc") below 6000, the other kinds from 6000,
// every number once, and counters that still fit their 16 bits.
TEST(GeneratedPlan, LargestRegistersFitTheirRanges) {
  // Three seeds at the largest size allowed.
  for (std::uint64_t seed : {1, 2, 3}) {
    const vgen::Plan plan = vgen::MakePlan('0', vgen::kMaxItems, seed);
    ASSERT_EQ(plan.items.size(), static_cast<size_t>(vgen::kMaxItems));
    std::set<std::int16_t> numbers;
    for (const vgen::Item& item : plan.items) {
      // ".Cash" and ".Misc" begin with a dot like the kind texts, but they are numbered like
      // payments, below 6000.
      const bool toPayee = item.payee[0] != '.' || item.payee == ".Cash" || item.payee == ".Misc";
      EXPECT_GE(item.number, toPayee ? 100 : 6000) << item.payee;
      EXPECT_LT(item.number, toPayee ? 6000 : 32767) << item.payee;
      numbers.insert(item.number);
    }
    // A set drops duplicates, so equal sizes mean every number is used once.
    EXPECT_EQ(numbers.size(), plan.items.size()) << seed;
    // Each counter may reach the start of the next range but not pass it. nextRecord must stay
    // within a 16-bit signed value.
    EXPECT_LE(plan.nextCheck, 4000);
    EXPECT_LE(plan.nextOnline, 6000);
    EXPECT_LE(plan.nextRecord, 32767);
  }
}

// Two accounts share one folder. A refused run must name the count already there ("300 items") and
// leave account '0' as it was. The forced run must then match a fresh register from the same seed,
// so nothing of the old 300 items survives. Account '1' stays untouched throughout.
TEST_F(Generated, RefusesAnAccountWithARegisterUnlessForced) {
  ASSERT_EQ(generate(folder, '0', 300, 1).outcome, vgen::Outcome::Written);
  ASSERT_EQ(generate(folder, '1', 200, 5).outcome, vgen::Outcome::Written);
  const std::string account0 = dump(folder, '0');
  const std::string account1 = dump(folder, '1');

  const vgen::Report refused = generate(folder, '0', 400, 2);
  EXPECT_EQ(refused.outcome, vgen::Outcome::Refused);
  EXPECT_NE(refused.text.find("300 items"), std::string::npos) << refused.text;
  EXPECT_EQ(dump(folder, '0'), account0);

  ASSERT_EQ(generate(folder, '0', 400, 2, true).outcome, vgen::Outcome::Written);
  ASSERT_EQ(generate(temp / "fresh", '0', 400, 2).outcome, vgen::Outcome::Written);
  EXPECT_EQ(dump(folder, '0'), dump(temp / "fresh", '0'));
  EXPECT_EQ(dump(folder, '1'), account1);
}

TEST_F(Generated, ListingFloorReadsOneAccountAndWritesTheSizeAsked) {
  ASSERT_EQ(generate(folder, '0', 1000, 1).outcome, vgen::Outcome::Written);
  ASSERT_EQ(generate(folder, '1', 50, 1).outcome, vgen::Outcome::Written);
  const fs::path listing = temp / "Temp";
  px::ListingFloor floor(folder, listing);
  // Each run asks for 137 bytes per row plus 137 more; for example, 50 rows ask 137 * 51 = 6987
  // bytes. Account '2' has no register, so it gets 0 rows and 137 bytes. The file size matches on
  // every run even as runs shrink from 1000 rows to 50, which shows the listing is rewritten, not
  // appended.
  for (const auto& [account, rows, bytes] : {std::tuple{'0', 1000, 137 * 1001}, {'1', 50, 137 * 51}, {'2', 0, 137}}) {
    const px::FloorWork work = floor.run(account, static_cast<size_t>(bytes));
    EXPECT_EQ(work.rowsRead, rows) << account;
    EXPECT_EQ(work.bytesWritten, bytes) << account;
    EXPECT_EQ(fs::file_size(listing), static_cast<std::uintmax_t>(bytes)) << account;
  }
  // A folder with no register reports -1 rows read rather than 0.
  EXPECT_EQ(px::ListingFloor(temp / "nowhere", listing).run('0', 10).rowsRead, -1);
}

TEST(GenArguments, ReadsOptionsAndRefusesWhatIsWrong) {
  // Each row is one command line plus either the options it must give or a piece of the error it
  // must produce. The defaults are account '0', 1000 items, seed 1 and no force.
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    const char* errorPart;  // when !ok
    char account = '0';
    int items = 1000;
    std::uint64_t seed = 1;
    bool force = false;
  };
  // Items run from 1 to 32000 inclusive. 0 and 32001 are refused, and "12x" is refused though it
  // starts with digits.
  const Row rows[] = {
      {"folder alone takes the defaults", {"reg"}, true, ""},
      {"every option",
       {"--account", "B", "--items", "32000", "--seed", "99", "--force", "reg"},
       true,
       "",
       'B',
       32000,
       99,
       true},
      {"options after the folder", {"reg", "--items", "1"}, true, "", '0', 1},
      {"no folder", {"--items", "5"}, false, "no folder"},
      {"two folders", {"a", "b"}, false, "unexpected \"b\""},
      {"unknown option", {"--size", "5", "reg"}, false, "unexpected \"--size\""},
      {"value missing", {"reg", "--items"}, false, "--items needs a value"},
      {"no items", {"--items", "0", "reg"}, false, "1 to 32000"},
      {"too many items", {"--items", "32001", "reg"}, false, "1 to 32000"},
      {"items not a number", {"--items", "12x", "reg"}, false, "1 to 32000"},
      {"negative seed", {"--seed", "-1", "reg"}, false, "seed"},
      {"account of two characters", {"--account", "01", "reg"}, false, "one character"},
      {"blank account", {"--account", " ", "reg"}, false, "one character"},
  };
  for (const Row& row : rows) {
    vgen::Options options;
    std::string error;
    const bool ok = vgen::ParseArguments(row.args, &options, &error);
    ASSERT_EQ(ok, row.ok) << row.name << ": " << error;
    if (!ok) {
      // The error is matched by substring, so rows name only the telling part of the message.
      EXPECT_NE(error.find(row.errorPart), std::string::npos) << row.name << ": " << error;
      continue;
    }
    EXPECT_EQ(options.account, row.account) << row.name;
    EXPECT_EQ(options.items, row.items) << row.name;
    EXPECT_EQ(options.seed, row.seed) << row.name;
    EXPECT_EQ(options.force, row.force) << row.name;
    // Every accepted row names the folder "reg".
    EXPECT_EQ(options.folder, "reg") << row.name;
  }
}

}  // namespace
