// The clearing window where a scenario cannot reach: items no window of this
// program makes yet (voided, split, other accounts'), other windows working
// on the register between two commands of this one, and the colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/balancing/clear.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// Drives the clearing dialog with no screen, over a fresh Checks table. Tests insert items with
// add, open the dialog, press its buttons with click, read its fields with text, and then check
// the stored flags with readItem. readItem also acts as another window: it moves the shared cursor
// hCheck and overwrites the check_* record variables between two commands of the dialog. Boxes
// records the captions of message boxes so that tests can check none appeared. TearDown resets
// hClearWnd and ClearOpen.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// Keeps the captions of the message boxes shown.
class Boxes : public ui::headless::QuietBackend {
 public:
  // Any wait for input ends at once with a quit message, so pumping never blocks.
  void waitForInput() override { ui::PostQuitMessage(1); }
  int messageBox(ui::HWND, const std::string&, const std::string& caption, unsigned) override {
    shown.push_back(caption);
    return ui::IDOK;
  }
  std::vector<std::string> shown;
};

// Fields not given make an uncleared, unvoided item in category 'W' with no tax mark.
struct Item {
  char account;
  int number;
  std::int16_t cleared = 0;
  std::int16_t voided = 0;
  char category = 'W';
  std::int16_t tax = 0;
};

class ClearWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&boxes);
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "ClearTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("ClearTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, hInst);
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
  }

  void TearDown() override {
    PXExit();
    ui::ResetModel();
    ui::SetBackend(nullptr);
    hWnd = hClearWnd = 0;
    ClearOpen = 0;
  }

  static void add(const Item& item) {
    check_account = item.account;
    check_number = static_cast<std::int16_t>(item.number);
    std::snprintf(check_payee, sizeof check_payee, "Payee %d", item.number);
    std::snprintf(check_date, sizeof check_date, "12/01/92");
    // The amount is number / 4.0, so item 102 is 25.50. Every item is an account debit dated
    // 12/01/92.
    check_amount = item.number / 4.0;
    std::snprintf(check_memo, sizeof check_memo, "Memo %d", item.number);
    check_category = item.category;
    check_tax = item.tax;
    check_cleared = item.cleared;
    check_credit = 0;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  // Puts the shared cursor on an item and its record into the variables,
  // as another window would; false when there is no such item.
  static bool readItem(char account, int number) {
    // The account goes in as a one-character string for the key's first field.
    const char text[2] = {account, '\0'};
    PXPutAlpha(rCheck, 1, text);
    PXPutShort(rCheck, 2, static_cast<std::int16_t>(number));
    // A search on the first two key fields, account and number.
    if (PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST) != PXSUCCESS) return false;
    PXRecGet(hCheck, rCheck);
    GetCheckData(rCheck);
    return true;
  }

  static void open() {
    hClearWnd = ui::CreateDialog(hInst, "ClearDlg", hWnd, CLEARWNDPROC);
    ASSERT_NE(hClearWnd, 0u);
    ClearOpen = 1;
    pump();
  }

  static void pump() {
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) ui::DispatchMessage(&msg);
  }

  static std::string text(int id) { return ui::WindowText(ui::GetDlgItem(hClearWnd, id)); }

  static void click(int id) {
    ui::UserClick(ui::GetDlgItem(hClearWnd, id));
    pump();
  }

  testing_support::TempDir dir;
  Boxes boxes;
};

TEST_F(ClearWindow, OffersTheWorkingAccountsOpenItemsVoidedOrSplit) {
  // Item 5 is cleared, so the walk starts at 7; the '/' and '1' items belong to other accounts.
  add({'/', 1});
  add({'0', 5, 1});
  add({'0', 7, 0, 1});
  add({'0', 9, 0, 0, '\x01'});
  add({'1', 2});
  open();
  // Item numbers are shown padded to four characters.
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "7   ") << "voided but not cleared";
  click(IDC_CLEAR_SKIP);
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "9   ");
  EXPECT_EQ(text(IDC_ITEM_CATEGORY), "SPLIT");
  click(IDC_CLEAR_ITEM);
  // After 9 only an account '1' item remains, so the window closes instead of showing it.
  EXPECT_EQ(hClearWnd, 0u) << "the next account's item is not this account's";
  ASSERT_TRUE(readItem('0', 9));
  EXPECT_EQ(check_cleared, 1);
  // Clearing keeps the split marker in the category.
  EXPECT_EQ(check_category, '\x01');
  ASSERT_TRUE(readItem('0', 7));
  EXPECT_EQ(check_cleared, 0);
  EXPECT_EQ(check_voided, 1);
  for (char account : {'/', '1'}) {
    ASSERT_TRUE(readItem(account, account == '/' ? 1 : 2));
    EXPECT_EQ(check_cleared, 0) << account;
  }

  // An account whose items are all cleared, before one with open items.
  add({'.', 3, 1});
  // '.' sorts just before '0', so the next open items the walk could reach belong to account '0'.
  currentAccount = '.';
  open();
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "No open items to clear");
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "");
  EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(hClearWnd, IDC_CLEAR_ITEM)));
  click(IDC_CLEAR_ITEM);
  EXPECT_NE(hClearWnd, 0u) << "a disabled Clear does nothing";
}

// Between two commands of the clearing window another window moves the
// shared cursor, fills the record variables with another item and changes
// the item shown: the walk goes on from the item shown, and Clear sets the
// flag of that item as it is stored now.
TEST_F(ClearWindow, OtherWindowsBetweenCommandsDoNotLeadItAstray) {
  for (int number : {101, 102, 103, 104}) add({'0', number});
  open();
  // The first open item of account '0'.
  ASSERT_EQ(text(IDC_ITEM_NUMBER), "101 ");

  // The shared cursor goes to 103 before Skip, yet the walk goes on from 101, the item shown.
  ASSERT_TRUE(readItem('0', 103));
  click(IDC_CLEAR_SKIP);
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "102 ");
  // 102 / 4.0 = 25.50, padded to eight characters.
  EXPECT_EQ(text(IDC_ITEM_AMOUNT), "25.50   ");

  // The correction window changes 102's amount and memo, then reads 104.
  ASSERT_TRUE(readItem('0', 102));
  check_amount = 99.99;
  std::snprintf(check_memo, sizeof check_memo, "Corrected");
  PutCheckData(rCheck);
  ASSERT_EQ(PXRecUpdate(hCheck, rCheck), PXSUCCESS);
  ASSERT_TRUE(readItem('0', 104));

  // Clear acts on 102, the item shown, and reads it as it is stored now. The corrected amount and
  // memo stay even though the record variables hold 104.
  click(IDC_CLEAR_ITEM);
  EXPECT_EQ(text(IDC_MESSAGE_LINE), "Item was Cleared");
  EXPECT_EQ(text(IDC_ITEM_NUMBER), "103 ");
  ASSERT_TRUE(readItem('0', 102));
  EXPECT_EQ(check_cleared, 1);
  EXPECT_DOUBLE_EQ(check_amount, 99.99);
  EXPECT_STREQ(check_memo, "Corrected");
  // No other item is cleared or changed.
  for (int number : {101, 103, 104}) {
    ASSERT_TRUE(readItem('0', number));
    EXPECT_EQ(check_cleared, 0) << number;
    EXPECT_DOUBLE_EQ(check_amount, number / 4.0) << number;
  }
}

TEST_F(ClearWindow, AnItemGoneOrClearedMeanwhileIsReportedAndPassedBy) {
  struct Case {
    const char* what;
    void (*meanwhile)();
    const char* message;
  };
  const Case cases[] = {
      {"deleted", [] { PXRecDelete(hCheck); }, "Item no longer exists"},
      {"cleared",
       [] {
         check_cleared = 1;
         PutCheckData(rCheck);
         PXRecUpdate(hCheck, rCheck);
       },
       "Item was already cleared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh table for each case, so the previous case's deletion or clearing is gone.
    InitializeMaster("Checks");
    for (int number : {101, 102, 103}) add({'0', number});
    open();
    ASSERT_EQ(text(IDC_ITEM_NUMBER), "101 ");
    ASSERT_TRUE(readItem('0', 101));
    c.meanwhile();
    click(IDC_CLEAR_ITEM);
    EXPECT_EQ(text(IDC_MESSAGE_LINE), c.message);
    // The window passes 101 by and moves to 102 without clearing it.
    EXPECT_EQ(text(IDC_ITEM_NUMBER), "102 ");
    for (int number : {102, 103}) {
      ASSERT_TRUE(readItem('0', number));
      EXPECT_EQ(check_cleared, 0) << number;
    }
    EXPECT_TRUE(boxes.shown.empty());
    click(IDC_EXIT);
    ASSERT_EQ(hClearWnd, 0u);
  }
}

TEST_F(ClearWindow, TheMessageLineIsRedAndTheTaxMarkBlue) {
  add({'0', 100});
  // The last field marks 101 as a tax item; Skip passes 100, so 101 is shown with the skip
  // message.
  add({'0', 101, 0, 0, 'W', 1});
  open();
  click(IDC_CLEAR_SKIP);
  ASSERT_NE(hClearWnd, 0u);
  struct Case {
    int id;
    const char* text;
    ui::COLORREF colour;
  };
  const Case cases[] = {
      {IDC_MESSAGE_LINE, "Item was skipped", ui::RGB(255, 0, 0)},
      {IDC_ITEM_TAX, "*** Tax Item ***", ui::RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    const ui::Control* control = ui::FindControl(hClearWnd, c.id);
    EXPECT_EQ(control->text, c.text);
    EXPECT_TRUE(control->colored) << c.id;
    EXPECT_EQ(control->textColor, c.colour) << c.id;
    // Both coloured texts sit on the system window colour.
    EXPECT_EQ(control->backgroundColor, ui::GetSysColor(ui::COLOR_WINDOW)) << c.id;
  }
  EXPECT_FALSE(ui::FindControl(hClearWnd, IDC_ITEM_NUMBER)->colored);
}

}  // namespace
