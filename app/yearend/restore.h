// Restore from floppy: the items of a floppy's register table back into the
// register, under the accounts they carry.
#pragma once

#include "platform/ui/ui.h"

bool RESTOREPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Adds the items of drive's ('A' or 'B') register table whose keys are not
// in the register yet, all of them in one unit of work. The table is checked
// first, its layout and every item's values; a damaged or foreign archive is
// refused with a message and nothing is added. Errors are reported here.
void Restore(ui::HWND hDlg, char drive);
