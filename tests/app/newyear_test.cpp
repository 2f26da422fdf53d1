// The new-year rollover where a scenario cannot reach: registers that no
// window of the program makes (voided items, splits that belong to no item,
// items left under an id whose account is gone), a disk that fails during
// the rollover, and the program killed while it rolls over. The program
// runs whole on the model; each step of a run is the next input it waits
// for.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/px/faults.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using Step = std::function<void()>;
using testing_support::TempDir;

class Steps : public ui::headless::QuietBackend {
 public:
  std::deque<Step> steps;
  std::vector<std::string> boxes;

  void waitForInput() override {
    if (!steps.empty()) {
      const Step step = std::move(steps.front());
      steps.pop_front();
      step();
      if (ui::QueueEmpty()) ui::PostMessage(ui::MainWindow(), ui::WM_USER + 77, 0, 0);
      return;
    }
    if (++closing_ > 20) {
      ui::PostQuitMessage(1);
      return;
    }
    // A dialog still open is cancelled, then the program ends.
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (window == ui::MainWindow()) continue;
      ui::UserClick(ui::GetDlgItem(window, IDC_CANCEL));
      return;
    }
    ui::UserClose(ui::MainWindow());
  }

  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }

 private:
  int closing_ = 0;
};

// Runs the program once in the working folder with these steps as its input.
// 0, or 1 when the steps did not all run.
int runProgram(Steps& backend, std::deque<Step> steps) {
  ui::ResetModel();
  backend.steps = std::move(steps);
  backend.boxes.clear();
  ui::SetBackend(&backend);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  const bool allRan = backend.steps.empty();
  ui::SetBackend(nullptr);
  ui::ResetModel();
  return code == 0 && allRan ? 0 : 1;
}

ui::HWND control(int id) { return ui::GetDlgItem(ui::GetActiveWindow(), id); }
void type(int id, const std::string& text) { ui::UserType(control(id), text); }
void click(int id) { ui::UserClick(control(id)); }
std::string text(int id) { return ui::WindowText(control(id)); }
std::string activeCaption() { return ui::WindowText(ui::GetActiveWindow()); }

// Records written through a cursor of the test's own, never through the
// program's record variables.
class Table {
 public:
  explicit Table(const char* name) {
    EXPECT_EQ(PXTblOpen(name, &table_, 0, 1), PXSUCCESS) << name;
    PXRecBufOpen(table_, &record_);
  }
  ~Table() { PXTblClose(table_); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  Table& put(const char* field, const std::string& value) {
    PXPutAlpha(record_, handle(field), value.c_str());
    return *this;
  }
  Table& put(const char* field, int value) {
    PXPutShort(record_, handle(field), static_cast<std::int16_t>(value));
    return *this;
  }
  Table& put(const char* field, double value) {
    PXPutDoub(record_, handle(field), value);
    return *this;
  }
  void insert() { EXPECT_EQ(PXRecInsert(table_, record_), PXSUCCESS); }

  TABLEHANDLE table() const { return table_; }
  RECORDHANDLE record() const { return record_; }

 private:
  FIELDHANDLE handle(const char* field) const {
    FIELDHANDLE f = 0;
    PXFldHandle(table_, field, &f);
    return f;
  }
  TABLEHANDLE table_ = 0;
  RECORDHANDLE record_ = 0;
};

// An item whose payee text names its account and number as made, so that
// it can be told apart after renumbering.
void addItem(Table& items, char account, int number, int cleared, int voided = 0, char category = 'W') {
  PXDATE date = BLANKDATE;
  PXDateEncode(12, 1, 1992, &date);
  items.put("check_account", std::string(1, account))
      .put("check_number", number)
      .put("check_payee", std::string("item ") + account + std::to_string(number))
      .put("check_amount", number / 100.0)
      .put("check_memo", "")
      .put("check_category", std::string(1, category))
      .put("check_tax", 0)
      .put("check_cleared", cleared)
      .put("check_credit", 0)
      .put("check_voided", voided);
  PXPutDate(items.record(), 4, date);
  items.insert();
}

void addSplit(Table& splits, char account, int number, char category, double amount) {
  splits.put("split_account", std::string(1, account))
      .put("split_number", number)
      .put("split_category", std::string(1, category))
      .put("split_amount", amount);
  splits.insert();
}

// Every record of a table in key order, one line each, every field shown.
std::vector<std::string> dump(const TableLayout& layout) {
  Table table(layout.name);
  std::vector<std::string> lines;
  for (PXCODE rc = PXRecFirst(table.table()); rc == PXSUCCESS; rc = PXRecNext(table.table())) {
    if (PXRecGet(table.table(), table.record()) != PXSUCCESS) break;
    std::string line;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const auto field = static_cast<FIELDHANDLE>(i + 1);
      char value[64] = {};
      switch (layout.fields[i].kind) {
        case FieldKind::Char:
        case FieldKind::Text:
          PXGetAlpha(table.record(), field, sizeof value, value);
          break;
        case FieldKind::Short: {
          std::int16_t n = 0;
          PXGetShort(table.record(), field, &n);
          std::snprintf(value, sizeof value, "%d", n);
          break;
        }
        case FieldKind::Money: {
          double amount = 0;
          PXGetDoub(table.record(), field, &amount);
          std::snprintf(value, sizeof value, "%.2f", amount);
          break;
        }
        case FieldKind::Date: {
          PXDATE date = BLANKDATE;
          PXGetDate(table.record(), field, &date);
          std::snprintf(value, sizeof value, "%d", static_cast<int>(date));
          break;
        }
      }
      line += (i == 0 ? "" : "|") + std::string(value);
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> wholeRegister() {
  std::vector<std::string> all;
  for (const TableLayout* layout : {&AccountLayout, &ChecksLayout, &SplitsLayout}) {
    for (std::string& line : dump(*layout)) all.push_back(std::string(layout->name) + " " + line);
  }
  return all;
}

// Items as "account number payee cleared voided", splits as "account number
// category amount".
std::vector<std::string> items() {
  std::vector<std::string> lines;
  for (const std::string& row : dump(ChecksLayout)) {
    std::vector<std::string> f;
    std::size_t from = 0;
    for (std::size_t bar = row.find('|'); ; bar = row.find('|', from)) {
      f.push_back(row.substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    lines.push_back(f[0] + " " + f[1] + " " + f[2] + " c" + f[8] + " v" + f[10]);
  }
  return lines;
}

std::vector<std::string> splits() {
  std::vector<std::string> lines;
  for (std::string row : dump(SplitsLayout)) {
    for (char& c : row) c = c == '|' ? ' ' : c;
    lines.push_back(row);
  }
  return lines;
}

void openNewYear() { ui::UserCommand(ui::MainWindow(), IDM_NEW_YEAR); }
void rollOverTo(const char* id) {
  type(IDC_NEW_YEAR_ACCOUNT, id);
  click(IDC_OK);
}

class NewYear : public ::testing::Test {
 protected:
  // The first start makes the tables.
  void SetUp() override { ASSERT_EQ(runProgram(backend, {}), 0); }

  int run(std::deque<Step> steps) { return runProgram(backend, std::move(steps)); }

  TempDir dir;
  Steps backend;
};

// Every item is copied with its splits; cleared ones leave with theirs;
// open ones take the numbers from the start of their range, voided or not,
// with their splits; splits of no item stay; other accounts are untouched.
TEST_F(NewYear, ItemsAndTheirSplitsGoWhereTheirRangeAndClearedFlagSay) {
  ASSERT_EQ(run({
                [] {
                  Table it("Checks");
                  Table sp("Splits");
                  addItem(it, '/', 6005, 0);
                  addItem(it, '0', 100, 1, 0, '\x01');
                  addSplit(sp, '0', 100, 'A', 0.60);
                  addSplit(sp, '0', 100, 'W', 0.40);
                  addItem(it, '0', 105, 0, 0, '\x01');
                  addSplit(sp, '0', 105, 'A', 0.55);
                  addSplit(sp, '0', 105, 'W', 0.50);
                  addItem(it, '0', 4001, 1);
                  addItem(it, '0', 4002, 0, 1);
                  addItem(it, '0', 6000, 0);
                  addItem(it, '0', 6002, 1, 0, '\x01');
                  addSplit(sp, '0', 6002, 'D', 20.00);
                  addSplit(sp, '0', 6002, 'J', 40.02);
                  addSplit(sp, '0', 6003, 'X', 7.00);  // no item has 6003
                  addItem(it, '0', 6005, 0, 0, '\x01');
                  addSplit(sp, '0', 6005, 'D', 30.00);
                  addSplit(sp, '0', 6005, 'S', 30.05);
                  addItem(it, '0', 6009, 0, 1);
                  addItem(it, '5', 6001, 0);
                  addSplit(sp, '5', 6001, 'W', 60.01);
                  openNewYear();
                },
                [] { rollOverTo("1"); },
                [] {
                  EXPECT_EQ(activeCaption(), "Vantory - Checking Account");
                  EXPECT_EQ(items(), (std::vector<std::string>{
                                         "/ 6005 item /6005 c0 v0",
                                         "0 105 item 0105 c0 v0",
                                         "0 4000 item 04002 c0 v1",
                                         "0 6000 item 06000 c0 v0",
                                         "0 6001 item 06005 c0 v0",
                                         "0 6002 item 06009 c0 v1",
                                         "1 100 item 0100 c1 v0",
                                         "1 105 item 0105 c0 v0",
                                         "1 4001 item 04001 c1 v0",
                                         "1 4002 item 04002 c0 v1",
                                         "1 6000 item 06000 c0 v0",
                                         "1 6002 item 06002 c1 v0",
                                         "1 6005 item 06005 c0 v0",
                                         "1 6009 item 06009 c0 v1",
                                         "5 6001 item 56001 c0 v0",
                                     }));
                  EXPECT_EQ(splits(), (std::vector<std::string>{
                                          "0 105 A 0.55",
                                          "0 105 W 0.50",
                                          "0 6001 D 30.00",
                                          "0 6001 S 30.05",
                                          "0 6003 X 7.00",
                                          "1 100 A 0.60",
                                          "1 100 W 0.40",
                                          "1 105 A 0.55",
                                          "1 105 W 0.50",
                                          "1 6002 D 20.00",
                                          "1 6002 J 40.02",
                                          "1 6005 D 30.00",
                                          "1 6005 S 30.05",
                                          "5 6001 W 60.01",
                                      }));
                  EXPECT_EQ(NextRecord, 6003);
                  EXPECT_EQ(LastOLB, 4001);
                  EXPECT_EQ(LastCheck, 100);
                },
            }),
            0);
  EXPECT_EQ(backend.boxes, std::vector<std::string>{});
}

// What would make the rollover take splits over, or collide with records
// already on file, or give a number past 32767, refuses it: nothing is
// stored, the values in memory stay, the dialog waits with the reason.
TEST_F(NewYear, ARolloverThatCannotBeDoneWhollyChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Table& items, Table& splits)> make;
    const char* message;
  };
  const Case cases[] = {
      {"splits of no item hold the new number",
       [](Table& it, Table& sp) {
         addItem(it, '0', 6001, 1);
         addItem(it, '0', 6004, 0);
         addSplit(sp, '0', 6000, 'X', 1.00);
       },
       "Item 6004 cannot become 6000: splits of no item hold it"},
      {"items are left under the new id",
       [](Table& it, Table&) {
         addItem(it, '0', 6001, 0);
         addItem(it, '1', 101, 0);
       },
       "Items of account 1 are on file,try again"},
      {"splits are left under the new id",
       [](Table& it, Table& sp) {
         addItem(it, '0', 6001, 0);
         addSplit(sp, '1', 101, 'W', 1.00);
       },
       "Items of account 1 are on file,try again"},
      {"every number from 6000 is held by an open item",
       [](Table& it, Table&) {
         PXUnitBegin();
         for (int number = 6000; number <= 32767; ++number) addItem(it, '0', number, 0);
         PXUnitCommit();
       },
       "Open items would be numbered past 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir caseDir;
    std::vector<std::string> before;
    ASSERT_EQ(run({
                  [&] {
                    {
                      Table it("Checks");
                      Table sp("Splits");
                      c.make(it, sp);
                    }
                    before = wholeRegister();
                    openNewYear();
                  },
                  [] { rollOverTo("1"); },
                  [&] {
                    EXPECT_EQ(activeCaption(), "New Year");
                    EXPECT_EQ(text(IDC_MESSAGE_LINE), c.message);
                    EXPECT_EQ(wholeRegister(), before);
                    EXPECT_EQ(NextRecord, 6000);
                    EXPECT_EQ(LastOLB, 4000);
                    click(IDC_CANCEL);
                  },
              }),
              0);
    EXPECT_EQ(backend.boxes, std::vector<std::string>{});
  }
}

// A disk that fails at any one write of the rollover: one box says so, the
// register and the values in memory are as before, the dialog stays; once
// the disk works the same OK rolls over.
TEST_F(NewYear, ADiskFaultAtAnyWriteLeavesTheRegisterAsItWas) {
  px::makeFaultFileSystemDefault();
  struct RealDisk {
    ~RealDisk() {
      px::disarmFaults();
      px::makeRealFileSystemDefault();
    }
  } realDiskAfter;

  std::vector<std::string> before;
  std::deque<Step> steps{[&] {
    {
      Table it("Checks");
      Table sp("Splits");
      addItem(it, '0', 101, 1, 0, '\x01');
      addSplit(sp, '0', 101, 'W', 1.01);
      addItem(it, '0', 4003, 0);
      addItem(it, '0', 6001, 1);
      addItem(it, '0', 6007, 0, 0, '\x01');
      addSplit(sp, '0', 6007, 'D', 60.07);
    }
    before = wholeRegister();
    openNewYear();
  }};
  int failures = 0;
  bool done = false;
  for (int writes = 0; writes < 200; ++writes) {
    steps.emplace_back([writes] {
      type(IDC_NEW_YEAR_ACCOUNT, "1");
      px::armFaults(writes);
      click(IDC_OK);
    });
    steps.emplace_back([&, writes] {
      px::disarmFaults();
      if (activeCaption() != "New Year") {
        done = true;
        backend.steps.clear();
        return;
      }
      SCOPED_TRACE(writes);
      ++failures;
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].rfind("Paradox Error: ", 0), 0u) << backend.boxes[0];
      backend.boxes.clear();
      EXPECT_EQ(wholeRegister(), before);
      EXPECT_EQ(NextRecord, 6000);
      EXPECT_EQ(LastOLB, 4000);
    });
  }
  EXPECT_EQ(run(std::move(steps)), 0);
  EXPECT_GT(failures, 0) << "the faults never reached the rollover";
  ASSERT_TRUE(done);
  EXPECT_EQ(backend.boxes, std::vector<std::string>{});
  ASSERT_EQ(run({[] {
              EXPECT_EQ(items(), (std::vector<std::string>{"0 4000 item 04003 c0 v0", "0 6000 item 06007 c0 v0",
                                                           "1 101 item 0101 c1 v0", "1 4003 item 04003 c0 v0",
                                                           "1 6001 item 06001 c1 v0", "1 6007 item 06007 c0 v0"}));
              EXPECT_EQ(splits(), (std::vector<std::string>{"0 6000 D 60.07", "1 101 W 1.01", "1 6007 D 60.07"}));
            }}),
            0);
}

// ---------------------------------------------------------------------------
// The program killed during a rollover of a few thousand items.

// A register of 2,100 items of the working account in all three ranges,
// about half of them cleared and one in ten split, and items of another
// account beside them.
constexpr int kItemsPerRange = 700;

void makeLargeRegister() {
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  InitializeAccount();
  InitializeMaster("Checks");
  InitializeSplits();
  InitializeCategory();
  InitializePayee();
  {
    Table it("Checks");
    Table sp("Splits");
    PXUnitBegin();
    std::mt19937 random(1992);
    for (int first : {100, 4000, 6000}) {
      for (int number = first; number < first + kItemsPerRange; ++number) {
        const bool split = number % 10 == 3;
        addItem(it, '0', number, static_cast<int>(random() % 2), 0, split ? '\x01' : 'W');
        if (split) {
          addSplit(sp, '0', number, 'A', 1.00);
          addSplit(sp, '0', number, 'W', number / 100.0 - 1.00);
        }
      }
    }
    for (int number = 6000; number < 6050; ++number) addItem(it, '5', number, 0);
    ASSERT_EQ(PXUnitCommit(), PXSUCCESS);
  }
  PXExit();
}

void copyRegister(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vantory.db", 0) == 0) fs::copy_file(entry.path(), to / name);
  }
}

// The register of the working folder, read by an engine of the test's own.
std::vector<std::string> storedRegister() {
  if (PXWinInit("Vantory", 2) != PXSUCCESS) return {"engine did not start"};
  std::vector<std::string> all = wholeRegister();
  PXExit();
  return all;
}

// The program in a child process: it starts on the register in the working
// folder and rolls over to account 1. Before OK it says so through the pipe
// and arms the disk to end it at the given write (none when negative).
pid_t rollOverInChild(int writesBeforeExit, int readyPipe) {
  return testing_support::spawn([=] {
    Steps backend;
    px::makeFaultFileSystemDefault();
    const int code = runProgram(backend, {
                                             [] { openNewYear(); },
                                             [=] {
                                               type(IDC_NEW_YEAR_ACCOUNT, "1");
                                               const char ready = 1;
                                               if (::write(readyPipe, &ready, 1) != 1) ::_exit(3);
                                               if (writesBeforeExit >= 0) px::armExit(writesBeforeExit);
                                               click(IDC_OK);
                                             },
                                             [] {
                                               if (activeCaption() == "New Year") ::_exit(4);
                                             },
                                         });
    return code == 0 && backend.boxes.empty() ? 0 : 5;
  });
}

TEST(NewYearKilled, AKillAtAnyMomentLeavesTheRolloverWhollyDoneOrNotDoneAtAll) {
  TempDir original;
  makeLargeRegister();
  const std::vector<std::string> before = storedRegister();
  ASSERT_GT(before.size(), 3u * kItemsPerRange);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  struct Pipe {
    int* ends;
    ~Pipe() {
      ::close(ends[0]);
      ::close(ends[1]);
    }
  } closeAfter{ready};
  auto waitReady = [&] {
    char byte = 0;
    return ::read(ready[0], &byte, 1) == 1;
  };

  // The rollover done whole, and how long it takes.
  std::vector<std::string> after;
  std::chrono::microseconds duration{};
  {
    TempDir round;
    copyRegister(original.path(), round.path());
    const pid_t child = rollOverInChild(-1, ready[1]);
    ASSERT_TRUE(waitReady());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(testing_support::waitFor(child), 0);
    duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    after = storedRegister();
  }
  ASSERT_NE(after, before);
  ASSERT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& l) { return l.rfind("Checks 1|", 0) == 0; }),
            3 * kItemsPerRange);

  // Ended at a write: early in the commit, then ever later, until one run
  // gets through.
  std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
  int undone = 0;
  bool completed = false;
  for (int low = 2; !completed && low < (1 << 20); low *= 4) {
    const int writes = low + static_cast<int>(random() % static_cast<unsigned>(3 * low));
    SCOPED_TRACE("ended at write " + std::to_string(writes));
    TempDir round;
    copyRegister(original.path(), round.path());
    const pid_t child = rollOverInChild(writes, ready[1]);
    ASSERT_TRUE(waitReady());
    const int status = testing_support::waitFor(child);
    ASSERT_TRUE(status == 0 || status == px::kExitedByFault) << status;
    completed = status == 0;
    const std::vector<std::string> found = storedRegister();
    if (completed) {
      EXPECT_EQ(found, after);
    } else {
      // An end after the commit, as the program shuts down, finds it done.
      EXPECT_TRUE(found == before || found == after) << "neither the register before nor after the rollover";
      undone += found == before ? 1 : 0;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(undone, 0) << "no end came before the rollover was stored";

  // Killed by the signal at random moments of the rollover.
  for (int round = 0; round < 3; ++round) {
    const auto delay = std::chrono::microseconds(random() % static_cast<unsigned>(duration.count() + 1));
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " microseconds");
    TempDir folder;
    copyRegister(original.path(), folder.path());
    const pid_t child = rollOverInChild(-1, ready[1]);
    ASSERT_TRUE(waitReady());
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    const int status = testing_support::waitFor(child);
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status;
    const std::vector<std::string> found = storedRegister();
    EXPECT_TRUE(found == before || found == after) << "neither the register before nor after the rollover";
  }
}

}  // namespace
