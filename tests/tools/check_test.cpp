// vantory-check on registers made for it: one the postings made, the same
// with one rule broken at a time by another program's hands, registers it
// cannot read, and registers in use or left by a crash. Whatever it finds,
// the folder stays as it was, byte for byte.
#include "tools/vantory-check/check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"
#include "platform/px/dates.h"
#include "platform/px/rawsql.h"
#include "platform/px/status.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Every file of a folder (not of its subfolders) with its contents.
using Files = std::map<std::string, std::string>;

// Lists only regular files directly in the folder, keyed by name, with their bytes. Comparing maps
// taken before and after a run shows any file added, removed or changed, the -wal journal beside
// vantory.db included.
Files filesOf(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = testing_support::readFile(entry.path());
  }
  return files;
}

// The result of one in-process run of the check: its status (-1 until set) and all it wrote to
// each stream.
struct Result {
  int status = -1;
  std::string out;
  std::string err;

  // Each finding line up to its colon: "broken [amount] account 0 item 100".
  std::vector<std::string> heads() const {
    // Lines with neither prefix, such as the summary, are skipped; a head without a colon keeps
    // the whole line, because substr with npos takes everything.
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("broken [") || line.starts_with("note [")) found.push_back(line.substr(0, line.find(':')));
    }
    return found;
  }
  // The last line.
  std::string summary() const {
    // A trailing newline adds no empty last line, since getline fails at the end of the stream.
    std::string last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) last = line;
    return last;
  }
};

// Calls vcheck::Run directly with string streams, so status and both outputs come back without
// starting a process.
Result check(const fs::path& folder) {
  std::ostringstream out;
  std::ostringstream err;
  Result result;
  result.status = vcheck::Run(folder, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Gives the engine's stored day number as text for SQL that writes check_date directly; a failed
// encoding fails the test and returns 0.
std::string dayNumber(int month, int day, int year) {
  std::int32_t date = 0;
  EXPECT_EQ(px::dateEncode(month, day, year, &date), px::Status::Ok);
  return std::to_string(date);
}

// Posts an item in the working account 0 as the entry windows do.
void post(std::int16_t number, const char* payee, double amount, char category, bool credit,
          std::vector<PendingSplit> splits = {}) {
  // Fills the check globals as an entry window would, then hands PostItem a Posting: a debit
  // counts as a check and lowers the balance by the amount, a credit raises it. Every item is
  // dated 12/01/92 with an empty memo.
  check_number = number;
  std::snprintf(check_payee, sizeof check_payee, "%s", payee);
  std::snprintf(check_date, sizeof check_date, "12/01/92");
  check_amount = amount;
  check_memo[0] = '\0';
  // '\x01' marks an item carried by its splits; the category argument is then ignored.
  check_category = splits.empty() ? category : '\x01';
  check_tax = check_cleared = check_voided = 0;
  check_credit = credit ? 1 : 0;
  Posting posting;
  posting.counter = credit ? ItemCounter::Other : ItemCounter::Check;
  posting.balanceChange = credit ? amount : -amount;
  // Payees starting with '.' are not counted, and addPayee is true only for check 100 to Grocer,
  // that payee's first posting.
  posting.countPayee = payee[0] != '.';
  posting.addPayee = posting.countPayee && std::string(payee) == "Grocer" && number == 100;
  posting.splits = splits;
  // ASSERT returns only from post; the number shows which posting failed.
  ASSERT_EQ(PostItem(posting), PXSUCCESS) << number;
}

// A register the program's postings made in the test's folder: account 0
// with check 100 to Grocer (30.00, W), check 101 to Grocer split into W
// 10.00 and A 2.50, and deposit 6000 of 100.00 (D). Balance 57.50, Grocer
// paid 42.50. The engine is closed again, so no journal is left.
class RegisterCheck : public ::testing::Test {
 protected:
  // PXWinInit comes before the Initialize calls, and the working-account globals are set before
  // the first post. The postings then bring the balance to -30.00 - 12.50 + 100.00 = 57.50 and
  // Grocer's paid total to 42.50, the figures the balance and paid notes compare against.
  void SetUp() override {
    ui::ResetModel();
    ui::ClearRecordedMessageBoxes();
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    Balance = 0;
    NextRecord = 6000;
    LastCheck = 100;
    LastOLB = 4000;
    post(100, "Grocer", 30.00, 'W', false);
    post(101, "Grocer", 12.50, 'W', false, {{'W', 10.00}, {'A', 2.50}});
    post(6000, ".Deposit-ATM", 100.00, 'D', true);
    // A message box from any posting fails the setup even when PostItem succeeded.
    EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
    // The check then meets a closed register; tests that need it open reopen the engine
    // themselves.
    PXExit();
  }
  void TearDown() override { ui::ResetModel(); }

  // A copy of the register in a folder of its own, changed by sql.
  fs::path brokenCopy(const std::string& name, const std::string& sql) {
    // Each case gets its own copy in a named subfolder, so no change reaches another case or the
    // original; runSql's answer must be empty.
    const fs::path folder = dir_ / name;
    fs::create_directory(folder);
    fs::copy_file(dir_ / "vantory.db", folder / "vantory.db");
    EXPECT_EQ(px::runSql(folder / "vantory.db", sql), "") << name;
    return folder;
  }

  // An item written with the engine by a program that has the register
  // open, with a cleared flag no window gives: a fault the check must see.
  static void insertFlawedItem() {
    // The caller must already have opened the engine. The item is inserted without PostItem, so no
    // balance follows it: a 5.00 debit leaves the items at 52.50 against the stored 57.50, which
    // brings the balance note alongside the flag finding.
    ASSERT_EQ(PXTblOpen("Checks", &hCheck, 0, 1), PXSUCCESS);
    ASSERT_EQ(PXRecBufOpen(hCheck, &rCheck), PXSUCCESS);
    check_account = '0';
    check_number = 102;
    std::snprintf(check_payee, sizeof check_payee, ".Misc");
    std::snprintf(check_date, sizeof check_date, "12/02/92");
    check_amount = 5;
    check_category = 'W';
    check_tax = check_credit = check_voided = 0;
    check_cleared = 2;
    ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  // Built before SetUp, it makes its folder the working directory, so the register and any journal
  // are created there and removed after the test.
  testing_support::TempDir dir_;
};

TEST_F(RegisterCheck, ARegisterThePostingsMadeKeepsEveryRuleAndStaysAsItWas) {
  const Files before = filesOf(dir_.path());
  const Result result = check(dir_.path());
  EXPECT_EQ(result.status, vcheck::kAllHold) << result.out << result.err;
  // The path is printed canonical, so the expectation resolves the temporary folder the same way.
  EXPECT_EQ(result.out, fs::canonical(dir_.path()).string() + ": every rule holds\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesOf(dir_.path()), before);
}

TEST_F(RegisterCheck, EachBrokenRuleIsReportedWithItsRuleAndNotesDoNotFail) {
  struct Case {
    const char* name;
    std::string sql;
    int status;
    std::vector<std::string> heads;
    std::string detail;  // a text the findings must hold
  };
  const std::string item100 = "broken [amount] account 0 item 100";
  // Any broken head means status 1; notes alone mean 0. From the setup's 57.50: moving deposit
  // 6000 to account 7 leaves account 0's items at -42.50, and voiding check 100 makes them 87.50
  // while Grocer's paid total falls to 12.50.
  const Case cases[] = {
      {"amount 0", "UPDATE Checks SET check_amount=0 WHERE check_number=100", 1, {item100}, "0.00 is not above 0"},
      {"amount below 0", "UPDATE Checks SET check_amount=-5 WHERE check_number=100", 1, {item100},
       "-5.00 is not above 0"},
      // SQLite stores a NaN as a blank.
      {"amount NaN", "UPDATE Checks SET check_amount=9e999-9e999 WHERE check_number=100", 1, {item100},
       "the amount is not a number"},
      {"amount infinite", "UPDATE Checks SET check_amount=9e999 WHERE check_number=100", 1, {item100},
       "the amount is infinite"},
      {"share 0", "UPDATE Splits SET split_amount=0 WHERE split_number=101 AND split_category='A'", 1,
       {"broken [amount] account 0 item 101 split A"}, "the share 0.00 is not above 0"},
      {"date after 1999", "UPDATE Checks SET check_date=" + dayNumber(1, 5, 2003) + " WHERE check_number=100", 1,
       {"broken [date] account 0 item 100"}, "the date 01/05/2003 is not in 1900 to 1999"},
      {"date before 1900", "UPDATE Checks SET check_date=" + dayNumber(12, 31, 1899) + " WHERE check_number=100",
       1, {"broken [date] account 0 item 100"}, "12/31/1899"},
      {"no date", "UPDATE Checks SET check_date=NULL WHERE check_number=100", 1,
       {"broken [date] account 0 item 100"}, "it has no date"},
      {"item number 0", "UPDATE Checks SET check_number=0 WHERE check_number=6000", 1,
       {"broken [number] account 0 item 0"}, "the item number 0 is not in 1 to 32767"},
      {"cleared flag 2", "UPDATE Checks SET check_cleared=2 WHERE check_number=100", 1,
       {"broken [flag] account 0 item 100"}, "the cleared flag is 2, not 0 or 1"},
      {"blank credit flag", "UPDATE Checks SET check_credit=NULL WHERE check_number=6000", 1,
       {"broken [flag] account 0 item 6000"}, "the credit flag is (blank)"},
      {"control character for a category", "UPDATE Checks SET check_category=char(2) WHERE check_number=100", 1,
       {"broken [category] account 0 item 100"}, "the category \\x02 is neither"},
      {"blank category letter", "UPDATE Category SET category=' ' WHERE category='W'", 1,
       {"broken [category] account 0 category (space)"}, ""},
      {"memo longer than its field",
       "UPDATE Checks SET check_memo=substr(hex(zeroblob(20)),1,31) WHERE check_number=100", 1,
       {"broken [text] table Checks record 0/100"}, "check_memo holds 31 characters, more than its 30"},
      {"splits a cent short", "UPDATE Splits SET split_amount=2.49 WHERE split_number=101 AND split_category='A'", 1,
       {"broken [split-sum] account 0 item 101"}, "its splits add up to 12.49, its amount is 12.50"},
      {"split item without splits", "DELETE FROM Splits", 1, {"broken [split-sum] account 0 item 101"},
       "a split item without splits"},
      {"split without its item", "INSERT INTO Splits VALUES('0',555,'W',3)", 1,
       {"broken [orphan-split] account 0 item 555 split W"}, ""},
      {"split of an item that is not split", "INSERT INTO Splits VALUES('0',100,'A',1)", 1,
       {"broken [stray-split] account 0 item 100 split A"}, ""},
      {"item of a deleted account", "UPDATE Checks SET check_account='7' WHERE check_number=6000", 0,
       {"note [account] account 7 item 6000", "note [balance] account 0"}, "leaves its items"},
      {"no default account", "UPDATE Account SET account_default='5'", 1,
       {"broken [default-account] table Account", "note [account] account 0 item 100",
        "note [account] account 0 item 101", "note [account] account 0 item 6000", "note [balance] account 5"},
       ""},
      {"a table missing", "DROP TABLE Payees; DELETE FROM px_catalog WHERE name='Payees'", 1,
       {"broken [layout] table Payees"}, "is missing"},
      {"a table of another layout",
       "UPDATE px_catalog SET fields=replace(fields,'payee_phone A13','payee_phone A12') WHERE name='Payees'", 1,
       {"broken [layout] table Payees"}, "has field 8 payee_phone A12; the register's layout has payee_phone A13"},
      // Notes only.
      {"balance off by 10.00", "UPDATE Account SET account_balance=account_balance+10", 0,
       {"note [balance] account 0"}, "its balance is 67.50, its items that are not voided come to 57.50"},
      {"amount paid off", "UPDATE Payees SET payee_balance=40", 0, {"note [paid] account 0 payee \"Grocer\""},
       "its amount paid is 40.00, its items that are not voided come to 42.50"},
      {"a voided item counts for neither", "UPDATE Checks SET check_voided=1 WHERE check_number=100", 0,
       {"note [paid] account 0 payee \"Grocer\"", "note [balance] account 0"}, "come to 12.50"},
      // Archived with its items removed: their splits wait for a restore.
      {"archived with delete", "UPDATE Account SET account_archive='A'; DELETE FROM Checks WHERE check_number=101",
       0, {"note [archived-splits] account 0", "note [paid] account 0 payee \"Grocer\"", "note [balance] account 0"},
       "2 splits wait"},
      {"archived and kept", "UPDATE Account SET account_archive='R'; DELETE FROM Checks WHERE check_number=101", 1,
       {"broken [orphan-split] account 0 item 101 split A", "broken [orphan-split] account 0 item 101 split W",
        "note [paid] account 0 payee \"Grocer\"", "note [balance] account 0"},
       ""},
  };
  // Numbers the case folders case1, case2 and so on, one per case.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = brokenCopy("case" + std::to_string(++n), c.sql);
    const Files before = filesOf(folder);
    const Result result = check(folder);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_EQ(result.heads(), c.heads) << result.out;
    EXPECT_NE(result.out.find(c.detail), std::string::npos) << result.out;
    size_t broken = 0;
    // The summary is rebuilt from the heads: "no default account" has 1 broken head and 4 notes,
    // giving "<path>: 1 broken rule, 4 notes".
    for (const std::string& head : c.heads) broken += head.starts_with("broken") ? 1 : 0;
    const size_t notes = c.heads.size() - broken;
    std::string summary = fs::canonical(folder).string() + ": ";
    summary += broken == 0 ? "every rule holds" : std::to_string(broken) + " broken rule" + (broken == 1 ? "" : "s");
    if (notes > 0) summary += ", " + std::to_string(notes) + " note" + (notes == 1 ? "" : "s");
    EXPECT_EQ(result.summary(), summary);
    EXPECT_EQ(filesOf(folder), before);
  }
}

TEST_F(RegisterCheck, ARegisterThatCannotBeReadEndsWithTheReasonAndIsLeftAlone) {
  std::string foreign = testing_support::readFile(dir_ / "vantory.db");
  foreign[68] = 'X';  // the header's application id: another program's database
  struct Case {
    const char* name;
    const char* contents;  // of vantory.db; nullptr: none
    std::string reason;
  };
  // From no file, through an empty file and text that is no database, to a real database with a
  // foreign id; each needs its own reason.
  const Case cases[] = {
      {"no register", nullptr, "there is no register in "},
      {"an empty file", "", "holds no register yet"},
      {"not a database", "not a register at all, and longer than a database header of a hundred bytes......",
       px::message(px::code(px::Status::Corrupt))},
      {"another program's database", foreign.c_str(), px::message(px::code(px::Status::NotOurs))},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    // The foreign copy is found by pointer and written from the std::string itself, because a
    // database file holds zero bytes and std::string(const char*) would stop at the first of them.
    if (c.contents != nullptr) {
      testing_support::writeFile(folder / "vantory.db",
                                 c.contents == foreign.c_str() ? foreign : std::string(c.contents));
    }
    const Files before = filesOf(folder);
    const Result result = check(folder);
    EXPECT_EQ(result.status, vcheck::kCannotOpen);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("vantory-check: ")) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    // Not even an empty vantory.db may be created.
    EXPECT_EQ(filesOf(folder), before);
  }
  // A path that does not exist is refused, and the check must not create it.
  const Result missing = check(dir_ / "no such folder");
  EXPECT_EQ(missing.status, vcheck::kCannotOpen);
  EXPECT_NE(missing.err.find("no such folder is not a folder"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
}

TEST_F(RegisterCheck, AProgramThatHasTheRegisterOpenIsReadAsItStandsAndLeftUndisturbed) {
  // This test holds the register open during the check; the -wal journal then exists, and item 102
  // must be seen through it.
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  insertFlawedItem();
  ASSERT_TRUE(fs::exists(dir_ / "vantory.db-wal"));
  const Files before = filesOf(dir_.path());
  const Result result = check(dir_.path());
  // The cleared flag of 2 is the broken rule; the 5.00 no balance took gives the note.
  EXPECT_EQ(result.status, vcheck::kRulesBroken) << result.out << result.err;
  EXPECT_EQ(result.heads(), (std::vector<std::string>{"broken [flag] account 0 item 102", "note [balance] account 0"}))
      << result.out;
  EXPECT_EQ(filesOf(dir_.path()), before);
  // Closed only after the check, so the register was open throughout the run.
  PXExit();
}

TEST_F(RegisterCheck, AJournalACrashLeftIsReadWithoutBeingReplayedIntoTheFile) {
  // The writer runs in a child process and ends without PXExit, leaving its journal as a crash
  // would; the lambda's 1 or 0 reports whether its assertions held.
  const pid_t writer = testing_support::spawn([] {
    if (PXWinInit("Vantory", 2) != PXSUCCESS) return 1;
    insertFlawedItem();
    return ::testing::Test::HasFailure() ? 1 : 0;  // ends without closing, as a killed program
  });
  ASSERT_EQ(testing_support::waitFor(writer), 0);
  // Without the journal the test would be checking a clean register.
  ASSERT_TRUE(fs::exists(dir_ / "vantory.db-wal"));
  const Files before = filesOf(dir_.path());
  const Result result = check(dir_.path());
  EXPECT_EQ(result.status, vcheck::kRulesBroken) << result.out << result.err;
  EXPECT_EQ(result.heads(), (std::vector<std::string>{"broken [flag] account 0 item 102", "note [balance] account 0"}))
      << result.out;
  // vantory.db must keep its bytes: reading the journal must not fold it into the main file.
  EXPECT_EQ(filesOf(dir_.path()), before);
}

}  // namespace
