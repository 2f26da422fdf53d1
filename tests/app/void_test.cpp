// The void window where a scenario cannot reach: split items (no window
// makes one yet), a change that fails halfway, an item changed or another
// item read in between Retrieve and the action, and the message line's
// colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/corrections/void.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// The category value of split items; the void window shows such an item's category as "SPLIT", as
// the first test expects.
constexpr char kSplit = '\x01';

// The main window handles nothing itself, so only the void dialog reacts to the test's input.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// The fields each test varies; addItem fixes the date and memo and clears the other flags.
struct Item {
  char account;
  std::int16_t number;
  const char* payee;
  double amount;
  char category;
  std::int16_t voided;
};

class VoidWindow : public ::testing::Test {
 protected:
  // Order matters: the main window is stored in the globals, the engine is started, and only then
  // are the tables made anew, so each test starts with empty tables.
  void SetUp() override {
    ui::ResetModel();
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "VoidTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("VoidTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, hInst);
    ASSERT_NE(hWnd, 0u);
    windowList[0] = hWnd;
    openWindows = 0;
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    // The window works on the items of account '0'; the other account's records exist only to test
    // key neighbours.
    currentAccount = '0';
    // Each test counts only the message boxes of its own run.
    ui::ClearRecordedMessageBoxes();
  }

  void TearDown() override {
    // The engine is shut down before the model is reset, and the window globals are cleared so the
    // next SetUp finds no void window open.
    PXExit();
    ui::ResetModel();
    hWnd = hVoidWnd = 0;
    VoidOpen = 0;
  }

  void open() {
    // Creates the dialog modelessly under the main window, then pumps so its start-up messages
    // have been handled before any test input.
    hVoidWnd = ui::CreateDialog(hInst, "VoidDlg", hWnd, VOIDWNDPROC);
    ASSERT_NE(hVoidWnd, 0u);
    VoidOpen = 1;
    pump();
  }

  static void pump() {
    // Dispatches until the queue is empty, so each simulated action has had its full effect before
    // the checks run.
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) ui::DispatchMessage(&msg);
  }

  static ui::HWND control(int id) { return ui::GetDlgItem(hVoidWnd, id); }
  static std::string text(int id) { return ui::WindowText(control(id)); }
  static void click(int id) {
    ui::UserClick(control(id));
    pump();
  }
  static void retrieve(const char* number) {
    // The typed number's messages are pumped before the click, so Retrieve sees the whole number.
    ui::UserType(control(IDC_ITEM_NUMBER), number);
    pump();
    click(IDC_RETRIEVE);
  }

  // The register as another window leaves it: the balance stored with the
  // account and loaded into memory.
  static void setBalance(double balance) {
    // Finds account 0 by its key, writes the balance into the stored record, and then copies the
    // balance and counters into the in-memory globals the window reads. The account record must
    // already exist.
    PXPutAlpha(rAccount, 1, "0");
    ASSERT_EQ(PXSrchKey(hAccount, rAccount, 1, SEARCHFIRST), PXSUCCESS);
    PXRecGet(hAccount, rAccount);
    GetAccountData(rAccount);
    account_balance = balance;
    PutAccountData(rAccount);
    ASSERT_EQ(PXRecUpdate(hAccount, rAccount), PXSUCCESS);
    Balance = balance;
    NextRecord = account_next_record;
    LastCheck = account_last_check;
    LastOLB = account_last_OLB;
  }

  // Returns -1 when account 0 is not found, a value no test here expects.
  static double storedBalance() {
    PXPutAlpha(rAccount, 1, "0");
    if (PXSrchKey(hAccount, rAccount, 1, SEARCHFIRST) != PXSUCCESS) return -1;
    PXRecGet(hAccount, rAccount);
    GetAccountData(rAccount);
    return account_balance;
  }

  // Fills the shared check record variables and inserts them as one new item.
  static void addItem(const Item& item) {
    check_account = item.account;
    check_number = item.number;
    std::snprintf(check_payee, sizeof check_payee, "%s", item.payee);
    std::snprintf(check_date, sizeof check_date, "12/01/92");
    std::snprintf(check_memo, sizeof check_memo, "as posted");
    check_amount = item.amount;
    check_category = item.category;
    check_tax = check_cleared = check_credit = 0;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  // Reads the item into the check record variables; false when not on file.
  static bool readItem(char account, std::int16_t number) {
    // The account as a one-character string for the alphanumeric key field.
    const char key[2] = {account, '\0'};
    PXPutAlpha(rCheck, 1, key);
    PXPutShort(rCheck, 2, number);
    // Searches on the first two key fields, account and number.
    if (PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST) != PXSUCCESS) return false;
    PXRecGet(hCheck, rCheck);
    GetCheckData(rCheck);
    return true;
  }

  // Each split is worth 1, with categories 'A', 'B' and so on in turn.
  static void addSplits(char account, std::int16_t number, int parts) {
    for (int i = 0; i < parts; ++i) {
      split_account = account;
      split_number = number;
      split_category = static_cast<char>('A' + i);
      split_amount = 1;
      PutSplitData(rSplit);
      ASSERT_EQ(PXRecInsert(hSplit, rSplit), PXSUCCESS);
    }
  }

  static int splitsOf(char account, std::int16_t number) {
    const char key[2] = {account, '\0'};
    PXPutAlpha(rSplit, 1, key);
    PXPutShort(rSplit, 2, number);
    int count = 0;
    // Starts at the first split of the item and walks forward until a record of another item
    // appears; gives 0 when the search finds none.
    for (PXCODE rc = PXSrchKey(hSplit, rSplit, 2, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hSplit)) {
      PXRecGet(hSplit, rSplit);
      GetSplitData(rSplit);
      // Needed because moving to the next record passes beyond this item's key range into its
      // neighbours.
      if (split_account != account || split_number != number) break;
      ++count;
    }
    return count;
  }

  static void addPayee(const char* name, double balance) {
    payee_account = '0';
    std::snprintf(payee_name, sizeof payee_name, "%s", name);
    payee_description[0] = payee_address[0] = payee_city[0] = payee_state[0] = payee_zipcode[0] = '\0';
    payee_phone[0] = '\0';
    payee_balance = balance;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }

  // Returns -1 when the payee is missing. Otherwise it leaves that payee's record in the payee
  // variables with the cursor on it, which the third test relies on before updating.
  static double payeeBalance(const char* name) {
    PXPutAlpha(rPayee, 1, "0");
    PXPutAlpha(rPayee, 2, name);
    if (PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST) != PXSUCCESS) return -1;
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    return payee_balance;
  }

  // Built with the fixture before SetUp runs, and destroyed after TearDown.
  testing_support::TempDir dir;
};

TEST_F(VoidWindow, DeletingASplitItemRemovesEveryOneOfItsSplitsAndNoOthers) {
  addPayee("Grocer", 60);
  addItem({'0', 100, "Grocer", 60, kSplit, 0});
  addSplits('0', 100, 5);
  // Neighbours in key order on both sides: the next item, the same number
  // in another account.
  addItem({'0', 101, ".Cash", 5, kSplit, 0});
  // Its neighbour after it in key order.
  addSplits('0', 101, 2);
  // The same number in another account.
  addItem({'1', 100, ".Cash", 7, kSplit, 0});
  addSplits('1', 100, 3);
  // Splits of number 99 with no item of their own, the neighbour before it.
  addSplits('0', 99, 1);
  // The two items of account 0 withdrawn: 60 + 5 = 65.
  setBalance(-65);
  open();

  retrieve("100");
  EXPECT_EQ(text(IDC_ITEM_CATEGORY), "SPLIT");
  // Ticking Delete turns the Retrieve button into the action button, and the click below acts on
  // the item.
  click(IDC_VOID_DELETE);
  click(IDC_RETRIEVE);

  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Item was deleted");
  EXPECT_FALSE(readItem('0', 100));
  EXPECT_EQ(splitsOf('0', 100), 0);
  EXPECT_EQ(splitsOf('0', 101), 2);
  EXPECT_EQ(splitsOf('1', 100), 3);
  EXPECT_EQ(splitsOf('0', 99), 1);
  EXPECT_TRUE(readItem('0', 101));
  // -65 with the 60 of item 100 restored gives -5, while item 101 keeps its 5.
  EXPECT_DOUBLE_EQ(Balance, -5);
  EXPECT_DOUBLE_EQ(storedBalance(), -5);
  // The Grocer payee's 60 paid to date is taken back, giving 0.
  EXPECT_DOUBLE_EQ(payeeBalance("Grocer"), 0);
  EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
}

// The payee's record is gone (its table was made anew), so moving its
// amount paid fails after the item's own change was made: none of it may
// stay, and the engine's reason is shown once.
TEST_F(VoidWindow, AChangeThatFailsHalfwayLeavesTheItemItsSplitsAndTheBalanceAsTheyWere) {
  struct Case {
    const char* name;
    bool remove;
    const char* captionAfter;  // a failed void keeps its item on the form
  };
  // A failed void keeps the button as "Void", while a failed delete returns it to "Retrieve".
  const Case cases[] = {{"void", false, "Void"}, {"delete", true, "Retrieve"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew on each pass so the second case starts from the same records. The payee table is
    // not remade, so "Gone Payee" is never on file.
    InitializeMaster("Checks");
    InitializeSplits();
    ui::ClearRecordedMessageBoxes();
    addItem({'0', 100, "Gone Payee", 30, kSplit, 0});
    addSplits('0', 100, 2);
    setBalance(-30);
    open();

    retrieve("100");
    if (c.remove) click(IDC_VOID_DELETE);
    click(IDC_RETRIEVE);

    // Exactly one box: the engine's reason is reported once, not once per failed step.
    ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::RecordedMessageBoxes()[0].caption, "Paradox Error");
    EXPECT_EQ(ui::RecordedMessageBoxes()[0].text, PXErrMsg(PXERR_RECNOTFOUND));
    ASSERT_TRUE(readItem('0', 100));
    EXPECT_EQ(check_voided, 0);
    EXPECT_EQ(check_cleared, 0);
    EXPECT_EQ(splitsOf('0', 100), 2);
    EXPECT_DOUBLE_EQ(Balance, -30);
    EXPECT_DOUBLE_EQ(storedBalance(), -30);
    // The message line is blanked to a single space.
    EXPECT_EQ(text(IDC_MESSAGE_LINE), " ");
    EXPECT_EQ(text(IDC_RETRIEVE), c.captionAfter);
    // Closes the window so the next pass opens a fresh one.
    click(IDC_EXIT);
  }
}

// Between Retrieve and the button another window corrects the item (30.00
// to 45.00) and posts another through the shared record variables and
// cursor. The button acts on the item shown, as it is stored by then.
TEST_F(VoidWindow, TheActionTakesTheItemAsStoredWhenTheButtonIsPressed) {
  struct Case {
    const char* name;
    bool remove;
  };
  for (const Case& c : {Case{"void", false}, Case{"delete", true}}) {
    SCOPED_TRACE(c.name);
    InitializeMaster("Checks");
    InitializePayee();
    addPayee("Acme", 30);
    addItem({'0', 100, "Acme", 30, 'W', 0});
    setBalance(-30);
    open();
    retrieve("100");
    if (c.remove) click(IDC_VOID_DELETE);

    // Plays the other window: changes the stored amount and memo through the same record variables
    // and cursor the void window uses.
    ASSERT_TRUE(readItem('0', 100));
    check_amount = 45;
    std::snprintf(check_memo, sizeof check_memo, "corrected");
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecUpdate(hCheck, rCheck), PXSUCCESS);
    // Called for its side effect of loading Acme's record and cursor, so the update below rewrites
    // that record.
    payeeBalance("Acme");
    payee_balance = 45;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecUpdate(hPayee, rPayee), PXSUCCESS);
    addPayee("Bolt", 12);
    addItem({'0', 101, "Bolt", 12, 'W', 0});
    // 45 for the corrected item plus 12 for the new one gives 57.
    setBalance(-57);

    click(IDC_RETRIEVE);
    EXPECT_EQ(text(IDC_MESSAGE_LINE), c.remove ? "Item was deleted" : "Check was voided");
    if (c.remove) {
      EXPECT_FALSE(readItem('0', 100));
    } else {
      ASSERT_TRUE(readItem('0', 100));
      EXPECT_EQ(check_voided, 1);
      EXPECT_EQ(check_cleared, 1);
      // The void keeps the corrected amount and memo, not the values shown at Retrieve.
      EXPECT_DOUBLE_EQ(check_amount, 45);
      EXPECT_STREQ(check_memo, "corrected");
    }
    // The item posted after Retrieve is left as it was, even though it went through the shared
    // variables.
    ASSERT_TRUE(readItem('0', 101));
    EXPECT_EQ(check_voided, 0);
    // -57 with the stored 45 restored gives -12. Acme's 45 is taken back to 0, while Bolt keeps
    // its 12.
    EXPECT_DOUBLE_EQ(Balance, -12);
    EXPECT_DOUBLE_EQ(storedBalance(), -12);
    EXPECT_DOUBLE_EQ(payeeBalance("Acme"), 0);
    EXPECT_DOUBLE_EQ(payeeBalance("Bolt"), 12);
    click(IDC_EXIT);
  }
}

TEST_F(VoidWindow, TheMessageLineIsRedOnTheWindowColour) {
  open();
  // Retrieve with no number entered puts the complaint on the message line.
  click(IDC_RETRIEVE);
  const ui::Control* line = ui::FindControl(hVoidWnd, IDC_MESSAGE_LINE);
  ASSERT_EQ(line->text, "You must enter/select a number");
  EXPECT_TRUE(line->colored);
  EXPECT_EQ(line->textColor, ui::RGB(255, 0, 0));
  // The background is the system window colour, compared as a value.
  EXPECT_EQ(line->backgroundColor, ui::GetSysColor(ui::COLOR_WINDOW));
}

}  // namespace
