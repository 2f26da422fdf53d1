// The Number list shared by the correction and void windows.
#pragma once

#include <string>

#include "platform/ui/ui.h"

// The Number list of the correction and void windows: one line per item of the working account,
// "%04d-(%5.2lf)%-20.20s", read through a cursor of its own.
void FillItemNumberList(ui::HWND dialog, int comboId);
// The item number at the start of a Number box or list line: up to five digits, whole; 0 when none.
int ReadItemNumber(const std::string& text);
