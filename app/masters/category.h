// The category form and the category test used when items are posted.
#pragma once

#include "platform/ui/ui.h"

bool CATEGORYWNDPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// 1 when the letter may be posted for the working account: categories are
// optional for it, or the letter is one of its categories; else 0.
int EditCategory(char Category);
