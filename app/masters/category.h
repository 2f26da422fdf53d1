// The category form and the category test used when items are posted.
#pragma once

#include <string>

#include "platform/ui/ui.h"

bool CATEGORYWNDPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// 1 when the letter may be posted for the working account: categories are
// optional for it, or the letter is one of its categories; else 0.
int EditCategory(char Category);

// The working account's categories, "X - name" in key order, into the list
// of combo box comboId of an entry window, read on a cursor of their own so
// no window's current record moves; the box keeps what it showed. An engine
// failure is shown by ParadoxError.
void FillCategoryList(ui::HWND window, int comboId);

// "L - Name" when the letter is a category of the working account, else
// fallback, or the letter alone when no fallback is given.
std::string CategoryEntry(char letter, const char* fallback = nullptr);
