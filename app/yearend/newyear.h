// The new-year rollover: the modal dialog "NewYearDlg" that names the new
// account, and the pass that copies the working account into it and trims
// the working account for the new year.
#pragma once

#include "platform/ui/ui.h"

bool NEWYEARPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
