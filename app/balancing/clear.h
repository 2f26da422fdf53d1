// The clearing window ("Clear Records"): the working account's open items,
// those not yet cleared, one at a time in number order, each marked cleared
// or skipped. The walk to the next open item and DoActivity serve the
// balancing window as well.
#pragma once

#include <cstdint>

#include "app/store/pxengine.h"
#include "platform/ui/ui.h"

bool CLEARWNDPROC(ui::HWND hDlg, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// What DoActivity does with the item the walk stands on.
inline constexpr int kShowClearItem = 1;    // show it in the clearing window
inline constexpr int kBalanceItem = 2;      // count it in the statement balancing

// From the current record of table onwards, the first record of the working
// account whose cleared flag is 0, read into record and the check record
// variables. pxError is the status to start from (a failed move or search
// finds nothing) and is 0 afterwards exactly when an open item was found;
// the account's end gives PXERR_RECNOTFOUND.
void FindOpenItem(TABLEHANDLE table, RECORDHANDLE record);

// 1 when pxError says there is no item (the arrow cursor is back); else
// does theItem with the item in the check record variables and returns 0.
int DoActivity(ui::HWND hDlg, int theItem);
