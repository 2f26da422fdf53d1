// The withdrawal window where a scenario cannot reach: payees with a
// description (no window of the program can make one here yet) and the
// colour of the message line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "app/transactions/wdrawals.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// Hands every message to the default procedure, so the main window reacts to nothing on its own
// and only the dialog's handling is exercised.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

class WithdrawalWindow : public ::testing::Test {
 protected:
  // Runs before each test: the UI model is reset and a main window is registered and created, then
  // the engine and tables are set up. The globals at the end give the dialog its account '0', next
  // record, next check number 100 and today's date.
  void SetUp() override {
    ui::ResetModel();
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "WithdrawalTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("WithdrawalTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, hInst);
    ASSERT_NE(hWnd, 0u);
    windowList[0] = hWnd;
    openWindows = 0;
    // The engine has to be initialised before the table set-up calls that follow.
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

  // Closes the engine and clears the dialog globals, so the next test's open() starts from a
  // closed window.
  void TearDown() override {
    PXExit();
    ui::ResetModel();
    hWnd = hWdrawalWnd = 0;
    WdrawalOpen = 0;
  }

  // Creates the dialog under the main window and marks it open. The pump lets anything posted
  // while the dialog was created be handled before the test reads its controls.
  void open() {
    hWdrawalWnd = ui::CreateDialog(hInst, "WithdrawalDlg", hWnd, WITHDRAWALWNDPROC);
    ASSERT_NE(hWdrawalWnd, 0u);
    WdrawalOpen = 1;
    pump();
  }

  // Dispatches queued messages until none remain. Every simulated input is followed by this, so
  // reactions the dialog posts as messages have taken effect before any assertion.
  static void pump() {
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) ui::DispatchMessage(&msg);
  }

  static ui::HWND item(int id) { return ui::GetDlgItem(hWdrawalWnd, id); }
  static std::string text(int id) { return ui::WindowText(item(id)); }

  static void click(int id) {
    ui::UserClick(item(id));
    pump();
  }

  // Fills the payee globals, copies them into the record buffer with PutPayeeData and inserts the
  // record. The address, phone and balance fields are cleared so nothing from an earlier call is
  // carried into this record.
  static void addPayee(char account, const char* name, const char* description) {
    payee_account = account;
    std::snprintf(payee_name, sizeof payee_name, "%s", name);
    std::snprintf(payee_description, sizeof payee_description, "%s", description);
    payee_address[0] = payee_city[0] = payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
    payee_balance = 0;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }

  testing_support::TempDir dir;
};

// Only the two payees of account '0' should appear in the drop-down, in this order. In the cases,
// a chosen payee's description fills the memo only when the memo is empty, an empty description
// leaves the memo empty, and focus moves to the amount each time.
TEST_F(WithdrawalWindow, APayeePickedFromTheListOffersItsDescriptionForAnEmptyMemo) {
  addPayee('0', "Acme Hardware", "Tools and nails");
  addPayee('0', "Bolt Electric", "");
  addPayee('1', "Elsewhere", "Not this account's");
  open();
  click(IDC_WITHDRAWAL_CHECK);

  ui::UserDropDown(item(IDC_ITEM_PAYEE));
  pump();
  EXPECT_EQ(ui::FindControl(item(IDC_ITEM_PAYEE))->items,
            (std::vector<std::string>{"Acme Hardware", "Bolt Electric"}));

  struct Case {
    const char* memoBefore;
    int entry;
    const char* memoAfter;
  };
  const Case cases[] = {
      {"", 0, "Tools and nails"},
      {"", 1, ""},
      {"Own memo", 0, "Own memo"},  // what the user typed stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoBefore + std::string(" / entry ") + std::to_string(c.entry));
    ui::SetDlgItemText(hWdrawalWnd, IDC_ITEM_MEMO, c.memoBefore);
    // Focus is put on the date first, so the later check proves that choosing a payee is what
    // moved it to the amount.
    ui::SetFocus(item(IDC_ITEM_DATE));
    ui::UserChoose(item(IDC_ITEM_PAYEE), c.entry);
    pump();
    EXPECT_EQ(text(IDC_ITEM_MEMO), c.memoAfter);
    EXPECT_EQ(ui::GetFocus(), item(IDC_ITEM_AMOUNT));
  }

  // The memo offered is posted with the check.
  ui::SetDlgItemText(hWdrawalWnd, IDC_ITEM_MEMO, "");
  ui::UserChoose(item(IDC_ITEM_PAYEE), 0);
  ui::UserType(item(IDC_ITEM_AMOUNT), "12");
  click(IDC_OK);
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Check accepted");
  // Looks up the posted check by its two key fields: account '0' and number 100, the LastCheck
  // value SetUp gave.
  check_account = '0';
  check_number = 100;
  PXPutAlpha(rCheck, 1, "0");
  PXPutShort(rCheck, 2, 100);
  ASSERT_EQ(PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST), PXSUCCESS);
  PXRecGet(hCheck, rCheck);
  GetCheckData(rCheck);
  EXPECT_STREQ(check_memo, "Tools and nails");
  EXPECT_STREQ(check_payee, "Acme Hardware");
}

// Pressing OK with no amount puts the amount error on the message line; the test then reads that
// line's colours.
TEST_F(WithdrawalWindow, TheMessageLineIsRedOnTheWindowColour) {
  open();
  click(IDC_OK);
  const ui::Control* line = ui::FindControl(hWdrawalWnd, IDC_MESSAGE_LINE);
  ASSERT_EQ(line->text, "Amount must be entered");
  EXPECT_TRUE(line->colored);
  EXPECT_EQ(line->textColor, ui::RGB(255, 0, 0));
  EXPECT_EQ(line->backgroundColor, ui::GetSysColor(ui::COLOR_WINDOW));
}

}  // namespace
