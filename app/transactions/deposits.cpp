// The deposit window: money coming into the working account. The user picks
// a kind (ATM, counter, automatic, refund, credit adjustment, transfer in),
// which sets the payee text, the memo and the proposed category; DoDeposit
// validates the form into the check record variables, and the posting hands
// them to PostItem as one unit with the working account's balance and
// NextRecord. "Split" validates everything but the category, runs the split
// dialog and, on "Done", posts the item with the split marker and the parts
// the dialog kept.
#include "app/transactions/deposits.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/base.h"
#include "app/masters/category.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"
#include "app/transactions/splits.h"

using namespace ui;

namespace {

struct DepositKind {
  int id;
  const char* payee;
  const char* memo;  // nullptr: the Memo box is cleared
  char category;     // proposed; "<letter> -" when it is not on file
};

constexpr DepositKind kKinds[] = {
    {IDC_DEPOSIT_ATM, ".Deposit-ATM", nullptr, 'D'},
    {IDC_DEPOSIT_AUTOMATIC, ".Deposit-Automatic", nullptr, 'D'},
    // A refund shares the ATM payee text; memo and letter tell it apart.
    {IDC_DEPOSIT_REFUND, ".Deposit-ATM", "Perscription Refund", 'R'},
    {IDC_DEPOSIT_COUNTER, ".Deposit-Counter", nullptr, 'D'},
    {IDC_DEPOSIT_ADJUSTMENT, ".Adj- Credit(+)", "Credit Adjustment", 'J'},
    {IDC_DEPOSIT_TRANSFER_IN, ".Deposit-Transfer", "Transfer", 'D'},
};

constexpr char kSplitMarker = '\x01';
// Room for any text a box can hold; what is too long is refused, not cut.
constexpr int kBoxText = 256;

char DepositMessage[81];
bool split_occurred;
const DepositKind* chosenKind = &kKinds[0];

void setMessage(HWND window, const char* text) {
  std::snprintf(DepositMessage, sizeof DepositMessage, "%s", text);
  SetDlgItemText(window, IDC_MESSAGE_LINE, DepositMessage);
}

void showNextRecord(HWND window) { SetDlgItemText(window, IDC_ITEM_NUMBER, std::to_string(NextRecord)); }

const DepositKind* findKind(int id) {
  for (const DepositKind& kind : kKinds) {
    if (kind.id == id) return &kind;
  }
  return nullptr;
}

// The kind's letter with its description, or "<letter> -" when the working
// account has no such category.
void proposeCategory(HWND window, char letter) {
  const std::string fallback = std::string(1, letter) + " -";
  SetDlgItemText(window, IDC_ITEM_CATEGORY, CategoryEntry(letter, fallback.c_str()));
}

int refuse(HWND window, const char* message, int id) {
  setMessage(window, message);
  return id;
}

// The amount of the Amount box into check_amount; 0 or the control at fault.
int readAmount(HWND window) {
  char text[kBoxText];
  GetDlgItemText(window, IDC_ITEM_AMOUNT, text, sizeof text);
  switch (ReadAmount(text, &check_amount)) {
    case AmountText::Empty:
      return refuse(window, "Amount must be entered", IDC_ITEM_AMOUNT);
    case AmountText::NotNumeric:
      return refuse(window, "Amount must be numeric", IDC_ITEM_AMOUNT);
    case AmountText::Ok:
      break;
  }
  if (!(check_amount > 0)) return refuse(window, "Amount must be > 0", IDC_ITEM_AMOUNT);
  return 0;
}

int readCategory(HWND window) {
  if (split_occurred) {
    check_category = kSplitMarker;
    return 0;
  }
  char letter[2] = {};
  GetDlgItemText(window, IDC_ITEM_CATEGORY, letter, sizeof letter);
  check_category = letter[0];
  if (EditCategory(check_category) == 0) return refuse(window, "Category not in table", IDC_ITEM_CATEGORY);
  return 0;
}

// The parts of a split go with the posting they were made for. "SPLIT"
// gives way to the kind's category again, so the next deposit is not posted
// under the letter S by mistake.
void dropSplit(HWND window) {
  if (split_occurred) proposeCategory(window, chosenKind->category);
  split_occurred = false;
  PendingSplits.clear();
}

// After each posting: ready for the next deposit of the same kind.
void prepareNext(HWND window) {
  showNextRecord(window);
  SetDlgItemText(window, IDC_ITEM_AMOUNT, "");
  CheckDlgButton(window, IDC_CLEAR_ADJUSTMENT, 0);
  dropSplit(window);
  InvalidateRect(hWnd, nullptr, true);
  FocusControl(window, IDC_ITEM_DATE);
}

void onOk(HWND window) {
  const int fault = DoDeposit(window);
  if (fault != 0) {
    dropSplit(window);
    FocusControl(window, fault);
    return;
  }
  Posting posting;
  posting.counter = ItemCounter::Other;
  posting.balanceChange = check_amount;
  if (split_occurred) posting.splits = PendingSplits;
  // A failure has been shown in a box; the line must not still claim the
  // last deposit's success.
  setMessage(window, PostItem(posting) == PXSUCCESS ? "Deposit Accepted" : "");
  prepareNext(window);
}

void onSplit(HWND window) {
  split_occurred = true;
  const int fault = DoDeposit(window);
  split_occurred = false;
  if (fault != 0) {
    FocusControl(window, fault);
    return;
  }
  if (DialogBox(hInst, "SplitDlg", window, SPLITDLGPROC) == 0) {
    split_occurred = true;
    SetDlgItemText(window, IDC_ITEM_CATEGORY, "SPLIT");
    PostMessage(window, WM_COMMAND, IDC_OK, 0);
    return;
  }
  setMessage(window, "");
  split_occurred = false;
  PendingSplits.clear();
}

void chooseKind(HWND window, const DepositKind& kind) {
  SetupDeposit(window);
  chosenKind = &kind;
  CheckRadioButton(window, IDC_DEPOSIT_ATM, IDC_DEPOSIT_TRANSFER_IN, kind.id);
  SetDlgItemText(window, IDC_ITEM_PAYEE, kind.payee);
  if (kind.memo != nullptr) SetDlgItemText(window, IDC_ITEM_MEMO, kind.memo);
  proposeCategory(window, kind.category);
  if (kind.id == IDC_DEPOSIT_ADJUSTMENT) {
    CheckDlgButton(window, IDC_CLEAR_ADJUSTMENT, 0);
    EnableWindow(GetDlgItem(window, IDC_CLEAR_ADJUSTMENT), true);
  }
}

void onInit(HWND window) {
  TransactionInit(window);
  setMessage(window, "");
  split_occurred = false;
  PostMessage(window, WM_COMMAND, IDC_DEPOSIT_ATM, 0);
}

void onExit(HWND window) {
  SaveWorkingAccount();
  TransactionExit(window, &DepositOpen, &hDepositWnd);
}

bool onCommand(HWND window, WPARAM wParam) {
  const int id = static_cast<int>(LOWORD(wParam));
  if (const DepositKind* kind = findKind(id)) {
    chooseKind(window, *kind);
    return true;
  }
  switch (id) {
    case IDC_OK:
      onOk(window);
      return true;
    case IDC_SPLIT:
      onSplit(window);
      return true;
    case IDC_EXIT:
      onExit(window);
      return true;
    case IDC_CLEAR_ADJUSTMENT:
      ToggleCheck(window, IDC_CLEAR_ADJUSTMENT);
      return true;
    case IDC_ITEM_CATEGORY:
      if (HIWORD(wParam) == CBN_DROPDOWN) FillCategoryList(window, IDC_ITEM_CATEGORY);
      if (HIWORD(wParam) == CBN_SELCHANGE) FocusControl(window, IDC_ITEM_DATE);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "DEPOSITS");
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetupDeposit(HWND window) {
  EnableWindow(GetDlgItem(window, IDC_ITEM_NUMBER), false);
  showNextRecord(window);
  LimitText(window, IDC_ITEM_DATE, 8);
  SetDlgItemText(window, IDC_ITEM_DATE, sDate);
  SetDlgItemText(window, IDC_ITEM_PAYEE, "");
  LimitText(window, IDC_ITEM_AMOUNT, 8);
  LimitText(window, IDC_ITEM_MEMO, 30);
  SetDlgItemText(window, IDC_ITEM_MEMO, "");
  LimitText(window, IDC_ITEM_CATEGORY, 1);
  SetDlgItemText(window, IDC_ITEM_CATEGORY, "");
  CheckDlgButton(window, IDC_CLEAR_ADJUSTMENT, 0);
  EnableWindow(GetDlgItem(window, IDC_CLEAR_ADJUSTMENT), false);
  setMessage(window, "");
  FocusControl(window, IDC_ITEM_DATE);
}

int DoDeposit(HWND window) {
  check_number = NextRecord;
  GetDlgItemText(window, IDC_ITEM_PAYEE, check_payee, sizeof check_payee);

  char date[kBoxText];
  GetDlgItemText(window, IDC_ITEM_DATE, date, sizeof date);
  if (!ReadPostingDate(date, check_date)) return refuse(window, "An invalid date was entered", IDC_ITEM_DATE);
  std::memcpy(sDate, check_date, sizeof sDate);

  if (const int fault = readAmount(window)) return fault;

  GetDlgItemText(window, IDC_ITEM_MEMO, check_memo, sizeof check_memo);

  if (const int fault = readCategory(window)) return fault;

  check_tax = check_voided = check_cleared = 0;
  check_credit = 1;
  if (chosenKind->id == IDC_DEPOSIT_ADJUSTMENT && IsDlgButtonChecked(window, IDC_CLEAR_ADJUSTMENT)) check_cleared = 1;
  return 0;
}

bool DEPOSITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(window);
      return true;
    case WM_ACTIVATE:
      TransactionActivate(window, wParam);
      return false;
    case WM_CLOSE:
      PostMessage(window, WM_COMMAND, IDC_EXIT, 0);
      return true;
    case WM_COMMAND:
      return onCommand(window, wParam);
    default:
      return false;
  }
}
