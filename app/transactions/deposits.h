// The deposit window: money coming into the working account.
#pragma once

#include "platform/ui/ui.h"

bool DEPOSITWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// The form's neutral state, before a kind is applied: the next number, the
// last date, empty payee, memo and category, "Clear Adjustment?" off.
void SetupDeposit(ui::HWND window);

// 0 when the form holds a valid deposit, with the check record variables
// filled; else the id of the control at fault, its reason on the message line.
int DoDeposit(ui::HWND window);
