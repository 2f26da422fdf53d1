// Placeholder: opens and closes only.
#include "app/transactions/deposits.h"

#include "app/base/base.h"
#include "app/resources/ids.h"

using namespace ui;

bool DEPOSITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_INITDIALOG) {
    TransactionInit(window);
    return true;
  }
  if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDC_EXIT)) {
    TransactionExit(window, &DepositOpen, &hDepositWnd);
    return true;
  }
  return false;
}
