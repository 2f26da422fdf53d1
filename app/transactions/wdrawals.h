// The withdrawal window: checks, online-banking payments and the other
// withdrawals from the working account.
#pragma once

#include "platform/ui/ui.h"

bool WITHDRAWALWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
