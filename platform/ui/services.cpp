// What the layer only passes on to the backend: message boxes, cursors,
// the beep, help, the clipboard, the clock and the screen's measures. With
// no backend each has a quiet answer, so unit tests need none.
#include "platform/ui/state.h"

#include <ctime>
#include <utility>

namespace ui {

using namespace detail;

int MessageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
  if (backend() != nullptr) return backend()->messageBox(owner, std::string(text), std::string(caption), flags);
  model().messageBoxes.push_back(MessageBoxCall{std::string(text), std::string(caption), flags, owner});
  // The low four bits choose the button set. Without a backend the call is recorded for tests and
  // answered with the affirmative button: IDYES for yes/no boxes, IDOK otherwise.
  const unsigned buttons = flags & 0x0F;
  return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

const std::vector<MessageBoxCall>& RecordedMessageBoxes() { return model().messageBoxes; }

void ClearRecordedMessageBoxes() { model().messageBoxes.clear(); }

HCURSOR LoadCursor(HINSTANCE, int cursor) {
  // The two cursors are the system's: their ids serve as handles.
  return (cursor == IDC_ARROW || cursor == IDC_WAIT) ? static_cast<HCURSOR>(cursor) : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = model().cursor;
  model().cursor = cursor;
  const bool wait = cursor == static_cast<HCURSOR>(IDC_WAIT);
  // The backend hears only when the wait state flips. Setting the arrow cursor while the arrow is
  // already set makes no call, and neither does setting the wait cursor twice.
  if (wait != (previous == static_cast<HCURSOR>(IDC_WAIT)) && backend() != nullptr) backend()->cursorChanged(wait);
  return previous;
}

void MessageBeep(unsigned) {
  if (backend() != nullptr) backend()->beep();
}

bool WinHelp(HWND, std::string_view helpFile, unsigned command, std::string_view key) {
  // The request is stored even with no backend, so tests can read the last help request.
  model().help = HelpRequest{std::string(helpFile), command, std::string(key)};
  if (backend() != nullptr) backend()->help(std::string(helpFile), command, std::string(key));
  return true;
}

bool OpenClipboard(HWND) {
  // A second open fails while the clipboard is open, until CloseClipboard.
  if (model().clipboardOpen) return false;
  model().clipboardOpen = true;
  return true;
}

bool EmptyClipboard() { return model().clipboardOpen; }

bool SetClipboardData(UINT format, std::string_view data) {
  if (!model().clipboardOpen || format != CF_TEXT) return false;
  // The text ends at its first NUL, if any, and the rest of data is not passed on.
  return SetClipboardText(data.substr(0, data.find('\0')));
}

// Returns whether the clipboard was open, and leaves it closed either way.
bool CloseClipboard() { return std::exchange(model().clipboardOpen, false); }

bool SetClipboardText(std::string_view text) {
  if (backend() != nullptr) backend()->clipboard(std::string(text));
  return true;
}

std::tm LocalTime() {
  if (backend() != nullptr) return backend()->localTime();
  const std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_r(&now, &out);
  return out;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SIZE screen{1024, 768};
      if (backend() != nullptr) screen = backend()->screenSize();
      // A backend that reports a zero or negative size falls back to 1024 by 768 for both
      // measures.
      if (screen.cx <= 0 || screen.cy <= 0) screen = SIZE{1024, 768};
      return index == SM_CXSCREEN ? screen.cx : screen.cy;
    }
    case SM_CYMENU: {
      const int height = backend() != nullptr ? backend()->menuBarHeight() : 20;
      // A menu bar height of zero or less from the backend becomes the default of 20.
      return height > 0 ? height : 20;
    }
    default:
      return 0;
  }
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
      return kWindowColor;
    case 15:  // COLOR_BTNFACE
      return RGB(192, 192, 192);
    default:
      // Every other color index is answered with black.
      return RGB(0, 0, 0);
  }
}

}  // namespace ui
