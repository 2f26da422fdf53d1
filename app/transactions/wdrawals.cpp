// Placeholder: opens and closes only.
#include "app/transactions/wdrawals.h"

#include "app/base/base.h"
#include "app/resources/ids.h"

using namespace ui;

bool WITHDRAWALWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_INITDIALOG) {
    TransactionInit(window);
    return true;
  }
  if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDC_EXIT)) {
    TransactionExit(window, &WdrawalOpen, &hWdrawalWnd);
    return true;
  }
  return false;
}
