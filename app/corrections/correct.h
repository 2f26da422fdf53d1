// The data-correction window: changes a posted register item.
#pragma once

#include "platform/ui/ui.h"

bool CORRECTWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
