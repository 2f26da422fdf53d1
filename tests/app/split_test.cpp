// The split dialog, run modally over the deposit window's form with its
// Number, payee and Amount filled as the deposit window leaves them. The
// user's input comes from a list of steps, one per wait for input.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "app/transactions/splits.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// Runs the modal dialog's input one step per wait. Running out of steps is a failure that quits
// with code 1, so the modal loop cannot wait forever. Help requests are recorded by their key.
class Steps : public ui::headless::QuietBackend {
 public:
  std::deque<std::function<void()>> steps;
  std::vector<std::string> boxes;
  std::vector<std::string> helpKeys;

  void waitForInput() override {
    if (steps.empty()) {
      ADD_FAILURE() << "the dialog waits for more input than the test gives";
      ui::PostQuitMessage(1);
      return;
    }
    const auto step = std::move(steps.front());
    steps.pop_front();
    step();
  }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }
  void help(const std::string&, unsigned, const std::string& key) override { helpKeys.push_back(key); }
};

// The deposit window's procedure only reports WM_INITDIALOG as handled; the test fills its fields
// itself.
bool PlainDialog(ui::HWND, ui::UINT message, ui::WPARAM, ui::LPARAM) { return message == ui::WM_INITDIALOG; }

ui::LRESULT PlainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// The split dialog's active copy: its controls, and input as a user gives it.
ui::HWND dialog() { return ui::GetActiveWindow(); }
std::string text(int id) { return ui::WindowText(ui::GetDlgItem(dialog(), id)); }
std::vector<std::string> lines() { return ui::FindControl(dialog(), IDC_ITEM_CATEGORY)->items; }
void type(const std::string& part) { ui::UserType(ui::GetDlgItem(dialog(), IDC_SPLIT_AMOUNT), part); }
// Finds the list line for the category letter and fails the step when there is none, then chooses
// it as a user would.
void choose(char letter) {
  const int index = ui::ListFind(dialog(), IDC_ITEM_CATEGORY, std::string(1, letter));
  ASSERT_GE(index, 0) << letter;
  ui::UserChoose(ui::GetDlgItem(dialog(), IDC_ITEM_CATEGORY), index);
}
void click(int id) { ui::UserClick(ui::GetDlgItem(dialog(), id)); }
bool splitAmountFocused() { return ui::GetFocus() == ui::GetDlgItem(dialog(), IDC_SPLIT_AMOUNT); }

const std::vector<std::string> kCategoryLines = {"A DB Adjustment  ", "D Deposit        ", "J CR Adjustment  ",
                                                 "S Service Chgs   ", "W Withdrawals    "};

class SplitDialog : public ::testing::Test {
 protected:
  // The deposit window is filled as the deposit window leaves it: number 6000, payee .Deposit-ATM,
  // amount 100.00. PendingSplits starts with one entry, so the tests can see that Done replaces it
  // and Cancel clears it.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend);
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "SplitTest";
    windowClass.lpfnWndProc = PlainWindow;
    ui::RegisterClass(windowClass);
    hWnd = ui::CreateWindow("SplitTest", "Vantory", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, 1);
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    hDepositWnd = ui::CreateDialog(0, "Deposit", hWnd, PlainDialog);
    fillCaller("6000", ".Deposit-ATM", "100.00");
    PendingSplits = {{'X', 1.00}};  // left from an earlier split
  }

  void TearDown() override {
    PXExit();
    ui::SetBackend(nullptr);
    ui::ResetModel();
    hDepositWnd = 0;
    hWnd = 0;
  }

  static void fillCaller(const char* number, const char* payee, const char* amount) {
    ui::SetDlgItemText(hDepositWnd, IDC_ITEM_NUMBER, number);
    ui::SetDlgItemText(hDepositWnd, IDC_ITEM_PAYEE, payee);
    ui::SetDlgItemText(hDepositWnd, IDC_ITEM_AMOUNT, amount);
  }

  // The dialog runs modally over hDepositWnd, and its result is returned: 0 after Done, -1 after
  // Cancel or Escape. Every step must have been used.
  int run(std::initializer_list<std::function<void()>> steps) {
    backend.steps = steps;
    const int result = ui::DialogBox(0, "SplitDlg", hDepositWnd, SPLITDLGPROC);
    EXPECT_TRUE(backend.steps.empty()) << backend.steps.size() << " steps not taken";
    return result;
  }

  static std::int32_t rows(TABLEHANDLE table) {
    // Stays -1 when PXTblNRecs fails.
    std::int32_t n = -1;
    PXTblNRecs(table, &n);
    return n;
  }

  Steps backend;
  testing_support::TempDir dir_;
};

// 60 goes to W, leaving 40, which is offered as the next part and goes to D, leaving 0. Choosing W
// again returns its 60, which is then given back to W. Done returns 0 and keeps the parts in list
// order; nothing is written to the split table.
TEST_F(SplitDialog, AHundredSplitSixtyAndFortyIsKeptForThePosting) {
  const int result = run({
      [] {
        // The number field joins the deposit's number and payee with "; ".
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "6000; .Deposit-ATM");
        EXPECT_EQ(text(IDC_ITEM_AMOUNT), "100.00");
        EXPECT_EQ(text(IDC_SPLIT_AMOUNT), "100.00");
        EXPECT_EQ(text(IDC_SPLIT_REMAINING), "100.00");
        EXPECT_EQ(lines(), kCategoryLines);
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "");
        type("60");
      },
      [] { choose('W'); },
      [] {
        EXPECT_EQ(lines()[4], "W-60.00    (Withdrawals)");
        EXPECT_EQ(text(IDC_SPLIT_REMAINING), "40.00 ");
        EXPECT_EQ(text(IDC_SPLIT_AMOUNT), "40.00 ") << "the rest is offered as the next part";
        EXPECT_TRUE(splitAmountFocused());
        EXPECT_EQ(ui::FindControl(dialog(), IDC_SPLIT_AMOUNT)->selectionLast, -1) << "selected, to be typed over";
        choose('D');
      },
      [] {
        EXPECT_EQ(lines()[1], "D-40.00    (Deposit)");
        EXPECT_EQ(text(IDC_SPLIT_REMAINING), "0.00  ");
        choose('W');  // gives its part back
      },
      [] {
        EXPECT_EQ(lines(), (std::vector<std::string>{kCategoryLines[0], "D-40.00    (Deposit)", kCategoryLines[2],
                                                     kCategoryLines[3], kCategoryLines[4]}));
        EXPECT_EQ(text(IDC_SPLIT_REMAINING), "60.00   ");
        EXPECT_EQ(text(IDC_SPLIT_AMOUNT), "60.00   ");
        EXPECT_TRUE(splitAmountFocused());
        choose('W');
      },
      [] {
        EXPECT_EQ(lines()[4], "W-60.00    (Withdrawals)");
        click(IDC_SPLIT_DONE);
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PendingSplits, (std::vector<PendingSplit>{{'D', 40.00}, {'W', 60.00}})) << "in list order";
  EXPECT_EQ(rows(hSplit), 0) << "the posting stores them, with its item";
  EXPECT_TRUE(backend.boxes.empty());
}

// A part must read wholly as a number, be above zero and be no more than what remains. "12.345"
// becomes 12.35 on the line and leaves 87.65, so both use one rounding. "0.004" is refused like 0,
// and "100.01" gets its own message. Each case is a separate run, ended with Cancel.
TEST_F(SplitDialog, APartMustBeAnAmountAboveZeroAndNoMoreThanWhatRemains) {
  struct Case {
    const char* part;
    const char* message;
    const char* line;  // W's line afterwards
    const char* remaining;
  };
  const char* const kInvalid = "Amount was 0 or invalid, ignored!!!";
  const Case cases[] = {
      {"100.00", "", "W-100.00   (Withdrawals)", "0.00  "},
      {"100", "", "W-100.00   (Withdrawals)", "0.00  "},
      {"100.01", "You can't split more than the original amount!!!", "W Withdrawals    ", "100.00"},
      {"12.345", "", "W-12.35    (Withdrawals)", "87.65 "},  // rounded once, the same in both
      {"0", kInvalid, "W Withdrawals    ", "100.00"},
      {"0.004", kInvalid, "W Withdrawals    ", "100.00"},
      {"", kInvalid, "W Withdrawals    ", "100.00"},
      {"abc", kInvalid, "W Withdrawals    ", "100.00"},
      {"12abc", kInvalid, "W Withdrawals    ", "100.00"},
      {"-5", kInvalid, "W Withdrawals    ", "100.00"},
      {"\xc3\xa9", kInvalid, "W Withdrawals    ", "100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    run({[&] { type(c.part); }, [] { choose('W'); },
         [&] {
           EXPECT_EQ(text(IDC_MESSAGE_LINE), c.message);
           EXPECT_EQ(lines()[4], c.line);
           EXPECT_EQ(text(IDC_SPLIT_REMAINING), c.remaining);
           EXPECT_TRUE(splitAmountFocused());
           EXPECT_EQ(ui::ListGetSel(dialog(), IDC_ITEM_CATEGORY), -1) << "so the same line can be chosen again";
           click(IDC_CANCEL);
         }});
  }
}

// Done with 70 left is refused, with the message red on the window color and focus back on the
// amount. Help asks for the "SPLITS" key. Cancel then returns -1 and leaves nothing pending,
// dropping the entry set in SetUp.
TEST_F(SplitDialog, DoneWithSomethingLeftIsRefusedAndCancelKeepsNothing) {
  const int result = run({
      [] {
        type("30");
      },
      [] { choose('A'); },
      [] { click(IDC_SPLIT_DONE); },
      [] {
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "You must completely exhaust the remaining amount!!!");
        const ui::Control* line = ui::FindControl(dialog(), IDC_MESSAGE_LINE);
        EXPECT_TRUE(line->colored);
        EXPECT_EQ(line->textColor, ui::RGB(255, 0, 0));
        EXPECT_EQ(line->backgroundColor, ui::GetSysColor(ui::COLOR_WINDOW));
        EXPECT_TRUE(splitAmountFocused());
        click(IDM_TRANSACTION_HELP);
      },
      [] { click(IDC_CANCEL); },
  });
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(PendingSplits.empty());
  EXPECT_EQ(backend.helpKeys, std::vector<std::string>{"SPLITS"});
}

// With no categories nothing can take a part, so Done is always refused, and only Escape ends the
// dialog, returning -1. The amount "12." is shown in remaining just as the deposit window had it.
TEST_F(SplitDialog, WithoutCategoriesOnlyCancelEndsIt) {
  currentAccount = '1';  // the seeded categories are account 0's
  fillCaller("12345", ".Deposit-Counter", "12.");
  const int result = run({
      [] {
        EXPECT_TRUE(lines().empty());
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "12345; .Deposit-Counter") << "the whole number";
        EXPECT_EQ(text(IDC_SPLIT_REMAINING), "12.");
        click(IDC_SPLIT_DONE);
      },
      [] {
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "You must completely exhaust the remaining amount!!!");
        ui::UserKey(ui::VK_ESCAPE);
      },
  });
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(PendingSplits.empty());
  // The whole number 12345 from the deposit window's Number field is kept in split_number.
  EXPECT_EQ(split_number, 12345);
}

}  // namespace
