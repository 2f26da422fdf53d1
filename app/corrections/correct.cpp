// The data-correction window: a posted item's date, memo, category, amount,
// tax flag and cleared state are changed; its number, payee, kind and void
// state are not, nor the parts of a split item.
//
// Button 105 retrieves the item named in the Number box or, with an item on
// the form, stores the changes (CO_Action). The window keeps its own copy of
// the item it shows. Modify finds the item again by that copy's key and
// builds the record from what is stored now and what the form edits, so a
// posting, void or clearing made in another window in between is neither
// lost nor stored over. The change of amount moves the account's balance
// and the payee's amount paid in the same unit of work as the item.
#include "app/corrections/correct.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/corrections/itemlist.h"
#include "app/masters/category.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"

using namespace ui;

namespace {

constexpr int kModify = 1;
constexpr int kRetrieve = 2;

constexpr char kSplitMarker = '\x01';
// From this number on items are numbered by the account, not by the user:
// no tax item can be among them.
constexpr int kFirstCountedNumber = 6000;
constexpr int kHighestNumber = 32767;
// Room for any double printed with two decimals.
constexpr int kNumberRoom = 400;

char CorrectMessage[81];
int CO_Action;

// One register item, as the form shows it or as it is stored.
struct Item {
  char account = '\0';
  std::int16_t number = 0;
  char payee[sizeof check_payee] = {};
  char date[sizeof check_date] = {};
  double amount = 0;
  char memo[sizeof check_memo] = {};
  char category = '\0';
  std::int16_t tax = 0;
  std::int16_t cleared = 0;
  std::int16_t credit = 0;
  std::int16_t voided = 0;

  bool split() const { return category == kSplitMarker; }
};

// The item the form shows, from Retrieve to Modify.
Item shown;

// What Modify takes from the form, validated.
struct Edits {
  char date[sizeof check_date] = {};
  char memo[sizeof check_memo] = {};
  char category = '\0';
  bool unclear = false;
  std::int16_t tax = 0;
  double amount = 0;
};

void setMessage(HWND window, const char* text) {
  std::snprintf(CorrectMessage, sizeof CorrectMessage, "%s", text);
  SetDlgItemText(window, IDC_MESSAGE_LINE, CorrectMessage);
}

std::string boxText(HWND window, int id) { return WindowText(GetDlgItem(window, id)); }

void enable(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on); }

// Cut to the variable on purpose: the item's own texts fit their fields.
template <std::size_t N>
void copyText(char (&dest)[N], const char* text) {
  std::size_t i = 0;
  for (; i + 1 < N && text[i] != '\0'; ++i) dest[i] = text[i];
  dest[i] = '\0';
}

// ---------------------------------------------------------------------------
// The tables.

Item fromRecordVariables() {
  Item item;
  item.account = check_account;
  item.number = check_number;
  copyText(item.payee, check_payee);
  copyText(item.date, check_date);
  item.amount = check_amount;
  copyText(item.memo, check_memo);
  item.category = check_category;
  item.tax = check_tax;
  item.cleared = check_cleared;
  item.credit = check_credit;
  item.voided = check_voided;
  return item;
}

void toRecordVariables(const Item& item) {
  check_account = item.account;
  check_number = item.number;
  copyText(check_payee, item.payee);
  copyText(check_date, item.date);
  check_amount = item.amount;
  copyText(check_memo, item.memo);
  check_category = item.category;
  check_tax = item.tax;
  check_cleared = item.cleared;
  check_credit = item.credit;
  check_voided = item.voided;
}

// Makes the item of this key the current record of Checks.
PXCODE searchItem(char account, int number) {
  if (number < 0 || number > kHighestNumber) return PXERR_RECNOTFOUND;
  const char key[2] = {account, '\0'};
  PXFldHandle(hCheck, "check_account", &fHandle);
  PXPutAlpha(rCheck, fHandle, key);
  PXFldHandle(hCheck, "check_number", &fHandle);
  PXPutShort(rCheck, fHandle, static_cast<std::int16_t>(number));
  return PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST);
}

PXCODE readItem(char account, int number, Item* item) {
  PXCODE status = searchItem(account, number);
  if (status == PXSUCCESS) status = PXRecGet(hCheck, rCheck);
  if (status != PXSUCCESS) return status;
  GetCheckData(rCheck);
  *item = fromRecordVariables();
  return PXSUCCESS;
}

PXCODE writeItem(const Item& item) {
  PXCODE status = searchItem(item.account, item.number);
  if (status != PXSUCCESS) return status;
  toRecordVariables(item);
  status = PutCheckData(rCheck);
  if (status == PXSUCCESS) status = PXRecUpdate(hCheck, rCheck);
  return status;
}

// Adds amount to the payee's amount paid. Unlike UpdatePayeeBalance it
// reports nothing: the unit of work it runs in reports once.
PXCODE addToPayee(const char* name, double amount) {
  const char key[2] = {currentAccount, '\0'};
  PXFldHandle(hPayee, "payee_account", &fHandle);
  PXPutAlpha(rPayee, fHandle, key);
  PXFldHandle(hPayee, "payee_name", &fHandle);
  PXPutAlpha(rPayee, fHandle, name);
  PXCODE status = PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
  if (status == PXSUCCESS) status = PXRecGet(hPayee, rPayee);
  if (status != PXSUCCESS) return status;
  GetPayeeData(rPayee);
  payee_balance = std::round((payee_balance + amount) * 100) / 100;
  status = PutPayeeData(rPayee);
  if (status == PXSUCCESS) status = PXRecUpdate(hPayee, rPayee);
  return status;
}

// ---------------------------------------------------------------------------
// The form.

std::string itemLine(const Item& item) {
  char line[kNumberRoom];
  std::snprintf(line, sizeof line, "%04d-(%5.2lf)%-20.20s", item.number, item.amount, item.payee);
  return line;
}

void SetCorrDialog(HWND window) {
  SetDlgItemText(window, IDC_ITEM_DATE, shown.date);
  SetDlgItemText(window, IDC_ITEM_PAYEE, shown.payee);
  char amount[kNumberRoom];
  std::snprintf(amount, sizeof amount, "%-8.2lf", shown.amount);
  SetDlgItemText(window, IDC_ITEM_AMOUNT, amount);
  SetDlgItemText(window, IDC_ITEM_MEMO, shown.memo);
  SetDlgItemText(window, IDC_ITEM_CATEGORY, shown.split() ? "SPLIT" : CategoryEntry(shown.category));
  enable(window, IDC_ITEM_AMOUNT, !shown.split());
  enable(window, IDC_ITEM_CATEGORY, !shown.split());
  enable(window, IDC_ITEM_MEMO, true);
  CheckDlgButton(window, IDC_CORRECT_UNCLEAR, 0);
  enable(window, IDC_CORRECT_UNCLEAR, shown.cleared != 0);
  CheckDlgButton(window, IDC_ITEM_TAX, shown.tax == 1 ? 1 : 0);
  enable(window, IDC_ITEM_TAX, shown.number < kFirstCountedNumber);
  enable(window, IDC_ITEM_NUMBER, true);
  enable(window, IDC_ITEM_DATE, true);
  FocusControl(window, IDC_ITEM_DATE);
}

void ResetCorrDialog(HWND window) {
  for (int id : {IDC_ITEM_NUMBER, IDC_ITEM_CATEGORY}) ListSetSel(window, id, -1);
  for (int id : {IDC_ITEM_NUMBER, IDC_ITEM_DATE, IDC_ITEM_PAYEE, IDC_ITEM_AMOUNT, IDC_ITEM_MEMO, IDC_ITEM_CATEGORY}) {
    SetDlgItemText(window, id, "");
  }
  for (int id : {IDC_CORRECT_UNCLEAR, IDC_ITEM_TAX}) CheckDlgButton(window, id, 0);
  for (int id : {IDC_ITEM_AMOUNT, IDC_ITEM_MEMO, IDC_ITEM_CATEGORY, IDC_CORRECT_UNCLEAR, IDC_ITEM_TAX}) {
    enable(window, id, false);
  }
  SetDlgItemText(window, IDC_RETRIEVE, "Retrieve");
  enable(window, IDC_RETRIEVE, true);
  enable(window, IDC_ITEM_NUMBER, true);
  FocusControl(window, IDC_ITEM_NUMBER);
}

// ---------------------------------------------------------------------------
// Validation: each step returns 0 or the id of the control at fault.

int refuse(HWND window, int id, const char* message) {
  setMessage(window, message);
  return id;
}

// Blanks are allowed, and the first one ends the number: "1 000" is 1.00.
AmountText readCorrectedAmount(const std::string& text, double* amount) {
  *amount = 0;
  if (text.empty()) return AmountText::Empty;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.' && c != ' ') return AmountText::NotNumeric;
  }
  double value = 0;
  if (std::sscanf(text.c_str(), "%lf", &value) != 1) value = 0;
  if (!std::isfinite(value)) return AmountText::NotNumeric;
  *amount = std::round(value * 100) / 100;
  return AmountText::Ok;
}

int checkDate(HWND window, Edits* edits) {
  char typed[sizeof check_date] = {};
  GetDlgItemText(window, IDC_ITEM_DATE, typed, sizeof typed);
  if (!ReadPostingDate(typed, edits->date)) return refuse(window, IDC_ITEM_DATE, "An invalid date was entered");
  return 0;
}

// A split item keeps its marker whatever the box says.
int checkCategory(HWND window, Edits* edits) {
  if (shown.split()) {
    edits->category = kSplitMarker;
    return 0;
  }
  char typed[6] = {};
  GetDlgItemText(window, IDC_ITEM_CATEGORY, typed, sizeof typed);
  edits->category = typed[0];
  // The marker typed by hand would make a split item without parts.
  if (edits->category == kSplitMarker || EditCategory(edits->category) == 0) {
    return refuse(window, IDC_ITEM_CATEGORY, "Category not in table");
  }
  return 0;
}

// A split item's amount is its parts' sum and stays as it is.
int checkAmount(HWND window, Edits* edits) {
  if (shown.split()) {
    edits->amount = shown.amount;
    return 0;
  }
  switch (readCorrectedAmount(boxText(window, IDC_ITEM_AMOUNT), &edits->amount)) {
    case AmountText::Empty:
      return refuse(window, IDC_ITEM_AMOUNT, "Amount must be entered");
    case AmountText::NotNumeric:
      return refuse(window, IDC_ITEM_AMOUNT, "Amount must be numeric");
    case AmountText::Ok:
      break;
  }
  if (!(edits->amount > 0)) return refuse(window, IDC_ITEM_AMOUNT, "Amount must be > 0");
  return 0;
}

int readEdits(HWND window, Edits* edits) {
  if (const int fault = checkDate(window, edits)) return fault;
  GetDlgItemText(window, IDC_ITEM_MEMO, edits->memo, sizeof edits->memo);
  if (const int fault = checkCategory(window, edits)) return fault;
  edits->unclear = IsDlgButtonChecked(window, IDC_CORRECT_UNCLEAR) != 0;
  edits->tax = IsDlgButtonChecked(window, IDC_ITEM_TAX) ? 1 : 0;
  return checkAmount(window, edits);
}

// ---------------------------------------------------------------------------
// The actions.

void onRetrieve(HWND window) {
  const int number = ReadItemNumber(boxText(window, IDC_ITEM_NUMBER));
  pxError = readItem(currentAccount, number, &shown);
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(window, "Number was not found");
    ResetCorrDialog(window);
    return;
  }
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  SetDlgItemText(window, IDC_ITEM_NUMBER, itemLine(shown));
  SetCorrDialog(window);
  SetDlgItemText(window, IDC_RETRIEVE, "Modify");
  enable(window, IDC_RETRIEVE, true);
  setMessage(window, " ");
  CO_Action = kModify;
}

// The item as stored now, with what the form edits. The flags the form does
// not edit, and the cleared state unless "Unclear" is ticked, stay as stored.
Item corrected(const Item& stored, const Edits& edits) {
  Item item = stored;
  copyText(item.date, edits.date);
  copyText(item.memo, edits.memo);
  if (!stored.split()) {
    item.category = edits.category;
    item.amount = edits.amount;
  }
  if (edits.unclear) item.cleared = 0;
  item.tax = edits.tax;
  return item;
}

// Stores the correction of the item as stored now with its effect on the
// balance and the payee, as one unit. PXSUCCESS, or the engine status the
// unit has reported.
PXCODE storeCorrection(const Item& stored, const Edits& edits) {
  const Item item = corrected(stored, edits);
  // A voided item counts neither in the balance nor for its payee.
  const double difference = stored.voided ? 0 : item.amount - stored.amount;
  const double balanceChange = stored.credit ? difference : -difference;
  const bool countPayee = !stored.credit && stored.payee[0] != '.' && difference != 0;
  return ChangeWithAccount(balanceChange, [&] {
    PXCODE rc = writeItem(item);
    if (rc == PXSUCCESS && countPayee) rc = addToPayee(item.payee, difference);
    return rc;
  });
}

// Whatever the outcome but a refused entry, the form is emptied for the
// next item.
void onModify(HWND window) {
  Edits edits;
  if (const int fault = readEdits(window, &edits)) {
    FocusControl(window, fault);
    return;
  }
  Item stored;
  pxError = readItem(shown.account, shown.number, &stored);
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(window, "Number was not found");
  } else if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
  } else {
    pxError = storeCorrection(stored, edits);
    if (pxError == PXSUCCESS) setMessage(window, "Data was corrected");
  }
  InvalidateRect(hWnd, nullptr, true);
  ResetCorrDialog(window);
  CO_Action = kRetrieve;
}

void onButton(HWND window) {
  if (CO_Action == kModify) return onModify(window);
  onRetrieve(window);
}

void onNumberChosen(HWND window) {
  CO_Action = kRetrieve;
  const HWND button = GetDlgItem(window, IDC_RETRIEVE);
  PostMessage(window, WM_COMMAND, MAKEWPARAM(IDC_RETRIEVE, BN_CLICKED), static_cast<LPARAM>(button));
}

// A number typed over the item shown must be retrieved before anything is
// stored.
void onNumberTyped(HWND window) {
  if (CO_Action == kRetrieve) return;
  SetDlgItemText(window, IDC_RETRIEVE, "Retrieve");
  CO_Action = kRetrieve;
}

void onInit(HWND window) {
  TransactionInit(window);
  CorrectMessage[0] = '\0';
  SetDlgItemText(window, IDC_MESSAGE_LINE, "");
  ResetCorrDialog(window);
  CO_Action = kRetrieve;
  LimitText(window, IDC_ITEM_NUMBER, 5);
  LimitText(window, IDC_ITEM_CATEGORY, 1);
  // What is typed is all that Modify reads.
  LimitText(window, IDC_ITEM_DATE, sizeof check_date - 1);
  LimitText(window, IDC_ITEM_MEMO, sizeof check_memo - 1);
  LimitText(window, IDC_ITEM_AMOUNT, 9);
  FocusControl(window, IDC_ITEM_NUMBER);
  enable(window, IDC_SPLIT, false);
}

void onExit(HWND window) {
  SaveWorkingAccount();
  TransactionExit(window, &CorrectOpen, &hCorrectWnd);
}

bool onCommand(HWND window, WPARAM wParam) {
  const int id = static_cast<int>(LOWORD(wParam));
  const UINT code = HIWORD(wParam);
  switch (id) {
    case IDC_RETRIEVE:
      onButton(window);
      return true;
    case IDC_EXIT:
      onExit(window);
      return true;
    case IDC_CORRECT_UNCLEAR:
    case IDC_ITEM_TAX:
      ToggleCheck(window, id);
      return true;
    case IDC_ITEM_NUMBER:
      if (code == CBN_DROPDOWN) FillItemNumberList(window, IDC_ITEM_NUMBER);
      if (code == CBN_SELCHANGE) onNumberChosen(window);
      if (code == CBN_EDITCHANGE) onNumberTyped(window);
      return true;
    case IDC_ITEM_CATEGORY:
      if (code == CBN_DROPDOWN) FillCategoryList(window, IDC_ITEM_CATEGORY);
      if (code == CBN_SELCHANGE) FocusControl(window, IDC_ITEM_DATE);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "CORRECTIONS");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CORRECTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit(window);
      return false;  // the focus is set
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
