// The withdrawal window: checks, online-banking payments and the other
// withdrawals from the working account.
#pragma once

#include "platform/ui/ui.h"

bool WITHDRAWALWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Validates the entry in the form for the kind chosen. 0 with the check
// record variables filled; else the id of the control at fault, its reason
// on the message line. Stores nothing.
int DoWithdrawal(ui::HWND window);

// The form's neutral state, before a kind is applied.
void SetupWdrawal(ui::HWND window);
