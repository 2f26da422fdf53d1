// The withdrawal window. The kind chosen with the radio buttons fills the
// form from one table (number source, payee and memo texts, category
// proposed, which boxes are open); DoWithdrawal validates the entry into the
// check record variables without storing anything, and OK hands it to
// PostItem, which stores the item, its splits, the payee's amount paid (and
// a payee added automatically) and the account's balance and counters as
// one unit. Split validates first, runs the split dialog, and on "Done"
// posts OK to itself with the split marker as the category.
#include "app/transactions/wdrawals.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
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

struct WithdrawalKind {
  int radio;
  ItemCounter counter;
  const char* payee;     // nullptr: the user's payee, from the payee list
  const char* memo;      // nullptr: the Memo box is cleared
  char letter;           // the category proposed
  const char* fallback;  // shown when that letter is no category of the account
  bool clearable;        // "Clear Adjustment" may be ticked
};

// "Transfer Out" proposes A but falls back to "W -".
constexpr WithdrawalKind kKinds[] = {
    {IDC_WITHDRAWAL_CHECK, ItemCounter::Check, nullptr, nullptr, 'W', "W -", false},
    {IDC_WITHDRAWAL_ONLINE, ItemCounter::OnlineBanking, nullptr, nullptr, 'W', "W -", false},
    {IDC_WITHDRAWAL_SERVICE_CHARGE, ItemCounter::Other, ".Service Charge", nullptr, 'S', "S -", true},
    {IDC_WITHDRAWAL_EFTS, ItemCounter::Other, ".Withdrawal-EFTS", "Electronic Funds Transfer", 'W', "W -", false},
    {IDC_WITHDRAWAL_ATM, ItemCounter::Other, ".Withdrawal-ATM", nullptr, 'W', "W -", false},
    {IDC_WITHDRAWAL_ADJUSTMENT, ItemCounter::Other, ".Adj- Debit(-)", "Debit Adjustment", 'A', "A -", true},
    {IDC_WITHDRAWAL_TRANSFER_OUT, ItemCounter::Other, ".Withdrawal-Transfer", "Transfer", 'A', "W -", false},
    {IDC_WITHDRAWAL_COUNTER, ItemCounter::Other, ".Withdrawal-Counter", nullptr, 'W', "W -", false},
};

constexpr char kSplitMarker = '\x01';
// The highest number a check or online item may take: its counter must
// still hold the number after it.
constexpr long kHighestNumber = 32766;

char WdrawalMessage[81];
int split_occurred;
const WithdrawalKind* chosen = &kKinds[4];  // ATM, which the window opens with
// Decided by the validation: the payee is not listed and is to be added
// automatically by the posting.
bool addNewPayee;

const WithdrawalKind* kindOf(int radio) {
  for (const WithdrawalKind& kind : kKinds) {
    if (kind.radio == radio) return &kind;
  }
  return nullptr;
}

bool usersPayee(const WithdrawalKind& kind) { return kind.payee == nullptr; }

std::int16_t proposedNumber(const WithdrawalKind& kind) {
  switch (kind.counter) {
    case ItemCounter::Check:
      return LastCheck;
    case ItemCounter::OnlineBanking:
      return LastOLB;
    case ItemCounter::Other:
      return NextRecord;
  }
  return NextRecord;
}

void setMessage(HWND window, const char* text) {
  std::snprintf(WdrawalMessage, sizeof WdrawalMessage, "%s", text);
  SetDlgItemText(window, IDC_MESSAGE_LINE, WdrawalMessage);
}

std::string boxText(HWND window, int id) { return WindowText(GetDlgItem(window, id)); }

void showNumber(HWND window, std::int16_t number) { SetDlgItemText(window, IDC_ITEM_NUMBER, std::to_string(number)); }

void enable(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on); }

PXCODE searchPayee(const char* name) {
  payee_account = currentAccount;
  std::snprintf(payee_name, sizeof payee_name, "%s", name);
  const char account[2] = {payee_account, '\0'};
  PXFldHandle(hPayee, "payee_account", &fHandle);
  PXPutAlpha(rPayee, fHandle, account);
  PXFldHandle(hPayee, "payee_name", &fHandle);
  PXPutAlpha(rPayee, fHandle, payee_name);
  return PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
}

PXCODE searchItem(std::int16_t number) {
  check_account = currentAccount;
  check_number = number;
  const char account[2] = {check_account, '\0'};
  PXFldHandle(hCheck, "check_account", &fHandle);
  PXPutAlpha(rCheck, fHandle, account);
  PXFldHandle(hCheck, "check_number", &fHandle);
  PXPutShort(rCheck, fHandle, check_number);
  return PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST);
}

// "W - Withdrawals" when the kind's letter is a category of the working
// account, else the kind's fallback text.
void proposeCategory(HWND window, const WithdrawalKind& kind) {
  SetDlgItemText(window, IDC_ITEM_CATEGORY, CategoryEntry(kind.letter, kind.fallback));
}

void chooseKind(HWND window, const WithdrawalKind& kind) {
  chosen = &kind;
  SetupWdrawal(window);
  CheckRadioButton(window, IDC_WITHDRAWAL_CHECK, IDC_WITHDRAWAL_COUNTER, kind.radio);
  if (usersPayee(kind)) {
    enable(window, IDC_ITEM_PAYEE, true);
    showNumber(window, proposedNumber(kind));
    enable(window, IDC_ITEM_TAX, true);
    enable(window, IDC_ITEM_NUMBER, true);
  } else {
    SetDlgItemText(window, IDC_ITEM_PAYEE, kind.payee);
    if (kind.memo != nullptr) SetDlgItemText(window, IDC_ITEM_MEMO, kind.memo);
  }
  proposeCategory(window, kind);
  if (kind.clearable) enable(window, IDC_CLEAR_ADJUSTMENT, true);
  if (usersPayee(kind)) FocusControl(window, IDC_ITEM_NUMBER);
}

// --- Validation: each step returns 0 or the id of the control at fault.

int refuse(HWND window, int id, const char* message) {
  setMessage(window, message);
  return id;
}

// The whole box is read, so a number of five digits is not cut to four.
int checkNumber(HWND window) {
  if (!usersPayee(*chosen)) {
    check_number = NextRecord;
    return 0;
  }
  const std::string text = boxText(window, IDC_ITEM_NUMBER);
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (number <= 0) return refuse(window, IDC_ITEM_NUMBER, "Check/OLB number must be entered");
  if (number > kHighestNumber) return refuse(window, IDC_ITEM_NUMBER, "Check/OLB number must be less than 32767");
  pxError = searchItem(static_cast<std::int16_t>(number));
  if (pxError == PXSUCCESS) return refuse(window, IDC_ITEM_NUMBER, "A check with that number already exists");
  if (pxError != PXERR_RECNOTFOUND) {
    ParadoxError(pxError);
    return IDC_ITEM_NUMBER;
  }
  return 0;
}

int checkDate(HWND window) {
  char date[9];
  if (!ReadPostingDate(boxText(window, IDC_ITEM_DATE).c_str(), date)) {
    return refuse(window, IDC_ITEM_DATE, "An invalid date was entered");
  }
  std::snprintf(check_date, sizeof check_date, "%s", date);
  std::snprintf(sDate, sizeof sDate, "%s", date);
  return 0;
}

int checkAmount(HWND window) {
  switch (ReadAmount(boxText(window, IDC_ITEM_AMOUNT), &check_amount)) {
    case AmountText::Empty:
      return refuse(window, IDC_ITEM_AMOUNT, "Amount must be entered");
    case AmountText::NotNumeric:
      return refuse(window, IDC_ITEM_AMOUNT, "Amount must be numeric");
    case AmountText::Ok:
      break;
  }
  if (!(check_amount > 0)) return refuse(window, IDC_ITEM_AMOUNT, "Amount must be > 0");
  return 0;
}

// MISC... and CASH, in any case, are no payees but kinds of item.
std::string payeeText(const char* typed) {
  std::string upper(typed);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.compare(0, 4, "MISC") == 0) return ".Misc";
  if (upper == "CASH") return ".Cash";
  return typed;
}

int checkPayee(HWND window) {
  char typed[sizeof check_payee];
  GetDlgItemText(window, IDC_ITEM_PAYEE, typed, sizeof typed);
  if (std::strspn(typed, " ") == std::strlen(typed)) return refuse(window, IDC_ITEM_PAYEE, "Payee cannot be blank");
  const std::string payee = payeeText(typed);
  addNewPayee = false;
  if (payee[0] != '.' && searchPayee(payee.c_str()) != PXSUCCESS) {
    if (!autoPayeeAdd) return refuse(window, IDC_ITEM_PAYEE, "Payee not on file");
    addNewPayee = true;
  }
  std::snprintf(check_payee, sizeof check_payee, "%s", payee.c_str());
  return 0;
}

int checkCategory(HWND window) {
  if (split_occurred) {
    check_category = kSplitMarker;
    return 0;
  }
  check_category = boxText(window, IDC_ITEM_CATEGORY).c_str()[0];
  if (EditCategory(check_category) == 0) return refuse(window, IDC_ITEM_CATEGORY, "Category not in table");
  return 0;
}

void setFlags(HWND window) {
  check_tax = IsDlgButtonChecked(window, IDC_ITEM_TAX) ? 1 : 0;
  check_voided = check_credit = check_cleared = 0;
  if (chosen->clearable && IsDlgButtonChecked(window, IDC_CLEAR_ADJUSTMENT)) check_cleared = 1;
}

// --- Posting.

const char* acceptedMessage(bool listedPayee) {
  switch (chosen->counter) {
    case ItemCounter::Check:
      return listedPayee ? "Check accepted" : "Check Accepted";
    case ItemCounter::OnlineBanking:
      return "Online Banking Transaction Accepted";
    case ItemCounter::Other:
      return "Withdrawal Accepted";
  }
  return "Withdrawal Accepted";
}

// The form after a posting, stored or not: ready for the next item of the
// same kind. A check's payee, memo and category are its own; the other
// kinds keep theirs, except that "SPLIT" gives way to the kind's proposal
// again, since its first letter would be read as category S.
void prepareNext(HWND window, bool wasSplit) {
  SetDlgItemText(window, IDC_ITEM_AMOUNT, "");
  showNumber(window, proposedNumber(*chosen));
  if (usersPayee(*chosen)) {
    SetDlgItemText(window, IDC_ITEM_PAYEE, "");
    SetDlgItemText(window, IDC_ITEM_MEMO, "");
    SetDlgItemText(window, IDC_ITEM_CATEGORY, "");
    FocusControl(window, IDC_ITEM_NUMBER);
  } else {
    if (wasSplit) proposeCategory(window, *chosen);
    FocusControl(window, IDC_ITEM_DATE);
  }
  CheckDlgButton(window, IDC_ITEM_TAX, 0);
  CheckDlgButton(window, IDC_CLEAR_ADJUSTMENT, 0);
  split_occurred = 0;
}

void dropSplit(HWND window) {
  split_occurred = 0;
  PendingSplits.clear();
  proposeCategory(window, *chosen);
}

void onOk(HWND window) {
  const int fault = DoWithdrawal(window);
  if (fault != 0) {
    // Parts kept for an entry that no longer validates would not match it.
    if (split_occurred) dropSplit(window);
    FocusControl(window, fault);
    return;
  }
  Posting posting;
  posting.counter = chosen->counter;
  posting.balanceChange = -check_amount;
  posting.countPayee = check_payee[0] != '.';
  posting.addPayee = addNewPayee;
  if (split_occurred) posting.splits = PendingSplits;
  const bool wasSplit = split_occurred != 0;
  const PXCODE status = PostItem(posting);
  PendingSplits.clear();
  if (status == PXSUCCESS) setMessage(window, acceptedMessage(posting.countPayee));
  prepareNext(window, wasSplit);
  InvalidateRect(hWnd, nullptr, true);
}

void onSplit(HWND window) {
  split_occurred = 1;
  const int fault = DoWithdrawal(window);
  split_occurred = 0;
  if (fault != 0) {
    FocusControl(window, fault);
    return;
  }
  PendingSplits.clear();
  if (DialogBox(hInst, "SplitDlg", window, SPLITDLGPROC) == 0) {
    split_occurred = 1;
    SetDlgItemText(window, IDC_ITEM_CATEGORY, "SPLIT");
    PostMessage(window, WM_COMMAND, IDC_OK, 0);
    return;
  }
  setMessage(window, "");
  split_occurred = 0;
  PendingSplits.clear();
}

// --- The lists of the two combo boxes.

void fillPayees(HWND window) {
  ListReset(window, IDC_ITEM_PAYEE);
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hPayee, "payee_account", &fHandle);
  PXPutAlpha(rPayee, fHandle, account);
  for (PXCODE rc = PXSrchKey(hPayee, rPayee, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hPayee)) {
    if (PXRecGet(hPayee, rPayee) != PXSUCCESS) break;
    GetPayeeData(rPayee);
    if (payee_account != currentAccount) break;
    ListAdd(window, IDC_ITEM_PAYEE, payee_name);
  }
}

// A payee picked from the list offers its description as the memo.
void onPayeeChosen(HWND window) {
  const int index = ListGetSel(window, IDC_ITEM_PAYEE);
  if (index >= 0 && boxText(window, IDC_ITEM_MEMO).empty()) {
    const std::string name = ListText(window, IDC_ITEM_PAYEE, index);
    if (searchPayee(name.c_str()) == PXSUCCESS && PXRecGet(hPayee, rPayee) == PXSUCCESS) {
      GetPayeeData(rPayee);
      SetDlgItemText(window, IDC_ITEM_MEMO, payee_description);
    }
  }
  FocusControl(window, IDC_ITEM_AMOUNT);
}

// --- Messages.

void onInit(HWND window) {
  TransactionInit(window);
  setMessage(window, "");
  enable(window, IDC_ITEM_PAYEE, false);
  PostMessage(window, WM_COMMAND, IDC_WITHDRAWAL_ATM, 0);
  split_occurred = 0;
}

void onExit(HWND window) {
  SaveWorkingAccount();
  TransactionExit(window, &WdrawalOpen, &hWdrawalWnd);
}

bool onCommand(HWND window, WPARAM wParam) {
  const int id = static_cast<int>(LOWORD(wParam));
  const UINT code = HIWORD(wParam);
  if (const WithdrawalKind* kind = kindOf(id)) {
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
    case IDC_ITEM_TAX:
    case IDC_CLEAR_ADJUSTMENT:
      ToggleCheck(window, id);
      return true;
    case IDC_ITEM_PAYEE:
      if (code == CBN_DROPDOWN) fillPayees(window);
      if (code == CBN_SELCHANGE) onPayeeChosen(window);
      return true;
    case IDC_ITEM_CATEGORY:
      if (code == CBN_DROPDOWN) FillCategoryList(window, IDC_ITEM_CATEGORY);
      if (code == CBN_SELCHANGE) FocusControl(window, IDC_ITEM_DATE);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "WITHDRAWALS");
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetupWdrawal(HWND window) {
  LimitText(window, IDC_ITEM_PAYEE, 25);
  LimitText(window, IDC_ITEM_DATE, 8);
  LimitText(window, IDC_ITEM_MEMO, 30);
  LimitText(window, IDC_ITEM_CATEGORY, 1);
  LimitText(window, IDC_ITEM_NUMBER, 5);
  LimitText(window, IDC_ITEM_AMOUNT, 8);
  enable(window, IDC_ITEM_PAYEE, false);
  enable(window, IDC_ITEM_NUMBER, false);
  showNumber(window, NextRecord);
  SetDlgItemText(window, IDC_ITEM_DATE, sDate);
  SetDlgItemText(window, IDC_ITEM_PAYEE, "");
  SetDlgItemText(window, IDC_ITEM_MEMO, "");
  SetDlgItemText(window, IDC_ITEM_CATEGORY, "");
  for (int box : {IDC_ITEM_TAX, IDC_CLEAR_ADJUSTMENT}) {
    CheckDlgButton(window, box, 0);
    enable(window, box, false);
  }
  setMessage(window, "");
  FocusControl(window, IDC_ITEM_DATE);
}

int DoWithdrawal(HWND window) {
  for (int (*step)(HWND) : {checkNumber, checkDate, checkAmount, checkPayee}) {
    if (const int fault = step(window)) return fault;
  }
  GetDlgItemText(window, IDC_ITEM_MEMO, check_memo, sizeof check_memo);
  if (const int fault = checkCategory(window)) return fault;
  setFlags(window);
  return 0;
}

bool WITHDRAWALWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_CTLCOLOR:
      return RedMessageLine(wParam, lParam);
    case WM_COMMAND:
      return onCommand(window, wParam);
    default:
      return false;
  }
}
