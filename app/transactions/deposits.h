// The deposit window: money coming into the working account.
#pragma once

#include "platform/ui/ui.h"

bool DEPOSITWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
