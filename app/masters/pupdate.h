// The payee form, and the defaults a payee added by item entry starts with.
#pragma once

#include "platform/ui/ui.h"

bool PAYEEWNDPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Empties the payee record variables the form edits and sets the amount paid
// to 0; payee_account and payee_name are left as they are.
void InitializeNewPayee();
