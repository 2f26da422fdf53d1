// The split dialog.
#include "app/transactions/splits.h"

using namespace ui;

std::vector<PendingSplit> PendingSplits;

bool SPLITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_INITDIALOG) return true;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, -1);
    return true;
  }
  return false;
}
