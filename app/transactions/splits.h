// The split dialog: spreads the amount of the withdrawal or deposit being
// entered over the working account's categories.
#pragma once

#include <vector>

#include "app/store/posting.h"
#include "platform/ui/ui.h"

// Modal over the withdrawal or deposit window, from the template
// "SplitDlg", whose Number, payee and Amount boxes it reads when it opens;
// ends with 0 on "Done" and -1 on "Cancel". Help opens the topic "SPLITS".
bool SPLITDLGPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// The parts of the last "Done", in list order, kept until the posting that
// follows stores them with its item.
extern std::vector<PendingSplit> PendingSplits;
