// The payee balance rebuild where a scenario cannot reach: items no window
// of the program makes (voided, credits to a real payee, no payee text),
// payees whose amounts paid are wrong, the progress texts before the main
// window draws over them, and a disk that fails during the rebuild.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/pdox.h"
#include "app/yearend/rebuild.h"
#include "platform/px/faults.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

using Step = std::function<void()>;

// Supplies the program's input. Each wait for input runs the next queued step. If the step left
// nothing queued, a user message is posted to the main window so the loop has a message to get and
// comes back for the next step. When the steps run out, the main window is closed as a user would
// close it.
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
    ui::UserClose(ui::MainWindow());
  }

  // Always answers OK, so a box never stops the program; the texts are kept for checking.
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }
};

// Records written and read through a cursor of the test's own.
class Table {
 public:
  // Opens its own cursor and record buffer on the named table, apart from the program's. A table
  // that fails to open is a test failure that names the table.
  explicit Table(const char* name) {
    EXPECT_EQ(PXTblOpen(name, &table_, 0, 1), PXSUCCESS) << name;
    PXRecBufOpen(table_, &record_);
  }
  // Copying is deleted, so each opened table is closed exactly once.
  ~Table() { PXTblClose(table_); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The overload is chosen by the value's type: text goes in as alpha, int as a 16-bit short, and
  // double as a double. Each one returns the table so calls can be chained.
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

  // "account name amount description address" of every payee, in key order.
  std::vector<std::string> payees() {
    std::vector<std::string> lines;
    for (PXCODE rc = PXRecFirst(table_); rc == PXSUCCESS; rc = PXRecNext(table_)) {
      if (PXRecGet(table_, record_) != PXSUCCESS) break;
      char account[2] = {}, name[26] = {}, description[26] = {}, address[26] = {};
      double paid = 0;
      PXGetAlpha(record_, handle("payee_account"), sizeof account, account);
      PXGetAlpha(record_, handle("payee_name"), sizeof name, name);
      PXGetAlpha(record_, handle("payee_description"), sizeof description, description);
      PXGetAlpha(record_, handle("payee_address"), sizeof address, address);
      PXGetDoub(record_, handle("payee_balance"), &paid);
      char line[128];
      std::snprintf(line, sizeof line, "%s %s %.2f %s %s", account, name, paid, description, address);
      lines.emplace_back(line);
    }
    return lines;
  }

 private:
  // An unknown field name leaves the handle 0.
  FIELDHANDLE handle(const char* field) const {
    FIELDHANDLE f = 0;
    PXFldHandle(table_, field, &f);
    return f;
  }
  TABLEHANDLE table_ = 0;
  RECORDHANDLE record_ = 0;
};

// The defaults let most items give only account, number, payee and amount.
struct Item {
  char account;
  int number;
  const char* payee;
  double amount;
  int voided = 0;
  int credit = 0;
  int cleared = 0;
};

// All items share one open table and one record buffer; each item sets the same eight fields
// before its insert.
void addItems(const std::vector<Item>& items) {
  Table checks("Checks");
  for (const Item& item : items) {
    checks.put("check_account", std::string(1, item.account))
        .put("check_number", item.number)
        .put("check_payee", item.payee)
        .put("check_amount", item.amount)
        .put("check_category", "W")
        .put("check_cleared", item.cleared)
        .put("check_credit", item.credit)
        .put("check_voided", item.voided)
        .insert();
  }
}

// The description is never set. The temporary table is closed at the end of the statement, so the
// payee is on file before the next call.
void addPayee(char account, const char* name, double paid, const char* address = "") {
  Table("Payees")
      .put("payee_account", std::string(1, account))
      .put("payee_name", name)
      .put("payee_address", address)
      .put("payee_balance", paid)
      .insert();
}

std::vector<std::string> payees() { return Table("Payees").payees(); }

// The texts drawn on the main window's client area, as "x,y text".
std::vector<std::string> drawnTexts() {
  std::vector<std::string> texts;
  for (const ui::DrawOp& op : ui::FindWindow(ui::MainWindow())->surface) {
    if (op.kind != ui::DrawOp::Kind::Text) continue;
    texts.push_back(std::to_string(op.rect.left) + "," + std::to_string(op.rect.top) + " " + op.text);
  }
  return texts;
}

// The three progress lines are drawn one below another. The last appears only when the rebuild
// finished, which the disk test relies on.
const std::vector<std::string> kAllProgress = {"10,10 Zeroing balances...", "10,30 Rebuilding balances...",
                                               "10,50 Payee balances sucessfully recalculated..."};

class Rebuild : public ::testing::Test {
 protected:
  // Each call starts the whole program afresh on a reset model, with the given steps as its input.
  // WINMAIN must return 0, and every step must have been taken before the program ended.
  void run(std::deque<Step> steps) {
    ui::ResetModel();
    backend.steps = std::move(steps);
    backend.boxes.clear();
    ui::SetBackend(&backend);
    RegisterResources();
    EXPECT_EQ(WINMAIN(1, 0, "", ui::SW_SHOWNORMAL), 0);
    EXPECT_TRUE(backend.steps.empty()) << "the program ended before its input did";
    ui::SetBackend(nullptr);
    ui::ResetModel();
  }

  // The first start makes the tables.
  void SetUp() override { run({}); }

  testing_support::TempDir dir;
  Steps backend;
};

TEST_F(Rebuild, EachPayeeIsPaidWhatTheItemsThatNameItAddUpTo) {
  run({[] {
    addPayee('0', "Acme Hardware", 999.99, "1 Main St");
    addPayee('0', "Bolt Electric", 5.00);
    addPayee('0', "Idle", 12.00);
    addPayee('5', "Acme Hardware", 77.77);
    addItems({
        {'0', 101, "Acme Hardware", 10.00, 0, 0, 1},  // cleared
        {'0', 102, "Acme Hardware", 15.50},
        {'0', 103, "Bolt Electric", 20.00, 1},  // voided
        {'0', 104, "Crane Co", 7.25},           // not on file
        {'0', 105, "Crane Co", 2.75},
        {'0', 4000, "Dime Store", 4.00, 0, 1},  // a credit to a payee
        {'0', 6000, ".Cash", 5.00},
        {'0', 6001, ".Deposit-ATM", 100.00, 0, 1},
        {'0', 6002, "", 3.00},  // names no payee
        {'5', 101, "Bolt Electric", 50.00},
        {'5', 102, "Elm Street Bakery", 8.00},
    });
    // The rebuild runs inside a step, with the main window up, so its progress texts land on that
    // window's surface.
    RebuildPayees();
    const std::vector<std::string> texts = drawnTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), kAllProgress);
    EXPECT_EQ(payees(), (std::vector<std::string>{
                            "0 Acme Hardware 25.50  1 Main St",
                            "0 Bolt Electric 0.00  ",
                            "0 Crane Co 10.00  ",
                            "0 Dime Store 4.00  ",
                            "0 Idle 0.00  ",
                            "5 Acme Hardware 77.77  ",
                        }));
  }});
  EXPECT_EQ(backend.boxes, std::vector<std::string>{});
}

// A disk that fails at any one write: one box says so, no amount paid has
// changed and no payee was made; once the disk works the rebuild is done.
TEST_F(Rebuild, ADiskFaultAtAnyWriteLeavesEveryAmountAsItWas) {
  // From here on, table files go through the fault-injecting file system. RealDisk's destructor
  // disarms faults and restores the real one even when an assertion returns early.
  px::makeFaultFileSystemDefault();
  struct RealDisk {
    ~RealDisk() {
      px::disarmFaults();
      px::makeRealFileSystemDefault();
    }
  } realDiskAfter;

  // The amounts as they were before any rebuild. Every failed pass must leave exactly these two
  // lines, so Crane Co must not have been made.
  const std::vector<std::string> wrong = {"0 Acme Hardware 999.99  ", "0 Bolt Electric 5.00  "};
  int failures = 0;
  bool done = false;
  run({[&] {
    addPayee('0', "Acme Hardware", 999.99);
    addPayee('0', "Bolt Electric", 5.00);
    addItems({{'0', 101, "Acme Hardware", 10.00}, {'0', 102, "Crane Co", 7.25}});
    // Each pass arms the fault one write later than the pass before. The first pass that shows no
    // box has finished the rebuild and ends the loop; 200 bounds the number of passes.
    for (int writes = 0; writes < 200 && !done; ++writes) {
      SCOPED_TRACE(writes);
      backend.boxes.clear();
      px::armFaults(writes);
      RebuildPayees();
      px::disarmFaults();
      if (backend.boxes.empty()) {
        done = true;
        break;
      }
      ++failures;
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].rfind("Paradox Error: ", 0), 0u) << backend.boxes[0];
      EXPECT_EQ(payees(), wrong);
      // A failed pass must not draw the success line.
      EXPECT_NE(drawnTexts().back(), kAllProgress.back());
    }
    EXPECT_EQ(payees(), (std::vector<std::string>{"0 Acme Hardware 10.00  ", "0 Bolt Electric 0.00  ",
                                                  "0 Crane Co 7.25  "}));
  }});
  // At least one pass failed, so the faults did land within the rebuild.
  EXPECT_GT(failures, 0) << "the faults never reached the rebuild";
  EXPECT_TRUE(done);
}

}  // namespace
