// The void window. One button first retrieves an item by its number, then
// acts on it: voiding takes the item out of the balance and of its payee's
// amount paid and marks it cleared; unvoiding, confirmed with "Unvoid?",
// puts it back as an open item; with "Delete?" ticked the item goes from the
// register together with its splits.
//
// The form keeps the number of the item it shows and whether it was voided
// when retrieved. The action finds the item again by that number inside one
// unit of work with the payee and the working account's balance, and the
// money it moves is the item's as stored at that moment; so a correction
// made meanwhile in another window is neither lost nor counted twice, and a
// failure anywhere leaves nothing of the change behind.
#include "app/corrections/void.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/corrections/itemlist.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"

using namespace ui;

namespace {

// VO_Action: what button 105 does.
constexpr int kAct = 1;       // an item is on the form: void, unvoid or delete it
constexpr int kRetrieve = 2;  // look up the number in the Number box

constexpr char kSplitMarker = '\x01';
constexpr int kHighestNumber = 32767;
// Room for any text a box can hold.
constexpr int kBoxText = 256;

char VoidMessage[81];
int VO_Action;
// The item on the form was voided when it was retrieved: the button then
// unvoids, once "Unvoid?" confirms it.
bool UnvoidItem;
// The number of the item on the form, which the action finds again.
std::int16_t shownNumber;

void setMessage(HWND window, const char* text) {
  std::snprintf(VoidMessage, sizeof VoidMessage, "%s", text);
  SetDlgItemText(window, IDC_MESSAGE_LINE, VoidMessage);
}

void enable(HWND window, int id, bool on) { EnableWindow(GetDlgItem(window, id), on); }

void setAction(HWND window, const char* caption) { SetDlgItemText(window, IDC_RETRIEVE, caption); }

// The ticks are the procedure's to set; a box that does not apply is off.
void offerBox(HWND window, int id, bool on) {
  CheckDlgButton(window, id, 0);
  enable(window, id, on);
}

// The item's line as the Number list shows it.
std::string itemLine() {
  char line[kBoxText];
  std::snprintf(line, sizeof line, "%04d-(%5.2lf)%-20.20s", check_number, check_amount, check_payee);
  return line;
}

// Makes the working account's item of this number current in Checks and
// reads it into the check record variables.
PXCODE findItem(std::int16_t number) {
  check_account = currentAccount;
  check_number = number;
  const char account[2] = {check_account, '\0'};
  PXCODE status = PXFldHandle(hCheck, "check_account", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rCheck, fHandle, account);
  if (status == PXSUCCESS) status = PXFldHandle(hCheck, "check_number", &fHandle);
  if (status == PXSUCCESS) status = PXPutShort(rCheck, fHandle, check_number);
  if (status == PXSUCCESS) status = PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST);
  if (status == PXSUCCESS) status = PXRecGet(hCheck, rCheck);
  if (status == PXSUCCESS) GetCheckData(rCheck);
  return status;
}

// Adds amount to the payee's amount paid within the caller's unit of work.
// Texts beginning with "." name no payee. A failure is the caller's to
// report: it undoes the whole unit, which reports it once.
PXCODE movePayee(const char* name, double amount) {
  if (name[0] == '.' || name[0] == '\0') return PXSUCCESS;
  payee_account = currentAccount;
  std::snprintf(payee_name, sizeof payee_name, "%s", name);
  const char account[2] = {payee_account, '\0'};
  PXCODE status = PXFldHandle(hPayee, "payee_account", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rPayee, fHandle, account);
  if (status == PXSUCCESS) status = PXFldHandle(hPayee, "payee_name", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rPayee, fHandle, payee_name);
  if (status == PXSUCCESS) status = PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
  if (status == PXSUCCESS) status = PXRecGet(hPayee, rPayee);
  if (status != PXSUCCESS) return status;
  GetPayeeData(rPayee);
  payee_balance = std::round((payee_balance + amount) * 100) / 100;
  status = PutPayeeData(rPayee);
  if (status == PXSUCCESS) status = PXRecUpdate(hPayee, rPayee);
  return status;
}

// The category box: the letter alone, or SPLIT for an item spread over
// several.
std::string categoryText() {
  if (check_category == kSplitMarker) return "SPLIT";
  return check_category == '\0' ? std::string() : std::string(1, check_category);
}

// What the item in the record variables adds to the balance while it is
// not voided: a deposit its amount, anything else the amount taken.
double balanceShare() { return check_credit ? check_amount : -check_amount; }

// Every split of the item, whether or not its category still says split:
// none may stay behind for a later item of the same number.
PXCODE deleteSplits(std::int16_t number) {
  const char account[2] = {currentAccount, '\0'};
  PXCODE status = PXFldHandle(hSplit, "split_account", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rSplit, fHandle, account);
  if (status == PXSUCCESS) status = PXFldHandle(hSplit, "split_number", &fHandle);
  if (status == PXSUCCESS) status = PXPutShort(rSplit, fHandle, number);
  while (status == PXSUCCESS) {
    status = PXSrchKey(hSplit, rSplit, 2, SEARCHFIRST);
    if (status == PXSUCCESS) status = PXRecDelete(hSplit);
  }
  return status == PXERR_RECNOTFOUND ? PXSUCCESS : status;
}

// Voids (or unvoids) the item as one unit with its payee and the balance.
// An item already in that state moves no money a second time.
PXCODE setVoided(std::int16_t number, bool voided) {
  return ChangeWithAccount(0, [&] {
    PXCODE status = findItem(number);
    if (status != PXSUCCESS || (check_voided != 0) == voided) return status;
    // Only the two flags change: the rest of the record stays as stored.
    const std::int16_t flag = voided ? 1 : 0;
    status = PXFldHandle(hCheck, "check_voided", &fHandle);
    if (status == PXSUCCESS) status = PXPutShort(rCheck, fHandle, flag);
    if (status == PXSUCCESS) status = PXFldHandle(hCheck, "check_cleared", &fHandle);
    if (status == PXSUCCESS) status = PXPutShort(rCheck, fHandle, flag);
    if (status == PXSUCCESS) status = PXRecUpdate(hCheck, rCheck);
    if (status != PXSUCCESS) return status;
    check_voided = check_cleared = flag;
    const double direction = voided ? -1 : 1;
    account_balance += direction * balanceShare();
    return movePayee(check_payee, direction * check_amount);
  });
}

// Deletes the item and all its splits as one unit; an item that was not
// voided takes its amount out of the balance and its payee's amount paid.
PXCODE deleteItem(std::int16_t number) {
  return ChangeWithAccount(0, [&] {
    PXCODE status = findItem(number);
    if (status == PXSUCCESS) status = PXRecDelete(hCheck);
    if (status == PXSUCCESS) status = deleteSplits(number);
    if (status != PXSUCCESS || check_voided != 0) return status;
    account_balance -= balanceShare();
    return movePayee(check_payee, -check_amount);
  });
}

bool numberEntered(HWND window) {
  char text[kBoxText];
  GetDlgItemText(window, IDC_ITEM_NUMBER, text, sizeof text);
  if (text[0] != '\0' && text[0] != ' ') return true;
  setMessage(window, "You must enter/select a number");
  ResetVoidDialog(window);
  return false;
}

void onRetrieve(HWND window) {
  if (!numberEntered(window)) return;
  char text[kBoxText];
  GetDlgItemText(window, IDC_ITEM_NUMBER, text, sizeof text);
  const int number = ReadItemNumber(text);
  pxError = number > kHighestNumber ? PXERR_RECNOTFOUND : findItem(static_cast<std::int16_t>(number));
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(window, "Number was not found");
    ResetVoidDialog(window);
    return;
  }
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  shownNumber = check_number;
  SetDlgItemText(window, IDC_ITEM_NUMBER, itemLine());
  setMessage(window, " ");
  SetVoidDialog(window);
  UnvoidItem = check_voided != 0;
  setAction(window, UnvoidItem ? "Un-Void" : "Void");
  enable(window, IDC_RETRIEVE, true);
  FocusControl(window, IDC_RETRIEVE);
  VO_Action = kAct;
}

void onAction(HWND window) {
  if (!numberEntered(window)) return;
  SetCursor(hourglass);
  if (IsDlgButtonChecked(window, IDC_VOID_DELETE)) {
    // A failed delete has been shown in a box; the form starts afresh.
    if (deleteItem(shownNumber) == PXSUCCESS) setMessage(window, "Item was deleted");
  } else if (IsDlgButtonChecked(window, IDC_VOID_UNVOID) || !UnvoidItem) {
    const bool unvoid = IsDlgButtonChecked(window, IDC_VOID_UNVOID) != 0;
    if (setVoided(shownNumber, !unvoid) != PXSUCCESS) {
      // Shown in a box; the item stays on the form for another try.
      SetCursor(arrow);
      return;
    }
    setMessage(window, unvoid ? "Check was un-voided" : "Check was voided");
  } else {
    setMessage(window, "Check un-void NOT verified");
  }
  InvalidateRect(hWnd, nullptr, true);
  SetCursor(arrow);
  ResetVoidDialog(window);
}

void onUnvoidBox(HWND window) {
  if (IsDlgButtonChecked(window, IDC_VOID_UNVOID)) {
    CheckDlgButton(window, IDC_VOID_UNVOID, 0);
    return;
  }
  CheckDlgButton(window, IDC_VOID_UNVOID, 1);
  CheckDlgButton(window, IDC_VOID_DELETE, 0);
  setAction(window, "Un-Void");
}

void onDeleteBox(HWND window) {
  if (IsDlgButtonChecked(window, IDC_VOID_DELETE)) {
    CheckDlgButton(window, IDC_VOID_DELETE, 0);
    setAction(window, "Void");
    return;
  }
  CheckDlgButton(window, IDC_VOID_DELETE, 1);
  setAction(window, "Delete");
  CheckDlgButton(window, IDC_VOID_UNVOID, 0);
}

void onNumber(HWND window, UINT code) {
  switch (code) {
    case CBN_DROPDOWN:
      FillItemNumberList(window, IDC_ITEM_NUMBER);
      return;
    case CBN_SELCHANGE:
      VO_Action = kRetrieve;
      PostMessage(window, WM_COMMAND, IDC_RETRIEVE, 0);
      return;
    case CBN_EDITCHANGE:
      if (VO_Action == kRetrieve) return;
      // A number being typed must be retrieved first; the boxes of the item
      // it replaces would only make the button's caption lie.
      setAction(window, "Retrieve");
      VO_Action = kRetrieve;
      offerBox(window, IDC_VOID_UNVOID, false);
      offerBox(window, IDC_VOID_DELETE, false);
      return;
    default:
      return;
  }
}

void onInit(HWND window) {
  TransactionInit(window);
  setMessage(window, "");
  ResetVoidDialog(window);
  LimitText(window, IDC_ITEM_NUMBER, 5);
  FocusControl(window, IDC_ITEM_NUMBER);
}

void onExit(HWND window) {
  SaveWorkingAccount();
  TransactionExit(window, &VoidOpen, &hVoidWnd);
}

bool onCommand(HWND window, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_RETRIEVE:
      if (VO_Action == kRetrieve) {
        onRetrieve(window);
      } else {
        onAction(window);
      }
      return true;
    case IDC_CANCEL:
      setMessage(window, "Check void was cancelled");
      ResetVoidDialog(window);
      return true;
    case IDC_EXIT:
      onExit(window);
      return true;
    case IDC_VOID_UNVOID:
      onUnvoidBox(window);
      return true;
    case IDC_VOID_DELETE:
      onDeleteBox(window);
      return true;
    case IDC_ITEM_NUMBER:
      onNumber(window, HIWORD(wParam));
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "VOIDS");
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetVoidDialog(HWND window) {
  char amount[kBoxText];
  std::snprintf(amount, sizeof amount, "%-8.2lf", check_amount);
  SetDlgItemText(window, IDC_ITEM_DATE, check_date);
  SetDlgItemText(window, IDC_ITEM_PAYEE, check_payee);
  SetDlgItemText(window, IDC_ITEM_AMOUNT, amount);
  SetDlgItemText(window, IDC_ITEM_MEMO, check_memo);
  SetDlgItemText(window, IDC_ITEM_CATEGORY, categoryText());
  SetDlgItemText(window, IDC_ITEM_TAX, check_tax ? "Tax Item" : "");
  offerBox(window, IDC_VOID_UNVOID, check_voided != 0);
  offerBox(window, IDC_VOID_DELETE, true);
  enable(window, IDC_ITEM_NUMBER, true);
}

void ResetVoidDialog(HWND window) {
  for (int id : {IDC_ITEM_NUMBER, IDC_ITEM_DATE, IDC_ITEM_PAYEE, IDC_ITEM_AMOUNT, IDC_ITEM_MEMO, IDC_ITEM_CATEGORY,
                 IDC_ITEM_TAX}) {
    SetDlgItemText(window, id, "");
  }
  offerBox(window, IDC_VOID_UNVOID, false);
  offerBox(window, IDC_VOID_DELETE, false);
  setAction(window, "Retrieve");
  enable(window, IDC_RETRIEVE, true);
  FocusControl(window, IDC_ITEM_NUMBER);
  VO_Action = kRetrieve;
}

bool VOIDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
