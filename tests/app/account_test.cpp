// The account form and the working-account dialog against stored values
// that change behind the form's back: another program state writes the
// account record between the retrieve and the button press, which no
// scenario can do. The program runs whole on the model; each step of a run
// is the next input it waits for.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

using Step = std::function<void()>;

// Plays a script of steps, one per wait for input. When the script runs out, it closes the other
// top-level windows in each round and the main window once they are gone. Every message box is
// recorded and answered with OK.
class Steps : public ui::headless::QuietBackend {
 public:
  std::deque<Step> steps;
  std::vector<std::string> boxes;

  void waitForInput() override {
    if (!steps.empty()) {
      const Step step = std::move(steps.front());
      steps.pop_front();
      step();
      // A step that only looks or writes the table still ends a round.
      if (ui::QueueEmpty()) ui::PostMessage(ui::MainWindow(), ui::WM_USER + 77, 0, 0);
      return;
    }
    // Counts closing rounds, so a program that never ends fails after 20 of them.
    if (++closing_ > 20) {
      ADD_FAILURE() << "the program does not end";
      ui::PostQuitMessage(1);
      return;
    }
    // The windows first, then the program, which ends only without them.
    bool others = false;
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (window == ui::MainWindow()) continue;
      ui::UserClose(window);
      others = true;
    }
    if (!others) ui::UserClose(ui::MainWindow());
  }

  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }

 private:
  int closing_ = 0;
};

// An account record as stored, read and written through a cursor of the
// test's own, never through the program's record variables.
struct Stored {
  bool found = false;
  std::string name;
  std::string version;
  char archive = '\0';
  double balance = 0;
  std::int16_t nextRecord = 0, lastCheck = 0, lastOLB = 0, triggers = 0, categoryOpt = 0;
};

class AccountTable {
 public:
  AccountTable() {
    // One record buffer serves find, read and write alike.
    EXPECT_EQ(PXTblOpen("Account", &table_, 0, 1), PXSUCCESS);
    EXPECT_EQ(PXRecBufOpen(table_, &record_), PXSUCCESS);
  }
  ~AccountTable() { PXTblClose(table_); }
  AccountTable(const AccountTable&) = delete;
  AccountTable& operator=(const AccountTable&) = delete;

  bool find(char id) {
    // The key is one character plus terminator in account_default. A success loads the first match
    // into the buffer.
    const char key[2] = {id, '\0'};
    PXPutAlpha(record_, field("account_default"), key);
    return PXSrchKey(table_, record_, 1, SEARCHFIRST) == PXSUCCESS && PXRecGet(table_, record_) == PXSUCCESS;
  }

  Stored read(char id) {
    Stored s;
    if (!find(id)) return s;
    s.found = true;
    // The buffer holds 20 characters and a terminator. The archive mark is the first character
    // only, so an empty field reads as '\0'.
    char text[21] = {};
    PXGetAlpha(record_, field("account_name"), sizeof text, text);
    s.name = text;
    PXGetAlpha(record_, field("account_version"), sizeof text, text);
    s.version = text;
    PXGetAlpha(record_, field("account_archive"), sizeof text, text);
    s.archive = text[0];
    PXGetDoub(record_, field("account_balance"), &s.balance);
    PXGetShort(record_, field("account_next_record"), &s.nextRecord);
    PXGetShort(record_, field("account_last_check"), &s.lastCheck);
    PXGetShort(record_, field("account_last_OLB"), &s.lastOLB);
    PXGetShort(record_, field("account_triggers"), &s.triggers);
    PXGetShort(record_, field("account_category_opt"), &s.categoryOpt);
    return s;
  }

  // Inserts the account, or rewrites it when it is there.
  void write(char id, const Stored& s) {
    // Finding first makes an existing record current, so the update replaces it. Every field is
    // then put, so no value from another record survives.
    const bool exists = find(id);
    const char key[2] = {id, '\0'};
    // A '\0' mark is written as an empty string.
    const char mark[2] = {s.archive, '\0'};
    PXPutAlpha(record_, field("account_default"), key);
    PXPutAlpha(record_, field("account_name"), s.name.c_str());
    PXPutAlpha(record_, field("account_version"), s.version.c_str());
    PXPutAlpha(record_, field("account_archive"), mark);
    PXPutDoub(record_, field("account_balance"), s.balance);
    PXPutShort(record_, field("account_next_record"), s.nextRecord);
    PXPutShort(record_, field("account_last_check"), s.lastCheck);
    PXPutShort(record_, field("account_last_OLB"), s.lastOLB);
    PXPutShort(record_, field("account_triggers"), s.triggers);
    PXPutShort(record_, field("account_category_opt"), s.categoryOpt);
    EXPECT_EQ(exists ? PXRecUpdate(table_, record_) : PXRecInsert(table_, record_), PXSUCCESS);
  }

  void remove(char id) {
    // A failed assertion returns from remove only, and the test goes on.
    ASSERT_TRUE(find(id));
    EXPECT_EQ(PXRecDelete(table_), PXSUCCESS);
  }

  std::int32_t count() {
    // Stays -1 if the count call does not set it.
    std::int32_t n = -1;
    PXTblNRecs(table_, &n);
    return n;
  }

 private:
  FIELDHANDLE field(const char* name) const {
    FIELDHANDLE f = 0;
    PXFldHandle(table_, name, &f);
    return f;
  }

  TABLEHANDLE table_ = 0;
  RECORDHANDLE record_ = 0;
};

// Balance, archive mark, triggers and category option stay at their defaults.
Stored plainAccount(const char* name) {
  Stored s;
  s.name = name;
  s.version = " 7.0";
  s.nextRecord = 6000;
  s.lastCheck = 100;
  s.lastOLB = 4000;
  return s;
}

// Input to the active window, as the user gives it.
ui::HWND control(int id) { return ui::GetDlgItem(ui::GetActiveWindow(), id); }
void type(int id, const std::string& text) { ui::UserType(control(id), text); }
void click(int id) { ui::UserClick(control(id)); }
// These helpers work on whatever window is active, so a step talks to the dialog currently on top.
std::string text(int id) { return ui::FindControl(control(id))->text; }

class AccountForm : public ::testing::Test {
 protected:
  // The first start makes the tables.
  void SetUp() override { run({}); }

  // Each run starts from a fresh model and plays the whole program until it ends. The tables
  // outlive the run, so a later run sees what earlier ones wrote. Steps still left afterwards mean
  // the program quit early.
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

  static void openForm() { ui::UserCommand(ui::MainWindow(), IDM_UPDATE_ACCOUNTS); }
  static void retrieve(char id) {
    type(IDC_ACCOUNT_ID, std::string(1, id));
    click(IDC_RETRIEVE);
  }

  testing_support::TempDir dir;
  Steps backend;
};

// Account '0' is the working account, which already exists, so only '5' is written. After the
// record changes behind the form, a modify must keep every field it does not edit.
TEST_F(AccountForm, ModifyKeepsWhatOthersStoredSinceTheRetrieve) {
  // The working account, whose values in memory follow the record, and
  // another account.
  for (const char id : {'5', '0'}) {
    SCOPED_TRACE(id);
    run({
        [&] {
          if (id != '0') AccountTable().write(id, plainAccount("Savings"));
          openForm();
        },
        [&] { retrieve(id); },
        [&] {
          ASSERT_EQ(text(IDC_RETRIEVE), "Modify");
          // Postings, a restore and "Categories Optional" write these.
          AccountTable table;
          Stored s = table.read(id);
          s.balance = 123.45;
          s.lastCheck = 250;
          s.archive = 'R';
          s.triggers = 3;
          s.categoryOpt = 1;
          s.version = " 6.5";
          table.write(id, s);
        },
        [&] {
          type(IDC_ACCOUNT_NAME, "Renamed");
          type(IDC_ACCOUNT_NEXT_RECORD, "6500");
          click(IDC_RETRIEVE);
        },
        [&] {
          EXPECT_EQ(text(IDC_MESSAGE_LINE), "Account data was modified");
          const Stored s = AccountTable().read(id);
          EXPECT_EQ(s.name, "Renamed");
          EXPECT_EQ(s.nextRecord, 6500);
          EXPECT_EQ(s.balance, 123.45);
          EXPECT_EQ(s.lastCheck, 250);
          EXPECT_EQ(s.archive, 'R');
          EXPECT_EQ(s.triggers, 3);
          EXPECT_EQ(s.categoryOpt, 1);
          EXPECT_EQ(s.version, " 6.5");
          const bool working = id == '0';
          // For '5', the working account's values in memory must stay untouched; for '0', they
          // follow the stored record and the edited next record.
          EXPECT_EQ(Balance, working ? 123.45 : 0.0);
          EXPECT_EQ(LastCheck, working ? 250 : 100);
          EXPECT_EQ(NextRecord, working ? 6500 : 6000);
          EXPECT_EQ(optionalCat, working ? 1 : 0);
        },
    });
  }
}

TEST_F(AccountForm, DeleteLooksAtTheArchiveMarkAsStoredWhenItActs) {
  struct Case {
    char id;
    char markAtRetrieve;
    char markAtDelete;
    const char* shown;
    bool deleted;
  };
  // Each case gives the mark at retrieve, the mark written just before the delete, the text shown
  // and whether the delete happened. Cases 5 and 6 show that the delete checks the mark stored at
  // that moment: case 5 shows "No" but is refused, and case 6 shows "Restored" but is deleted.
  const Case cases[] = {
      {'1', 'A', 'A', "Yes", false},     {'2', 'R', 'R', "Restored", false}, {'3', '\0', '\0', "No", true},
      {'4', 'X', 'X', "No", true},       {'5', '\0', 'A', "No", false},      {'6', 'R', '\0', "Restored", true},
  };
  std::deque<Step> steps{[&] {
    AccountTable table;
    for (const Case& c : cases) {
      Stored s = plainAccount("Old");
      s.archive = c.markAtRetrieve;
      table.write(c.id, s);
    }
    openForm();
  }};
  for (const Case& c : cases) {
    // Each case takes four rounds: retrieve; check and rewrite, then click delete; press the
    // retrieve button; check the message and the table.
    steps.emplace_back([&] { retrieve(c.id); });
    steps.emplace_back([&] {
      SCOPED_TRACE(c.id);
      EXPECT_EQ(text(IDC_ACCOUNT_ARCHIVED), c.shown);
      AccountTable table;
      Stored s = table.read(c.id);
      s.archive = c.markAtDelete;
      table.write(c.id, s);
      click(IDC_ACCOUNT_DELETE);
    });
    steps.emplace_back([] { click(IDC_RETRIEVE); });
    steps.emplace_back([&] {
      SCOPED_TRACE(c.id);
      EXPECT_EQ(text(IDC_MESSAGE_LINE),
                c.deleted ? "Account was deleted!!!" : "You cant delete an archived account!!!");
      EXPECT_EQ(AccountTable().read(c.id).found, !c.deleted);
    });
  }
  run(std::move(steps));
}

// Account '5' disappears after the retrieve. Neither a modify nor a delete may bring it back or
// touch '7', and no message box may appear.
TEST_F(AccountForm, AnAccountGoneSinceTheRetrieveIsNeitherMadeAgainNorAnotherChanged) {
  for (const bool del : {false, true}) {
    SCOPED_TRACE(del ? "delete" : "modify");
    run({
        [] {
          AccountTable table;
          table.write('5', plainAccount("Savings"));
          table.write('7', plainAccount("Vacation"));
          openForm();
        },
        [] { retrieve('5'); },
        [&] {
          AccountTable().remove('5');
          type(IDC_ACCOUNT_NAME, "Renamed");
          if (del) click(IDC_ACCOUNT_DELETE);
        },
        [] { click(IDC_RETRIEVE); },
        [] {
          EXPECT_EQ(text(IDC_MESSAGE_LINE), "Account information not in database");
          EXPECT_EQ(text(IDC_RETRIEVE), "Retrieve");
          AccountTable table;
          EXPECT_FALSE(table.read('5').found);
          EXPECT_EQ(table.read('7').name, "Vacation");
          EXPECT_EQ(table.count(), 2);
          // Removing '7' lets the second pass insert it afresh.
          table.remove('7');
        },
    });
    EXPECT_EQ(backend.boxes, std::vector<std::string>{});
  }
}

TEST_F(AccountForm, TheIdListLeavesTheSharedRecordAndVariablesAlone) {
  run({
      [] {
        AccountTable table;
        table.write('5', plainAccount("Savings"));
        table.write('7', plainAccount("Vacation"));
        openForm();
      },
      [] { retrieve('0'); },
      [] { ui::UserDropDown(control(IDC_ACCOUNT_ID)); },
      [] {
        // Opening the drop-down fills the list with 3 entries. The retrieved working account must
        // still be in the shared variables and the table's current record.
        EXPECT_EQ(ui::ListCount(ui::GetActiveWindow(), IDC_ACCOUNT_ID), 3);
        EXPECT_EQ(account_default, '0');
        EXPECT_STREQ(account_name, "Checking Account");
        // Other windows act on the table's current record.
        ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
        GetAccountData(rAccount);
        EXPECT_EQ(account_default, '0');
      },
  });
}

// Choosing the second list entry in the change-account dialog makes '5' the working account. Every
// stored value must reach the variables, and its name must reach the main caption.
TEST_F(AccountForm, TheWorkingAccountChangeLoadsEveryValueOfTheChosenAccount) {
  Stored chosen = plainAccount("Savings");
  chosen.balance = 1234.5;
  chosen.lastCheck = 250;
  chosen.lastOLB = 4100;
  chosen.nextRecord = 6100;
  chosen.categoryOpt = 1;
  run({
      [&] {
        AccountTable().write('5', chosen);
        ui::UserCommand(ui::MainWindow(), IDM_CHANGE_ACCOUNT);
      },
      [] { ui::UserDropDown(control(IDC_ACCOUNT_ID)); },
      [] { ui::UserChoose(control(IDC_ACCOUNT_ID), 1); },
      [] {
        EXPECT_EQ(currentAccount, '5');
        EXPECT_EQ(Balance, 1234.5);
        EXPECT_EQ(LastCheck, 250);
        EXPECT_EQ(LastOLB, 4100);
        EXPECT_EQ(NextRecord, 6100);
        EXPECT_EQ(optionalCat, 1);
        EXPECT_EQ(ui::WindowText(ui::MainWindow()), "Vantory - Savings");
      },
  });
}

}  // namespace
