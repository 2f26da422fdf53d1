// The correction window where a scenario cannot reach: split and voided
// items (no window of this program can make them yet), other windows'
// work between Retrieve and Modify, a correction the register cannot store,
// and the reading of item numbers. Items are put straight into the tables,
// and other windows' work is done on the shared cursors and record
// variables, as those windows do it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/corrections/correct.h"
#include "app/corrections/itemlist.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// Drives the correction dialog with no screen, over fresh account, Checks, splits, category and
// payee tables. Tests build items, splits and payees with addItem, addSplit and addPayee, open the
// dialog, and use retrieve to type a number and press Retrieve. They edit the fields and press
// that button again to store the correction. Then they read back the stored item, the payee's
// total and the account balance with findItem, paidTo and storedBalance. Between the two presses,
// findItem also acts as another window: it moves the shared cursor hCheck and the check_*
// variables. Boxes records every message box and fails any test in which the dialog waits for
// input.
class Boxes : public ui::headless::QuietBackend {
 public:
  void waitForInput() override {
    ADD_FAILURE() << "the window waited for input";
    ui::PostQuitMessage(1);
  }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    shown.push_back(caption + ": " + text);
    return ui::IDOK;
  }

  std::vector<std::string> shown;
};

ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// The defaults make an uncleared, unvoided debit in category 'W'.
struct NewItem {
  std::int16_t number;
  const char* payee;
  double amount;
  char category = 'W';
  std::int16_t credit = 0;
  std::int16_t voided = 0;
  std::int16_t cleared = 0;
};

class CorrectionWindow : public ::testing::Test {
 protected:
  // Fixing the globals here means every test starts from the same Balance, counters and date.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&boxes);
    RegisterResources();
    ui::RegisterClass(ui::WNDCLASS{"CorrectTest", plainWindow, ""});
    hInst = 1;
    hWnd = ui::CreateWindow("CorrectTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, hInst);
    ASSERT_NE(hWnd, 0u);
    windowList[0] = hWnd;
    openWindows = 0;
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    optionalCat = autoPayeeAdd = 0;
    Balance = 0;
    NextRecord = 6000;
    LastCheck = 100;
    LastOLB = 4000;
    std::snprintf(sDate, sizeof sDate, "12/01/92");
  }

  void TearDown() override {
    PXExit();
    ui::SetBackend(nullptr);
    ui::ResetModel();
    hWnd = hCorrectWnd = 0;
    CorrectOpen = 0;
  }

  void open() {
    hCorrectWnd = ui::CreateDialog(hInst, "CorrectDlg", hWnd, CORRECTWNDPROC);
    ASSERT_NE(hCorrectWnd, 0u);
    CorrectOpen = 1;
    pump();
  }

  static void pump() {
    ui::MSG msg;
    // Handles at most 1000 messages per pump. Each message goes to IsDialogMessage first, as in a
    // dialog's message loop.
    for (int i = 0; i < 1000 && ui::PeekMessage(&msg, true); ++i) {
      if (!ui::IsDialogMessage(hCorrectWnd, &msg)) ui::DispatchMessage(&msg);
    }
  }
  static ui::HWND control(int id) { return ui::GetDlgItem(hCorrectWnd, id); }
  static std::string text(int id) { return ui::WindowText(control(id)); }
  static void type(int id, const char* typed) {
    ui::UserType(control(id), typed);
    pump();
  }
  static void click(int id) {
    ui::UserClick(control(id));
    pump();
  }
  // After a retrieve, the tests press IDC_RETRIEVE again to store the correction.
  static void retrieve(const char* number) {
    type(IDC_ITEM_NUMBER, number);
    click(IDC_RETRIEVE);
  }

  // The working account's balance as stored, in the account record.
  static double storedBalance() {
    // Account '0' is found by a search on its first field.
    PXPutAlpha(rAccount, 1, "0");
    EXPECT_EQ(PXSrchFld(hAccount, rAccount, 1, SEARCHFIRST), PXSUCCESS);
    PXRecGet(hAccount, rAccount);
    GetAccountData(rAccount);
    return account_balance;
  }

  // Every item belongs to account '0', is dated 11/20/92 and has no memo and no tax mark.
  static void addItem(const NewItem& item) {
    check_account = '0';
    check_number = item.number;
    std::snprintf(check_payee, sizeof check_payee, "%s", item.payee);
    std::snprintf(check_date, sizeof check_date, "11/20/92");
    check_amount = item.amount;
    check_memo[0] = '\0';
    check_category = item.category;
    check_tax = 0;
    check_cleared = item.cleared;
    check_credit = item.credit;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }
  static void addSplit(std::int16_t number, char letter, double amount) {
    split_account = '0';
    split_number = number;
    split_category = letter;
    split_amount = amount;
    PutSplitData(rSplit);
    ASSERT_EQ(PXRecInsert(hSplit, rSplit), PXSUCCESS);
  }
  // paid is the payee's running total, which paidTo reads back.
  static void addPayee(const char* name, double paid) {
    payee_account = '0';
    std::snprintf(payee_name, sizeof payee_name, "%s", name);
    payee_description[0] = payee_address[0] = payee_city[0] = '\0';
    payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
    payee_balance = paid;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }

  // Makes the item current on the shared cursor and reads it into the
  // record variables, as another window looking at it would.
  static bool findItem(std::int16_t number) {
    PXPutAlpha(rCheck, 1, "0");
    PXPutShort(rCheck, 2, number);
    if (PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST) != PXSUCCESS) return false;
    PXRecGet(hCheck, rCheck);
    GetCheckData(rCheck);
    return true;
  }
  static double paidTo(const char* name) {
    // The payee is searched on two key fields: account '0' and the name.
    PXPutAlpha(rPayee, 1, "0");
    PXPutAlpha(rPayee, 2, name);
    EXPECT_EQ(PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST), PXSUCCESS);
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    return payee_balance;
  }
  static int splitsOf(std::int16_t number) {
    int count = 0;
    // Walks the whole splits table and counts the parts of this item number in account '0'.
    for (PXCODE rc = PXRecFirst(hSplit); rc == PXSUCCESS; rc = PXRecNext(hSplit)) {
      PXRecGet(hSplit, rSplit);
      GetSplitData(rSplit);
      if (split_account == '0' && split_number == number) ++count;
    }
    return count;
  }

  Boxes boxes;
  testing_support::TempDir dir;
};

TEST_F(CorrectionWindow, ASplitItemKeepsItsAmountAndPartsButTakesDateMemoTaxAndUnclear) {
  addPayee("Acme Hardware", 60);
  // Category '\x01' marks the split item, which starts cleared and has two parts: 40 + 20 = 60.
  addItem({100, "Acme Hardware", 60, '\x01', 0, 0, 1});
  addSplit(100, 'W', 40);
  addSplit(100, 'S', 20);
  open();
  retrieve("100");

  EXPECT_EQ(text(IDC_ITEM_CATEGORY), "SPLIT");
  EXPECT_EQ(text(IDC_ITEM_AMOUNT), "60.00   ");
  // On a split item the amount and the category cannot be edited.
  EXPECT_FALSE(ui::IsWindowEnabled(control(IDC_ITEM_AMOUNT)));
  EXPECT_FALSE(ui::IsWindowEnabled(control(IDC_ITEM_CATEGORY)));
  EXPECT_TRUE(ui::IsWindowEnabled(control(IDC_ITEM_MEMO)));
  EXPECT_TRUE(ui::IsWindowEnabled(control(IDC_ITEM_TAX)));
  EXPECT_TRUE(ui::IsWindowEnabled(control(IDC_CORRECT_UNCLEAR)));

  // Whatever the disabled boxes come to hold, the amount and the marker stay.
  ui::SetDlgItemText(hCorrectWnd, IDC_ITEM_AMOUNT, "75");
  ui::SetDlgItemText(hCorrectWnd, IDC_ITEM_CATEGORY, "W");
  type(IDC_ITEM_DATE, "11/25/92");
  type(IDC_ITEM_MEMO, "Shelves and screws");
  click(IDC_ITEM_TAX);
  click(IDC_CORRECT_UNCLEAR);
  // The second press stores the correction.
  click(IDC_RETRIEVE);

  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Data was corrected");
  ASSERT_TRUE(findItem(100));
  EXPECT_STREQ(check_date, "11/25/92");
  EXPECT_STREQ(check_memo, "Shelves and screws");
  EXPECT_EQ(check_tax, 1);
  EXPECT_EQ(check_cleared, 0);
  // The split marker, the amount of 60 and both parts stay. The payee total and Balance do not
  // move, since the amount did not change.
  EXPECT_EQ(check_category, '\x01');
  EXPECT_EQ(check_amount, 60);
  EXPECT_EQ(splitsOf(100), 2);
  EXPECT_EQ(paidTo("Acme Hardware"), 60);
  EXPECT_EQ(Balance, 0);
  EXPECT_TRUE(boxes.shown.empty());
}

// The amount goes from 50.00 to 45.00 in each case.
TEST_F(CorrectionWindow, TheDifferenceMovesBalanceAndPayeeUnlessTheItemIsVoided) {
  struct Case {
    const char* name;
    std::int16_t credit;
    std::int16_t voided;
    double balance;
    double paid;
  };
  // Going from 50 to 45, a check moves Balance up by 5 and the payee total down by 5. A deposit
  // moves Balance down by 5 and leaves the payee alone, and a voided item moves neither.
  const Case cases[] = {
      {"check", 0, 0, 5, -5},
      {"deposit", 1, 0, -5, 0},
      {"voided check", 0, 1, 0, 0},
      {"voided deposit", 1, 1, 0, 0},
  };
  addPayee("Acme Hardware", 0);
  open();
  std::int16_t number = 100;
  // One window serves every case and Balance carries over between them, so each case measures
  // differences from its own starting values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addItem({number, "Acme Hardware", 50, 'W', c.credit, c.voided});
    const double balanceBefore = Balance;
    const double paidBefore = paidTo("Acme Hardware");
    retrieve(std::to_string(number).c_str());
    type(IDC_ITEM_AMOUNT, "45");
    click(IDC_RETRIEVE);

    EXPECT_EQ(text(IDC_MESSAGE_LINE), "Data was corrected");
    ASSERT_TRUE(findItem(number));
    EXPECT_EQ(check_amount, 45);
    EXPECT_EQ(check_voided, c.voided);
    EXPECT_DOUBLE_EQ(Balance - balanceBefore, c.balance);
    // The account record holds the same balance as Balance after each correction.
    EXPECT_DOUBLE_EQ(storedBalance(), Balance);
    EXPECT_DOUBLE_EQ(paidTo("Acme Hardware") - paidBefore, c.paid);
    ++number;
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// Between Retrieve and Modify another window moves the shared cursor and
// record variables to another item, voids the item shown and the clearing
// window clears it. Modify stores the item shown, over what is stored now.
TEST_F(CorrectionWindow, ModifyStoresTheItemShownOverWhatOtherWindowsStoredMeanwhile) {
  addPayee("Acme Hardware", 80);
  addItem({100, "Acme Hardware", 50});
  addItem({101, "Acme Hardware", 30});
  open();
  retrieve("100");
  type(IDC_ITEM_MEMO, "Corrected");
  type(IDC_ITEM_AMOUNT, "45");

  // Another window voids and clears item 100, then leaves the cursor and the variables on 101.
  ASSERT_TRUE(findItem(100));
  check_voided = 1;
  check_cleared = 1;
  PutCheckData(rCheck);
  ASSERT_EQ(PXRecUpdate(hCheck, rCheck), PXSUCCESS);
  ASSERT_TRUE(findItem(101));

  click(IDC_RETRIEVE);
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Data was corrected");
  // Item 100 takes the memo and amount shown, and keeps the voided and cleared flags stored
  // meanwhile.
  ASSERT_TRUE(findItem(100));
  EXPECT_STREQ(check_memo, "Corrected");
  EXPECT_EQ(check_amount, 45);
  EXPECT_EQ(check_voided, 1);
  EXPECT_EQ(check_cleared, 1);
  ASSERT_TRUE(findItem(101));
  EXPECT_STREQ(check_memo, "");
  EXPECT_EQ(check_amount, 30);
  // Voided meanwhile: it no longer counts.
  EXPECT_EQ(Balance, 0);
  EXPECT_EQ(paidTo("Acme Hardware"), 80);

  // An item deleted meanwhile is not found, and not made anew.
  retrieve("101");
  type(IDC_ITEM_AMOUNT, "20");
  ASSERT_TRUE(findItem(101));
  ASSERT_EQ(PXRecDelete(hCheck), PXSUCCESS);
  click(IDC_RETRIEVE);
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Number was not found");
  EXPECT_FALSE(findItem(101));
  EXPECT_EQ(Balance, 0);
  EXPECT_EQ(paidTo("Acme Hardware"), 80);
  EXPECT_TRUE(boxes.shown.empty());
}

// The payee cannot be updated: neither the item nor the balance changes,
// and the engine's error is shown once.
TEST_F(CorrectionWindow, ACorrectionThatCannotBeStoredWholeLeavesNothing) {
  // No payee record exists for this payee, so updating the payee finds nothing.
  addItem({100, "Gone Payee", 50});
  Balance = -50;
  open();
  retrieve("100");
  type(IDC_ITEM_MEMO, "Corrected");
  type(IDC_ITEM_AMOUNT, "45");
  click(IDC_RETRIEVE);

  // Exactly one box, carrying the engine's record-not-found message.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{std::string("Paradox Error: ") + PXErrMsg(PXERR_RECNOTFOUND)});
  // The button reads Retrieve again and the number field is empty.
  EXPECT_EQ(text(IDC_RETRIEVE), "Retrieve");
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "");
  ASSERT_TRUE(findItem(100));
  EXPECT_EQ(check_amount, 50);
  EXPECT_STREQ(check_memo, "");
  EXPECT_EQ(Balance, -50);
}

TEST_F(CorrectionWindow, TheMessageLineIsRedOnTheWindowColour) {
  open();
  // Pressing Retrieve with no number typed finds nothing.
  click(IDC_RETRIEVE);
  const ui::Control* line = ui::FindControl(hCorrectWnd, IDC_MESSAGE_LINE);
  ASSERT_EQ(line->text, "Number was not found");
  EXPECT_TRUE(line->colored);
  EXPECT_EQ(line->textColor, ui::RGB(255, 0, 0));
  EXPECT_EQ(line->backgroundColor, ui::GetSysColor(ui::COLOR_WINDOW));
}

// Reads the leading digits and passes leading blanks: "0100-…" gives 100 and "7x" gives 7. More
// than five digits, a sign, empty text or letters give 0.
TEST(ItemNumber, IsReadWholeFromTheStartOfTheText) {
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"0100-( 50.00)Acme Hardware", 100},
      {"10000-(12345.50)A payee", 10000},
      {"32767", 32767},
      {"99999", 99999},
      {"  42", 42},
      {"7x", 7},
      {"123456", 0},  // more digits than any number has: no item
      {"", 0},
      {"abc", 0},
      {"-5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadItemNumber(c.text), c.number);
  }
}

}  // namespace
