// The clearing window. It walks the working account's open items in number
// order on a cursor of its own over Checks, so that no other window moves
// it and it moves no other window's. The item shown is remembered by its
// key: "Clear" finds it again and sets its cleared flag in the record as
// stored now, so nothing another window changed in between is written over,
// and an item deleted or cleared meanwhile is reported and passed by.
// "Skip" moves on; after the last open item the window closes.
#include "app/balancing/clear.h"

#include <cstdio>
#include <string>

#include "app/balancing/balance.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr char kSplitMarker = '\x01';
constexpr COLORREF kTaxMarkColour = RGB(0, 0, 255);

char ClearMessage[81];

// The window's own cursor over Checks, open while the window is.
TABLEHANDLE hClearCheck;
RECORDHANDLE rClearCheck;
bool cursorOpen;

// The key of the item on show; none before the first and after the last.
struct ShownItem {
  bool present = false;
  char account = '\0';
  std::int16_t number = 0;
};
ShownItem shown;

void setMessage(HWND window, const char* text) {
  std::snprintf(ClearMessage, sizeof ClearMessage, "%s", text);
  SetDlgItemText(window, IDC_MESSAGE_LINE, ClearMessage);
}

FIELDHANDLE field(const char* name) {
  FIELDHANDLE handle = 0;
  PXFldHandle(hClearCheck, name, &handle);
  return handle;
}

PXCODE openCursor() {
  PXCODE rc = PXTblOpen("Checks", &hClearCheck, 0, 1);
  if (rc != PXSUCCESS) return rc;
  rc = PXRecBufOpen(hClearCheck, &rClearCheck);
  if (rc != PXSUCCESS) {
    PXTblClose(hClearCheck);
    return rc;
  }
  cursorOpen = true;
  return PXSUCCESS;
}

void closeCursor() {
  if (cursorOpen) PXTblClose(hClearCheck);
  cursorOpen = false;
  shown = ShownItem{};
}

// Positions the cursor on the item of this key; the engine status.
PXCODE searchItem(char account, std::int16_t number, int keyFields) {
  const char text[2] = {account, '\0'};
  PXPutAlpha(rClearCheck, field("check_account"), text);
  PXPutShort(rClearCheck, field("check_number"), number);
  return PXSrchKey(hClearCheck, rClearCheck, keyFields, SEARCHFIRST);
}

void showItem(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%-4d", check_number);
  SetDlgItemText(window, IDC_ITEM_NUMBER, text);
  SetDlgItemText(window, IDC_ITEM_DATE, check_date);
  SetDlgItemText(window, IDC_ITEM_PAYEE, check_payee);
  std::snprintf(text, sizeof text, "%-8.2lf", check_amount);
  SetDlgItemText(window, IDC_ITEM_AMOUNT, text);
  SetDlgItemText(window, IDC_ITEM_MEMO, check_memo);
  const std::string category = check_category == kSplitMarker ? std::string("SPLIT")
                               : check_category == '\0'      ? std::string()
                                                              : std::string(1, check_category);
  SetDlgItemText(window, IDC_ITEM_CATEGORY, category);
  SetDlgItemText(window, IDC_ITEM_TAX, check_tax != 0 ? "*** Tax Item ***" : "");
  shown = ShownItem{true, check_account, check_number};
  SetCursor(arrow);
}

void onExit(HWND window) {
  closeCursor();
  TransactionExit(window, &ClearOpen, &hClearWnd);
}

// Shows the open item the walk comes to next, or closes the window when
// there is none.
void showNextOrClose(HWND window) {
  shown.present = false;
  FindOpenItem(hClearCheck, rClearCheck);
  if (DoActivity(window, kShowClearItem) != 0) onExit(window);
}

void onInit(HWND window) {
  TransactionInit(window);
  setMessage(window, "");
  shown = ShownItem{};
  cursorOpen = false;
  pxError = openCursor();
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
  } else {
    check_account = currentAccount;
    pxError = searchItem(check_account, 0, 1);
    FindOpenItem(hClearCheck, rClearCheck);
  }
  if (DoActivity(window, kShowClearItem) == 0) return;
  setMessage(window, "No open items to clear");
  EnableWindow(GetDlgItem(window, IDC_CLEAR_SKIP), false);
  EnableWindow(GetDlgItem(window, IDC_CLEAR_ITEM), false);
  FocusControl(window, IDC_EXIT);
}

// Sets the cleared flag of the item shown, in the record as stored now.
void clearShownItem(HWND window) {
  PXCODE rc = searchItem(shown.account, shown.number, 2);
  if (rc == PXERR_RECNOTFOUND) {
    setMessage(window, "Item no longer exists");
    return;
  }
  if (rc == PXSUCCESS) rc = PXRecGet(hClearCheck, rClearCheck);
  if (rc != PXSUCCESS) {
    ParadoxError(rc);
    return;
  }
  const FIELDHANDLE cleared = field("check_cleared");
  std::int16_t flag = 0;
  PXGetShort(rClearCheck, cleared, &flag);
  if (flag != 0) {
    setMessage(window, "Item was already cleared");
    return;
  }
  PXPutShort(rClearCheck, cleared, 1);
  pxError = PXRecUpdate(hClearCheck, rClearCheck);
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return;
  }
  setMessage(window, "Item was Cleared");
}

void onClear(HWND window) {
  if (!shown.present) return;
  SetCursor(hourglass);
  clearShownItem(window);
  pxError = PXRecNext(hClearCheck);
  showNextOrClose(window);
}

void onSkip(HWND window) {
  if (!shown.present) return;
  setMessage(window, "Item was skipped");
  pxError = PXRecNext(hClearCheck);
  showNextOrClose(window);
}

bool onCommand(HWND window, WPARAM wParam) {
  switch (static_cast<int>(LOWORD(wParam))) {
    case IDC_CLEAR_ITEM:
      onClear(window);
      return true;
    case IDC_CLEAR_SKIP:
      onSkip(window);
      return true;
    case IDC_EXIT:
      onExit(window);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "CLEARING");
      return true;
    default:
      return false;
  }
}

// The message line in red and the tax mark in blue, on the window colour.
bool onControlColor(WPARAM wParam, LPARAM lParam) {
  if (RedMessageLine(wParam, lParam)) return true;
  if (GetDlgCtrlID(static_cast<HWND>(lParam)) != IDC_ITEM_TAX) return false;
  const HDC dc = static_cast<HDC>(wParam);
  SetTextColor(dc, kTaxMarkColour);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return true;
}

}  // namespace

void FindOpenItem(TABLEHANDLE table, RECORDHANDLE record) {
  SetCursor(hourglass);
  while (pxError == PXSUCCESS) {
    pxError = PXRecGet(table, record);
    if (pxError != PXSUCCESS) return;
    GetCheckData(record);
    if (check_account != currentAccount) {
      pxError = PXERR_RECNOTFOUND;
      return;
    }
    if (check_cleared == 0) return;
    pxError = PXRecNext(table);
  }
}

int DoActivity(HWND hDlg, int theItem) {
  if (pxError != PXSUCCESS) {
    SetCursor(arrow);
    return 1;
  }
  switch (theItem) {
    case kShowClearItem:
      showItem(hDlg);
      break;
    case kBalanceItem:
      BalanceOutstandingItem();
      break;
    default:
      break;
  }
  return 0;
}

bool CLEARWNDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit(hDlg);
      return true;
    case WM_ACTIVATE:
      TransactionActivate(hDlg, wParam);
      return false;
    case WM_CLOSE:
      PostMessage(hDlg, WM_COMMAND, IDC_EXIT, 0);
      return true;
    case WM_CTLCOLOR:
      return onControlColor(wParam, lParam);
    case WM_COMMAND:
      return onCommand(hDlg, wParam);
    default:
      return false;
  }
}
