#include "app/corrections/correct.h"

bool CORRECTWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  (void)window;
  (void)message;
  (void)wParam;
  (void)lParam;
  return false;
}
