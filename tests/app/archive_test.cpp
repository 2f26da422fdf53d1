// Archive and restore where a scenario cannot reach: what a second archive
// keeps of the first, a disk that fails at any write, archives that are
// damaged or not this program's, and the program killed at any moment of
// either operation.
#include "app/yearend/archive.h"
#include "app/yearend/restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/px/faults.h"
#include "platform/px/rawsql.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr char kSplitMarker = '\x01';

// Fills the check record variables with a plain item of the account.
void fillItem(char account, int number, double amount = 0) {
  check_account = account;
  check_number = static_cast<std::int16_t>(number);
  std::snprintf(check_payee, sizeof check_payee, "Payee %d", number % 7);
  std::snprintf(check_date, sizeof check_date, "12/01/92");
  check_amount = amount > 0 ? amount : 1 + number % 50 / 4.0;
  std::snprintf(check_memo, sizeof check_memo, "Memo %d", number);
  check_category = 'W';
  check_tax = 0;
  check_cleared = number % 3 == 0 ? 1 : 0;
  check_credit = number >= 6000 ? 1 : 0;
  check_voided = 0;
}

// Items number first to first + count - 1 of the account, every tenth a
// split over two categories, stored in one unit of work.
void addItems(char account, int first, int count) {
  ASSERT_EQ(PXUnitBegin(), PXSUCCESS);
  for (int number = first; number < first + count; ++number) {
    fillItem(account, number);
    const bool split = number % 10 == 0;
    if (split) check_category = kSplitMarker;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS) << number;
    if (!split) continue;
    for (char category : {'W', 'A'}) {
      split_account = account;
      split_number = static_cast<std::int16_t>(number);
      split_category = category;
      split_amount = check_amount / 2;
      PutSplitData(rSplit);
      ASSERT_EQ(PXRecInsert(hSplit, rSplit), PXSUCCESS);
    }
  }
  ASSERT_EQ(PXUnitCommit(), PXSUCCESS);
}

// The five tables of a register made afresh in the current folder.
void makeTables() {
  InitializeAccount();
  InitializeMaster("Checks");
  InitializeSplits();
  InitializeCategory();
  InitializePayee();
}

// The five tables of the register in the current folder, open as start-up
// leaves them, with account 0 working.
bool openTables() {
  const std::pair<const char*, std::pair<TABLEHANDLE*, RECORDHANDLE*>> tables[] = {
      {"Account", {&hAccount, &rAccount}}, {"Checks", {&hCheck, &rCheck}},   {"Splits", {&hSplit, &rSplit}},
      {"Category", {&hCategory, &rCategory}}, {"Payees", {&hPayee, &rPayee}},
  };
  for (const auto& [name, handles] : tables) {
    if (PXTblOpen(name, handles.first, 0, 1) != PXSUCCESS) return false;
    if (PXRecBufOpen(*handles.first, handles.second) != PXSUCCESS) return false;
  }
  currentAccount = '0';
  return true;
}

// A table's records of the account, read on a cursor of its own; -1 when the
// table cannot be opened.
int count(const std::string& table, char account) {
  TABLEHANDLE handle = 0;
  RECORDHANDLE record = 0;
  if (PXTblOpen(table.c_str(), &handle, 0, 1) != PXSUCCESS) return -1;
  PXRecBufOpen(handle, &record);
  int n = 0;
  for (PXCODE rc = PXRecFirst(handle); rc == PXSUCCESS; rc = PXRecNext(handle)) {
    char id[2] = {};
    PXRecGet(handle, record);
    PXGetAlpha(record, 1, sizeof id, id);
    if (id[0] == account) ++n;
  }
  PXTblClose(handle);
  return n;
}

int rows(const std::string& table) {
  TABLEHANDLE handle = 0;
  std::int32_t n = -1;
  if (PXTblOpen(table.c_str(), &handle, 0, 1) != PXSUCCESS) return -1;
  PXTblNRecs(handle, &n);
  PXTblClose(handle);
  return n;
}

// The stored archive mark of the account.
char mark(char account) {
  const char key[2] = {account, '\0'};
  PXPutAlpha(rAccount, 1, key);
  if (PXSrchKey(hAccount, rAccount, 1, SEARCHFIRST) != PXSUCCESS) return '?';
  PXRecGet(hAccount, rAccount);
  GetAccountData(rAccount);
  return account_archive;
}

// The memo of the register's item, or "(none)".
std::string memo(char account, int number) {
  const char key[2] = {account, '\0'};
  PXPutAlpha(rCheck, 1, key);
  PXPutShort(rCheck, 2, static_cast<std::int16_t>(number));
  if (PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST) != PXSUCCESS) return "(none)";
  PXRecGet(hCheck, rCheck);
  GetCheckData(rCheck);
  return check_memo;
}

std::vector<std::string> boxes() {
  std::vector<std::string> shown;
  for (const ui::MessageBoxCall& box : ui::RecordedMessageBoxes()) shown.push_back(box.caption + ": " + box.text);
  return shown;
}

const char* const kPrompt = "Insert floppy disk: Insert floppy disk in drive B:";

// A fresh register in a folder of its own with account 0 working; message
// boxes are recorded and answered OK.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetModel();
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    makeTables();
    ui::ClearRecordedMessageBoxes();
    currentAccount = '0';
  }
  void TearDown() override {
    PXExit();
    ui::ResetModel();
    ui::ClearRecordedMessageBoxes();
  }

  TempDir dir;
};

TEST_F(ArchiveTest, ASecondArchiveToTheDiskLeavesTheFirstInABackupBesideIt) {
  addItems('0', 100, 4);
  addItems('1', 100, 3);
  Archive(0, 'B', true);
  currentAccount = '1';
  Archive(0, 'B', true);
  EXPECT_EQ(boxes(), (std::vector<std::string>{kPrompt, kPrompt}));
  EXPECT_EQ(count("B:Checks", '1'), 3);
  EXPECT_EQ(count("B:Checks", '0'), 0);
  PXExit();

  // The backup, named by the clock, is a register of its own holding the first archive.
  std::vector<fs::path> backups;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "floppy-b")) {
    if (entry.path().filename().string().rfind("vantory-backup-", 0) == 0) backups.push_back(entry.path());
  }
  ASSERT_EQ(backups.size(), 1u);
  const fs::path backup = backups[0];
  fs::create_directory(dir / "kept");
  fs::copy_file(backup, dir / "kept" / "vantory.db");
  fs::current_path(dir / "kept");
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  EXPECT_EQ(count("Checks", '0'), 4);
  EXPECT_EQ(count("Checks", '1'), 0);
  EXPECT_EQ(count("Splits", '0'), 2);
  fs::current_path(dir.path());
}

// The register's state around an archive of account 0 with its items removed
// from a register that also holds account 1's, onto a disk that holds an
// archive of account 1: the archive is done, or it is not and the disk holds
// either archive whole.
struct ArchiveState {
  int register0, register1, splits, floppy0, floppy1;
  char mark0;

  static ArchiveState read() {
    return {count("Checks", '0'), count("Checks", '1'), rows("Splits"),
            count("B:Checks", '0'), count("B:Checks", '1'), mark('0')};
  }
  bool done(int items0, int items1) const {
    return register0 == 0 && mark0 == 'A' && floppy0 == items0 && floppy1 == 0 && register1 == items1;
  }
  bool undone(int items0, int items1) const {
    const bool diskWhole = (floppy0 == 0 && floppy1 == items1) || (floppy0 == items0 && floppy1 == 0);
    return register0 == items0 && mark0 == '\0' && register1 == items1 && diskWhole;
  }
  std::string text() const {
    return "register " + std::to_string(register0) + "+" + std::to_string(register1) + ", splits " +
           std::to_string(splits) + ", disk " + std::to_string(floppy0) + "+" + std::to_string(floppy1) + ", mark '" +
           std::string(1, mark0) + "'";
  }
};

// The archive or the restore after a disk that fails at any one write: the
// failure is shown, and the register loses nothing and gains nothing of
// half an operation. Once the disk works the operation goes through.
TEST_F(ArchiveTest, ADiskFaultAtAnyWriteLeavesTheArchiveOrTheRestoreWholeOrNotDone) {
  TearDown();
  px::makeFaultFileSystemDefault();
  struct RealDisk {
    ~RealDisk() {
      px::disarmFaults();
      px::makeRealFileSystemDefault();
    }
  } realDiskAfter;
  SetUp();
  addItems('0', 100, 12);
  addItems('1', 6000, 3);
  currentAccount = '1';
  Archive(0, 'B', false);
  currentAccount = '0';
  const int splits = rows("Splits");
  ASSERT_EQ(count("B:Checks", '1'), 3);

  int failures = 0;
  bool archived = false;
  for (int writes = 0; writes < 2000 && !archived; ++writes) {
    SCOPED_TRACE("archive failing after " + std::to_string(writes) + " writes");
    ui::ClearRecordedMessageBoxes();
    px::armFaults(writes);
    Archive(0, 'B', true);
    px::disarmFaults();
    const ArchiveState state = ArchiveState::read();
    EXPECT_EQ(state.splits, splits);
    archived = boxes().size() == 1;
    if (archived) {
      EXPECT_TRUE(state.done(12, 3)) << state.text();
    } else {
      ++failures;
      EXPECT_TRUE(state.undone(12, 3)) << state.text();
    }
  }
  EXPECT_GT(failures, 0) << "the faults never reached the archive";
  ASSERT_TRUE(archived);

  failures = 0;
  bool restored = false;
  for (int writes = 0; writes < 2000 && !restored; ++writes) {
    SCOPED_TRACE("restore failing after " + std::to_string(writes) + " writes");
    ui::ClearRecordedMessageBoxes();
    px::armFaults(writes);
    Restore(0, 'B');
    px::disarmFaults();
    const int back = count("Checks", '0');
    restored = boxes().size() == 1;
    EXPECT_EQ(back, restored ? 12 : 0);
    EXPECT_EQ(rows("Splits"), splits);
    if (!restored) ++failures;
  }
  EXPECT_GT(failures, 0) << "the faults never reached the restore";
  EXPECT_TRUE(restored);
  EXPECT_EQ(mark('0'), 'A');
}

// Ways an archive on the disk can be spoilt. The register holds item 0/100;
// the disk's register table is made with the register's layout and key and
// items 0/100 (another memo) and 0/101, then spoilt by the case.
struct Spoilt {
  const char* name;
  void (*spoil)(const fs::path& disk);
  const char* message;  // nullptr: the archive is sound and restored
};

// The disk's register table made anew with these fields and key, holding
// 0/100 and 0/101 with one field of the second changed by change.
void makeArchive(const std::vector<FieldLayout>& fields, int keyFields, void (*change)(RECORDHANDLE)) {
  PXTblDelete("B:Checks");
  std::vector<const char*> names;
  std::vector<const char*> types;
  for (const FieldLayout& f : fields) {
    names.push_back(f.name);
    types.push_back(f.type);
  }
  ASSERT_EQ(PXTblCreate("B:Checks", static_cast<int>(fields.size()), names.data(), types.data()), PXSUCCESS);
  std::vector<FIELDHANDLE> keys;
  for (int i = 1; i <= keyFields; ++i) keys.push_back(static_cast<FIELDHANDLE>(i));
  if (keyFields > 0) {
    ASSERT_EQ(PXKeyAdd("B:Checks", keyFields, keys.data(), 0), PXSUCCESS);
  }
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  ASSERT_EQ(PXTblOpen("B:Checks", &table, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
  for (int number : {100, 101}) {
    fillItem('0', number, 12.50);
    std::snprintf(check_memo, sizeof check_memo, "From the disk");
    PutCheckData(record);
    if (number == 101 && change != nullptr) change(record);
    ASSERT_EQ(PXRecInsert(table, record), PXSUCCESS);
  }
  PXTblClose(table);
}

std::vector<FieldLayout> checksFields() { return {ChecksLayout.fields.begin(), ChecksLayout.fields.end()}; }

void sound(const fs::path&) { makeArchive(checksFields(), 2, nullptr); }

template <FIELDHANDLE Field, int Value>
void shortOf(RECORDHANDLE record) {
  PXPutShort(record, Field, static_cast<std::int16_t>(Value));
}

template <int Cents>
void amountOf(RECORDHANDLE record) {
  PXPutDoub(record, 5, Cents / 100.0);
}

const Spoilt kSpoilt[] = {
    {"a sound archive", sound, nullptr},
    {"garbage over the disk's database",
     [](const fs::path& disk) {
       sound(disk);
       testing_support::writeFile(disk / "vantory.db", std::string(8192, '\x5A'));
     },
     "The disk in drive B: cannot be used."},
    {"another program's database",
     [](const fs::path& disk) {
       fs::create_directories(disk);
       ASSERT_EQ(px::runSql(disk / "vantory.db", "CREATE TABLE Checks(check_account, check_number)"), "");
     },
     "The disk in drive B: cannot be used.\nThe data file belongs to another program"},
    {"a register table with a field fewer",
     [](const fs::path&) {
       std::vector<FieldLayout> fields = checksFields();
       fields.pop_back();
       makeArchive(fields, 2, nullptr);
     },
     "its register table has no field check_voided in its place"},
    {"a register table with two fields swapped",
     [](const fs::path&) {
       std::vector<FieldLayout> fields = checksFields();
       std::swap(fields[7], fields[8]);
       makeArchive(fields, 2, nullptr);
     },
     "its register table has no field check_tax in its place"},
    {"a register table with a wider memo",
     [](const fs::path&) {
       std::vector<FieldLayout> fields = checksFields();
       fields[5].type = "A40";
       makeArchive(fields, 2, nullptr);
     },
     "its register table's fields are not of the register's types"},
    {"an amount of 0", [](const fs::path&) { makeArchive(checksFields(), 2, amountOf<0>); },
     "item 101 of account 0 has no amount above 0 in whole cents"},
    {"a negative amount", [](const fs::path&) { makeArchive(checksFields(), 2, amountOf<-500>); },
     "item 101 of account 0 has no amount above 0 in whole cents"},
    {"a fraction of a cent",
     [](const fs::path&) { makeArchive(checksFields(), 2, [](RECORDHANDLE r) { PXPutDoub(r, 5, 1.005); }); },
     "item 101 of account 0 has no amount above 0 in whole cents"},
    {"a blank date", [](const fs::path&) { makeArchive(checksFields(), 2, [](RECORDHANDLE r) { PXPutBlank(r, 4); }); },
     "item 101 of account 0 has no date of the 1900s"},
    {"a date of 2005",
     [](const fs::path&) {
       makeArchive(checksFields(), 2, [](RECORDHANDLE r) {
         PXDATE date = 0;
         PXDateEncode(1, 5, 2005, &date);
         PXPutDate(r, 4, date);
       });
     },
     "item 101 of account 0 has no date of the 1900s"},
    {"a cleared flag of 2", [](const fs::path&) { makeArchive(checksFields(), 2, shortOf<9, 2>); },
     "item 101 of account 0 has a flag that is neither 0 nor 1"},
    {"a negative number", [](const fs::path&) { makeArchive(checksFields(), 2, shortOf<2, -4>); },
     "item -4 of account 0 has a number below 0"},
    {"one key twice, in a table without a key",
     [](const fs::path&) { makeArchive(checksFields(), 0, shortOf<2, 100>); },
     "item 100 of account 0 is there twice or out of order"},
};

TEST_F(ArchiveTest, ADamagedOrForeignArchiveIsRefusedAndChangesNothing) {
  for (const Spoilt& c : kSpoilt) {
    SCOPED_TRACE(c.name);
    PXTblDelete("B:Checks");
    fs::remove_all(dir / "floppy-b");
    PXTblDelete("Checks");
    InitializeMaster("Checks");
    fillItem('0', 100);
    std::snprintf(check_memo, sizeof check_memo, "In the register");
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
    c.spoil(dir / "floppy-b");
    ui::ClearRecordedMessageBoxes();

    Restore(0, 'B');
    EXPECT_EQ(memo('0', 100), "In the register") << "an item the register has is never replaced";
    if (c.message == nullptr) {
      EXPECT_EQ(boxes(), std::vector<std::string>{kPrompt});
      EXPECT_EQ(memo('0', 101), "From the disk");
      continue;
    }
    EXPECT_EQ(memo('0', 101), "(none)");
    EXPECT_EQ(rows("Checks"), 1);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], kPrompt);
    EXPECT_NE(shown[1].find(c.message), std::string::npos) << shown[1];
    EXPECT_EQ(shown[1].rfind("Error: ", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find("Nothing was restored."), std::string::npos) << shown[1];
  }
}

// ---------------------------------------------------------------------------
// The program killed at any moment.

constexpr int kItems = 2000;    // account 0's, to be archived
constexpr int kOthers = 40;     // account 1's, already archived on the disk

// Runs the operation in a child on the register in folder, ended at once at
// its writes-th write as a kill would end it. The child's exit status: 0
// when it completed showing only the prompt.
int runKilled(const fs::path& folder, int writes, bool restore) {
  return testing_support::waitFor(testing_support::spawn([&] {
    fs::current_path(folder);
    px::makeFaultFileSystemDefault();
    if (PXWinInit("Vantory", 2) != PXSUCCESS || !openTables()) return 1;
    ui::ClearRecordedMessageBoxes();
    px::armExit(writes);
    if (restore) {
      Restore(0, 'B');
    } else {
      Archive(0, 'B', true);
    }
    px::disarmFaults();
    PXExit();
    return ui::RecordedMessageBoxes().size() == 1 ? 0 : 2;
  }));
}

// One kill: the operation on a copy of base, ended at its writes-th write;
// check then looks at the copy, told whether the operation completed.
template <typename Check>
void killOnce(const fs::path& base, const fs::path& folder, int writes, bool restore, Check check, bool* completed) {
  SCOPED_TRACE(std::string(restore ? "restore" : "archive") + " killed at write " + std::to_string(writes));
  fs::copy(base, folder, fs::copy_options::recursive);
  const int status = runKilled(folder, writes, restore);
  ASSERT_TRUE(status == 0 || status == px::kExitedByFault) << "the child ended with " << status;
  *completed = status == 0;
  fs::current_path(folder);
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  ASSERT_TRUE(openTables());
  check(*completed);
  PXExit();
  fs::current_path(base.parent_path());
  fs::remove_all(folder);
}

// Kills the operation at 0, 1, 2, 4 ... writes until it completes, then at a
// few random writes below that.
template <typename Check>
void killEverywhere(const fs::path& base, bool restore, Check check) {
  const fs::path folder = base.parent_path() / "trial";
  bool completed = false;
  int writes = 0;
  for (;; writes = writes == 0 ? 1 : writes * 2) {
    killOnce(base, folder, writes, restore, check, &completed);
    if (::testing::Test::HasFatalFailure() || completed) break;
  }
  std::mt19937 random(1992);
  std::uniform_int_distribution<int> below(1, std::max(1, writes - 1));
  for (int i = 0; i < 4 && !::testing::Test::HasFatalFailure(); ++i) {
    killOnce(base, folder, below(random), restore, check, &completed);
  }
}

TEST(ArchiveKilled, AKillAtAnyMomentLeavesTheArchiveOrTheRestoreWholeOrNotDone) {
  TempDir dir;
  const fs::path base = dir / "base";
  const fs::path archived = dir / "archived";
  fs::create_directory(base);
  fs::current_path(base);
  ui::ResetModel();
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  makeTables();
  addItems('0', 100, kItems);
  addItems('1', 6000, kOthers);
  currentAccount = '1';
  Archive(0, 'B', false);
  const int splits = rows("Splits");
  PXExit();
  // The same register once the archive of account 0 is done: the restore's start.
  fs::copy(base, archived, fs::copy_options::recursive);
  fs::current_path(archived);
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  ASSERT_TRUE(openTables());
  Archive(0, 'B', true);
  ASSERT_EQ(count("Checks", '0'), 0);
  PXExit();

  killEverywhere(base, false, [&](bool completed) {
    const ArchiveState state = ArchiveState::read();
    EXPECT_EQ(state.splits, splits);
    EXPECT_TRUE(state.done(kItems, kOthers) || (!completed && state.undone(kItems, kOthers))) << state.text();
  });
  killEverywhere(archived, true, [&](bool completed) {
    const int back = count("Checks", '0');
    EXPECT_TRUE(back == kItems || (!completed && back == 0)) << back << " items back";
    EXPECT_EQ(count("Checks", '1'), kOthers);
    EXPECT_EQ(count("B:Checks", '0'), kItems);
    EXPECT_EQ(rows("Splits"), splits);
    EXPECT_EQ(mark('0'), 'A');
  });
  fs::current_path(dir.path());
  ui::ResetModel();
}

}  // namespace
