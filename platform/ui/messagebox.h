// Message boxes shown while no backend is set: each is recorded and answered
// with its default button (OK, or Yes for yes/no boxes), which is what unit
// tests rely on. The box itself is ui::MessageBox in ui.h.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace ui {

struct MessageBoxCall {
  std::string text;
  std::string caption;
  unsigned flags = MB_OK;
  HWND owner = 0;
};

// The boxes shown while no backend was set, oldest first.
const std::vector<MessageBoxCall>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace ui
