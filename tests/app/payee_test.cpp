// The payee form where a scenario cannot reach: register items and postings
// made by other windows meanwhile, payees of other accounts, and the beeps
// of Next and Previous. The form runs on the model with a quiet backend that
// counts beeps and keeps message boxes; other windows' work is done straight
// on the tables, as they will do it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/masters/pupdate.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// Drives the form without a user: the test fails if the form ever waits for input. Message boxes
// are recorded as "caption: text" and beeps are counted, so tests can compare both against what
// they expect.
class Counting : public ui::headless::QuietBackend {
 public:
  // Reaching here means pump() left the form blocked on user input. The quit message with code 1
  // lets the loop end instead of hanging the test.
  void waitForInput() override {
    ADD_FAILURE() << "the form waited for input";
    ui::PostQuitMessage(1);
  }
  // Always answers OK, so a box never stops the form. Tests check the recorded list instead, and
  // most expect it to stay empty.
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }
  // The count is never reset. Tests read it as the difference before and after one click.
  void beep() override { ++beeps; }

  std::vector<std::string> boxes;
  int beeps = 0;
};

// The parent window only needs default handling; the form under test is the dialog.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// What stored() reads back from the payee table. When the key search fails, found stays false and
// the other fields keep these defaults.
struct StoredPayee {
  bool found = false;
  std::string description;
  double balance = 0;
};

class PayeeForm : public ::testing::Test {
 protected:
  // The model and backend are set before resources and windows are made, and PXWinInit must
  // succeed before the master and payee setup calls. hPayeeWnd and PayeeOpen are set as they are
  // while the payee window is open, and the final pump delivers the dialog's startup messages
  // before any test acts.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend);
    RegisterResources();
    ui::RegisterClass(ui::WNDCLASS{"PayeeTest", plainWindow, ""});
    hWnd = ui::CreateWindow("PayeeTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, 1);
    ASSERT_NE(hWnd, 0u);
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeMaster("Checks");
    InitializePayee();
    // Account '1' is the working account. Tests put payees and items of '0' and '2' beside it to
    // show that those are left out.
    currentAccount = '1';
    openWindows = 0;
    dialog = ui::CreateDialog(hInst, "PayeeDlg", hWnd, PAYEEWNDPROC);
    ASSERT_NE(dialog, 0u);
    hPayeeWnd = dialog;
    PayeeOpen = 1;
    pump();
  }

  // The engine is shut down before the model is reset. The window globals and PayeeOpen are
  // cleared so the next SetUp starts with no payee window open.
  void TearDown() override {
    PXExit();
    ui::SetBackend(nullptr);
    ui::ResetModel();
    hWnd = hPayeeWnd = 0;
    PayeeOpen = 0;
  }

  // Every queued message, through the dialog's keyboard handling as the
  // program's loop does it.
  void pump() {
    ui::MSG msg;
    // Keyboard messages go to the dialog's handling first. The cap of 1000 stops a form that keeps
    // posting to itself from looping forever.
    for (int i = 0; i < 1000 && ui::PeekMessage(&msg, true); ++i) {
      if (!ui::IsDialogMessage(dialog, &msg)) ui::DispatchMessage(&msg);
    }
  }
  // Every user action is followed by pump(), so its results are in place before the test reads any
  // control.
  void type(int id, const char* text) {
    ui::UserType(ui::GetDlgItem(dialog, id), text);
    pump();
  }
  void click(int id) {
    ui::UserClick(ui::GetDlgItem(dialog, id));
    pump();
  }
  std::string text(int id) const { return ui::WindowText(ui::GetDlgItem(dialog, id)); }
  std::vector<std::string> list(int id) const { return ui::FindControl(dialog, id)->items; }
  // The Retrieve button's caption then tells the form's state: " Modify " when the name is on
  // file, "  Add   " when it is not, and "Retrieve" when idle.
  void retrieve(const char* name) {
    type(IDC_PAYEE_NAME, name);
    click(IDC_RETRIEVE);
  }

  // What other windows do, on the shared cursors and record variables.
  static void putPayee(char account, const char* name) {
    // The account letter becomes a one-character string for the first key field.
    const char key[2] = {account, '\0'};
    PXPutAlpha(rPayee, 1, key);
    PXPutAlpha(rPayee, 2, name);
  }
  // Goes through the program's globals as another window would. Description and balance are set
  // after InitializeNewPayee, so whatever that call leaves in them is replaced. PutPayeeData then
  // copies the globals into the shared rPayee for the insert.
  static void addPayee(char account, const char* name, double balance, const char* description = "") {
    payee_account = account;
    std::snprintf(payee_name, sizeof payee_name, "%s", name);
    InitializeNewPayee();
    std::snprintf(payee_description, sizeof payee_description, "%s", description);
    payee_balance = balance;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }
  // Finds the payee by its two key fields, loads it into the globals, adds the amount and writes
  // it back. This leaves the shared cursor, rPayee and the payee globals on that payee, which the
  // Modify test depends on.
  static void postToPayee(char account, const char* name, double amount) {
    putPayee(account, name);
    ASSERT_EQ(PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST), PXSUCCESS);
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    payee_balance += amount;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecUpdate(hPayee, rPayee), PXSUCCESS);
  }
  static void removePayee(char account, const char* name) {
    putPayee(account, name);
    ASSERT_EQ(PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST), PXSUCCESS);
    // Deletes whichever record the key search left current.
    ASSERT_EQ(PXRecDelete(hPayee), PXSUCCESS);
  }
  // Uses the same shared cursor and globals as the form, so reading a payee back moves them too.
  static StoredPayee stored(char account, const char* name) {
    StoredPayee out;
    putPayee(account, name);
    if (PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST) != PXSUCCESS) return out;
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    return StoredPayee{true, payee_description, payee_balance};
  }

  struct Item {
    char account;
    std::int16_t number;
    const char* payee;
    const char* date;
    double amount;
    std::int16_t voided;
    std::int16_t credit;
  };
  // Fills the check globals and inserts the record into hCheck. The memo is always empty, the
  // category is always 'W', and tax and cleared are always 0; only the fields in Item vary.
  static void addItem(const Item& item) {
    check_account = item.account;
    check_number = item.number;
    std::snprintf(check_payee, sizeof check_payee, "%s", item.payee);
    std::snprintf(check_date, sizeof check_date, "%s", item.date);
    check_amount = item.amount;
    check_memo[0] = '\0';
    check_category = 'W';
    check_tax = check_cleared = 0;
    check_credit = item.credit;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  testing_support::TempDir dir;
  Counting backend;
  ui::HWND dialog = 0;
};

// The form must write only the new description onto Acme's current balance: the 100 shown at
// Retrieve plus 25.5 posted meanwhile gives 125.5. Baker must keep "Bakery" and 5 + 1 = 6, even
// though the shared cursor and variables were left on Baker.
TEST_F(PayeeForm, ModifyKeepsTheAmountPaidThatOtherWindowsPostedMeanwhile) {
  addPayee('1', "Acme", 100, "old");
  addPayee('1', "Baker", 5, "Bakery");
  retrieve("Acme");
  ASSERT_EQ(text(IDC_RETRIEVE), " Modify ");
  EXPECT_EQ(text(IDC_PAYEE_PAID), "  100.00");

  // A posting to Acme, then one to Baker: the shared cursor and record
  // variables are left on Baker.
  addItem({'1', 101, "Acme", "12/01/92", 25.5, 0, 0});
  postToPayee('1', "Acme", 25.5);
  addItem({'1', 102, "Baker", "12/01/92", 1, 0, 0});
  postToPayee('1', "Baker", 1);

  // Acme is still the retrieved payee, so this click is the Modify.
  type(IDC_PAYEE_DESCRIPTION, "new");
  click(IDC_RETRIEVE);
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Payee data was modified");
  const StoredPayee acme = stored('1', "Acme");
  EXPECT_EQ(acme.description, "new");
  EXPECT_DOUBLE_EQ(acme.balance, 125.5);
  const StoredPayee baker = stored('1', "Baker");
  EXPECT_EQ(baker.description, "Bakery");
  EXPECT_DOUBLE_EQ(baker.balance, 6);
  EXPECT_TRUE(backend.boxes.empty());
}

// The paid amount shows with two decimals, right-aligned in eight characters, and grows wider
// rather than being cut. For example, 12.5 shows as "   12.50" and 1e12 as "1000000000000.00".
TEST_F(PayeeForm, PaidToDateShowsTheWholeAmount) {
  struct Case {
    const char* name;
    double balance;
    const char* shown;
  };
  const Case cases[] = {
      {"Zero", 0, "    0.00"},
      {"Small", 12.5, "   12.50"},
      {"Credit", -5.5, "   -5.50"},
      {"Six digits", 123456.78, "123456.78"},
      {"Wide", -12345678.9, "-12345678.90"},
      {"Huge", 1e12, "1000000000000.00"},
  };
  // Every payee is on file before any retrieve, so each one is found among the others.
  for (const Case& c : cases) addPayee('1', c.name, c.balance);
  for (const Case& c : cases) {
    retrieve(c.name);
    EXPECT_EQ(text(IDC_PAYEE_PAID), c.shown) << c.name;
  }
}

// Only account '1' items whose payee is exactly "Acme" are listed; a different case or a longer
// name does not match, while voided and credit items do appear. Each line is the number padded to
// four digits, the date and the amount, e.g. item 102 of 12.5 becomes "0102 01/05/92 $12.50  ".
TEST_F(PayeeForm, TheActivityListsTheWorkingAccountsItemsOfExactlyThatName) {
  const Item items[] = {
      {'1', 6000, "Acme", "02/01/92", 7, 0, 1},        // a credit
      {'1', 102, "Acme", "01/05/92", 12.5, 0, 0},
      {'1', 101, "Acme", "12/31/91", 1234.56, 1, 0},   // voided
      {'1', 4001, "acme", "01/06/92", 3, 0, 0},        // another name
      {'1', 103, "Acme Co", "01/07/92", 4, 0, 0},
      {'0', 101, "Acme", "01/08/92", 5, 0, 0},         // other accounts
      {'2', 99, "Acme", "01/09/92", 6, 0, 0},
  };
  for (const Item& item : items) addItem(item);
  const std::vector<std::string> activity{"0101 12/31/91 $1234.56", "0102 01/05/92 $12.50  ", "6000 02/01/92 $7.00   "};

  // Another window's item, current in the register and in its variables:
  // the walk leaves both alone.
  const char key[2] = {'0', '\0'};
  // The register's cursor is placed on account '0' item 101, and the check globals get other
  // values. The checks at the end show that listing the activity changed neither.
  PXPutAlpha(rCheck, 1, key);
  PXPutShort(rCheck, 2, 101);
  ASSERT_EQ(PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST), PXSUCCESS);
  check_number = 4242;
  std::snprintf(check_payee, sizeof check_payee, "Someone else");

  // Not on file yet: the items posted under the name show while adding.
  retrieve("Acme");
  EXPECT_EQ(text(IDC_RETRIEVE), "  Add   ");
  EXPECT_EQ(list(IDC_PAYEE_ACTIVITY), activity);
  // Clicking "  Add   " stores Acme and clears the form, which empties the list. Retrieving again
  // in Modify state must show the same three lines.
  click(IDC_RETRIEVE);
  EXPECT_TRUE(list(IDC_PAYEE_ACTIVITY).empty());
  retrieve("Acme");
  EXPECT_EQ(text(IDC_RETRIEVE), " Modify ");
  EXPECT_EQ(list(IDC_PAYEE_ACTIVITY), activity);

  EXPECT_EQ(check_number, 4242);
  EXPECT_STREQ(check_payee, "Someone else");
  // The register's current record is still the planted one.
  ASSERT_EQ(PXRecGet(hCheck, rCheck), PXSUCCESS);
  GetCheckData(rCheck);
  EXPECT_EQ(check_account, '0');
  EXPECT_EQ(check_number, 101);
}

// Deletion is refused when any account '1' item is named exactly "Acme", voided or not. Items of
// other accounts, or names that differ only in case or a trailing space, do not block it. Each
// case calls InitializeMaster again first, and the expectations rely on that to start with no
// items; Acme is re-added when the previous case deleted it.
TEST_F(PayeeForm, DeleteIsRefusedOnlyForItemsOfTheWorkingAccount) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    bool refused;
  };
  const Case cases[] = {
      {"no items", {}, false},
      {"an item", {{'1', 101, "Acme", "12/01/92", 1, 0, 0}}, true},
      {"a voided item", {{'1', 6001, "Acme", "12/01/92", 1, 1, 0}}, true},
      {"items of other accounts",
       {{'0', 101, "Acme", "12/01/92", 1, 0, 0},
        {'1', 101, "Baker", "12/01/92", 1, 0, 0},
        {'2', 101, "Acme", "12/01/92", 1, 0, 0}},
       false},
      {"items of other names",
       {{'1', 101, "ACME", "12/01/92", 1, 0, 0}, {'1', 102, "Acme ", "12/01/92", 1, 0, 0}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitializeMaster("Checks");
    if (!stored('1', "Acme").found) addPayee('1', "Acme", 0);
    for (const Item& item : c.items) addItem(item);
    retrieve("Acme");
    // Delete only arms the action: the button still reads " Modify ", and the next click on it
    // performs the delete.
    click(IDC_PAYEE_DELETE);
    EXPECT_EQ(text(IDC_RETRIEVE), " Modify ");
    click(IDC_RETRIEVE);
    // Whether the delete is refused or done, the form returns to idle afterwards.
    EXPECT_EQ(text(IDC_MESSAGE_LINE), c.refused ? "Payee has checks, cannot delete" : "Payee was deleted!!!");
    EXPECT_EQ(stored('1', "Acme").found, c.refused);
    EXPECT_EQ(text(IDC_RETRIEVE), "Retrieve");
  }
  EXPECT_TRUE(backend.boxes.empty());
}

// Acme is removed by another window between Retrieve and the Modify or Delete click. The form must
// report it, must not re-create Acme, and must not change Baker, where the shared cursor was left.
TEST_F(PayeeForm, APayeeGoneOrMadeMeanwhileIsReportedAndNothingIsWritten) {
  // Deleted by someone else before Modify or Delete: said so, not made anew.
  for (bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "modify");
    addPayee('1', "Acme", 10);
    addPayee('1', "Baker", 20, "Bakery");
    retrieve("Acme");
    removePayee('1', "Acme");
    // With the cursor on Baker, a form that wrote to the current record would change Baker; the
    // description check below catches that.
    putPayee('1', "Baker");  // the shared cursor elsewhere
    ASSERT_EQ(PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST), PXSUCCESS);
    if (deleting) click(IDC_PAYEE_DELETE);
    type(IDC_PAYEE_DESCRIPTION, "changed");
    click(IDC_RETRIEVE);
    EXPECT_EQ(text(IDC_MESSAGE_LINE), "Payee information not in database");
    EXPECT_FALSE(stored('1', "Acme").found);
    EXPECT_EQ(stored('1', "Baker").description, "Bakery");
    EXPECT_TRUE(stored('1', "Baker").found);
    EXPECT_EQ(text(IDC_RETRIEVE), "Retrieve");
    // Removing Baker lets the next pass add it again without a key clash.
    removePayee('1', "Baker");
  }
  EXPECT_TRUE(backend.boxes.empty());

  // Added by someone else before Add: the engine's refusal, the other one kept.
  retrieve("Carter");
  ASSERT_EQ(text(IDC_RETRIEVE), "  Add   ");
  // Another window adds Carter while the form is in Add state for the same name.
  addPayee('1', "Carter", 30, "theirs");
  type(IDC_PAYEE_DESCRIPTION, "mine");
  click(IDC_RETRIEVE);
  // One box, whose text is the engine's own message for a key violation.
  EXPECT_EQ(backend.boxes, std::vector<std::string>{std::string("Paradox Error: ") + PXErrMsg(PXERR_KEYVIOL)});
  EXPECT_EQ(stored('1', "Carter").description, "theirs");
  EXPECT_DOUBLE_EQ(stored('1', "Carter").balance, 30);
  EXPECT_EQ(text(IDC_RETRIEVE), "Retrieve");
  // The form is back to idle: the description field is disabled.
  EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(dialog, IDC_PAYEE_DESCRIPTION)));
}

// Next and Previous step through account '1' payees in the order Acme, Baker, Carter, skipping '0'
// Zed and '2' Aaron. When a typed name is not on file, Next goes to the payee after it ("B" to
// Baker, "Bz" to Carter). Past the end ("Zz") it beeps and retrieves nothing. Previous from "" or
// "Bz" neither moves nor beeps.
TEST_F(PayeeForm, NextAndPreviousWalkTheWorkingAccountsPayeesAndBeepAtTheEnds) {
  addPayee('0', "Zed", 0);
  addPayee('1', "Acme", 0);
  addPayee('1', "Baker", 0);
  addPayee('1', "Carter", 0, "last");
  addPayee('2', "Aaron", 0);
  struct Step {
    const char* typed;  // nullptr: the field as it is
    int button;
    const char* shown;  // the payee field afterwards
    bool retrieved;
    int beeps;
  };
  const int next = IDC_PAYEE_NEXT;
  const int previous = IDC_PAYEE_PREVIOUS;
  const Step steps[] = {
      {"", next, "Acme", true, 0},
      {nullptr, next, "Baker", true, 0},
      {nullptr, next, "Carter", true, 0},
      {nullptr, next, "Carter", true, 1},  // the last: the form stays
      {nullptr, previous, "Baker", true, 0},
      {nullptr, previous, "Acme", true, 0},
      {nullptr, previous, "Acme", true, 1},  // the first: retrieved again
      {"B", next, "Baker", true, 0},         // not on file: the one after it
      {"Bz", next, "Carter", true, 0},
      {"Zz", next, "Zz", false, 1},
      {"", previous, "", false, 0},
      {"Bz", previous, "Bz", false, 0},
  };
  for (const Step& s : steps) {
    // Used only to name the step in failure messages.
    const std::string from = s.typed != nullptr ? s.typed : text(IDC_PAYEE_NAME);
    SCOPED_TRACE((s.button == next ? "next from " : "previous from ") + from);
    if (s.typed != nullptr) type(IDC_PAYEE_NAME, s.typed);
    const int beeps = backend.beeps;
    // A description is typed before each click, so the checks can tell whether the form kept its
    // fields or retrieved a payee afresh.
    type(IDC_PAYEE_DESCRIPTION, "typed");
    click(s.button);
    EXPECT_EQ(text(IDC_PAYEE_NAME), s.shown);
    EXPECT_EQ(backend.beeps - beeps, s.beeps);
    EXPECT_EQ(text(IDC_RETRIEVE), s.retrieved ? " Modify " : "Retrieve");
    // After a Next beep the typed text stays. After any retrieval the field holds the stored
    // description: "last" for Carter and empty for the others. This includes the beep at the first
    // payee, which retrieves Acme again.
    if (s.button == next && s.beeps > 0) {
      EXPECT_EQ(text(IDC_PAYEE_DESCRIPTION), "typed") << "the form stays as it was";
    } else if (s.retrieved) {
      EXPECT_EQ(text(IDC_PAYEE_DESCRIPTION), std::string(s.shown) == "Carter" ? "last" : "");
    }
  }
  EXPECT_TRUE(backend.boxes.empty());

  // An account without payees: the engine's not-found, and no move.
  currentAccount = '3';
  type(IDC_PAYEE_NAME, "");
  click(next);
  EXPECT_EQ(backend.boxes, std::vector<std::string>{std::string("Paradox Error: ") + PXErrMsg(PXERR_RECNOTFOUND)});
  EXPECT_EQ(text(IDC_PAYEE_NAME), "");
}

}  // namespace
