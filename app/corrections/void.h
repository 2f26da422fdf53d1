// The void window: void, unvoid and delete posted items.
#pragma once

#include "platform/ui/ui.h"

bool VOIDWNDPROC(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Shows the item held in the check record variables, with "Unvoid?" open
// only for a voided item and "Delete?" for any.
void SetVoidDialog(ui::HWND window);

// Empties the form and returns it to Retrieve.
void ResetVoidDialog(ui::HWND window);
