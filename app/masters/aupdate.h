// The account form, the working-account dialog, and the loading of an
// account as the working account.
#pragma once

#include "platform/ui/ui.h"

bool ACCOUNTWNDPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
bool ACCOUNTCHGPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Makes the account in the account record variables the working account:
// its id, balance and counters in memory, the main window's caption, and
// "Categories Optional" with its check mark. Start-up, the working-account
// dialog and a change of the working account's record all load it so.
void LoadWorkingAccount();

// "Vantory - " and the name in account_name, as the main window's caption.
void SetAccountCaption();
