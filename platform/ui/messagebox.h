// Message boxes. The window-system backends install the handler that shows a
// box and returns the user's answer; without one, the box is recorded and
// answered with its default button, which is what unit tests rely on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxCall {
  std::string text;
  std::string caption;
  unsigned flags = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

// Returns the handler it replaces; an empty handler restores recording.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows a box owned by the main window and returns the button pressed.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

// The boxes shown while no handler was installed, oldest first.
const std::vector<MessageBoxCall>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace ui
