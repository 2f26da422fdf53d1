// The program's shared state, the balance line and the transaction-window
// convention: what the main window and every transaction window use alike.
// The balance line is here, not in the shell, because the windows that
// change the balance draw it again themselves.
#include "app/base/base.h"

#include <cstdio>

#include "app/resources/ids.h"

using namespace ui;

char sDate[9];
HCURSOR hourglass;
HCURSOR arrow;
HINSTANCE hInst;
HWND hWnd;
HMENU hMenu;
HFONT displayFont;

double Balance;
std::int16_t NextRecord;
std::int16_t LastCheck;
std::int16_t LastOLB;
std::int16_t optionalCat;
std::int16_t autoPayeeAdd;

std::int16_t AccountOpen, CategoryOpen, PayeeOpen, DepositOpen, WdrawalOpen, CorrectOpen, VoidOpen, ClearOpen,
    BalanceOpen;
HWND hAccountWnd, hCategoryWnd, hPayeeWnd, hDepositWnd, hWdrawalWnd, hCorrectWnd, hVoidWnd, hClearWnd, hBalanceWnd;

HWND windowList[kWindowListSize];
int openWindows;

bool AnyTransactionOpen() {
  return AccountOpen || CategoryOpen || PayeeOpen || DepositOpen || WdrawalOpen || CorrectOpen || VoidOpen ||
         ClearOpen || BalanceOpen;
}

void DisplayBalance() {
  const HDC dc = GetDC(hWnd);
  RECT rect;
  GetClientRect(hWnd, &rect);
  const HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &rect, background);
  DeleteObject(background);
  rect.top = rect.bottom - 25;
  SetBkColor(dc, RGB(192, 192, 192));
  FillRect(dc, &rect, GetStockBrush(LTGRAY_BRUSH));
  char text[128];
  std::snprintf(text, sizeof text, "  Balance: %9.2lf   Next check: %4d    Next OLB: %4d   Next: %4d", Balance,
                LastCheck, LastOLB, NextRecord);
  DrawText(dc, text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  const HBRUSH black = GetStockBrush(BLACK_BRUSH);
  FrameRect(dc, &rect, black);
  rect.left += 1;
  rect.top += 1;
  rect.right -= 1;
  rect.bottom -= 1;
  FrameRect(dc, &rect, black);
  ReleaseDC(hWnd, dc);
}

void TransactionInit(HWND window) {
  if (openWindows + 1 < kWindowListSize) windowList[++openWindows] = window;
  SetDlgItemText(window, IDC_MESSAGE_LINE, "");
  RECT rect;
  GetWindowRect(window, &rect);
  MoveWindow(window, rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top + GetSystemMetrics(SM_CYMENU), false);
  SetMenu(window, LoadMenu(hInst, "SubHelpMenu"));
}

void TransactionActivate(HWND window, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) return;
  for (int i = 0; i < openWindows; ++i) {
    if (windowList[i] != window) continue;
    for (int j = i; j < openWindows; ++j) windowList[j] = windowList[j + 1];
    windowList[openWindows] = window;
    return;
  }
}

void TransactionExit(HWND window, std::int16_t* openFlag, HWND* handle) {
  // A window closed by its frame while another is on top leaves from its own
  // place, so the list never loses a window that is still open.
  int index = openWindows;
  while (index > 0 && windowList[index] != window) --index;
  if (index > 0) {
    for (int j = index; j < openWindows; ++j) windowList[j] = windowList[j + 1];
    windowList[openWindows] = 0;
    --openWindows;
  }
  PostMessage(windowList[openWindows], WM_SETFOCUS, 0, 0);
  DestroyWindow(window);
  *openFlag = 0;
  *handle = 0;
}

void FocusControl(HWND window, int id) { SetFocus(GetDlgItem(window, id)); }

void ToggleCheck(HWND window, int id) { CheckDlgButton(window, id, IsDlgButtonChecked(window, id) ? 0 : 1); }

bool RedMessageLine(WPARAM wParam, LPARAM lParam) {
  if (GetDlgCtrlID(static_cast<HWND>(lParam)) != IDC_MESSAGE_LINE) return false;
  const HDC dc = static_cast<HDC>(wParam);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return true;
}
