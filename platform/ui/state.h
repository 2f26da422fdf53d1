// Inside the window-system model: the one state object that the layer's
// source files share, and the helpers more than one of them needs. Nothing
// outside platform/ui includes this.
//
// Rule for every file: a window procedure or a backend call may create or
// destroy anything, so no pointer or reference into the maps is kept across
// such a call; look the handle up again afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"

namespace ui::detail {

// Private messages posted by the User* entry points; their work is done
// when they are dispatched, never inside the backend's waitForInput.
inline constexpr UINT kActivateMessage = 0xC001;
inline constexpr UINT kFocusMessage = 0xC002;
inline constexpr UINT kDropDownMessage = 0xC003;

// The frame around the client area: across, and down with and without a menu bar.
inline constexpr int kFrameWidth = 24;
inline constexpr int kFrameHeightWithMenu = 68;
inline constexpr int kFrameHeight = 48;

inline constexpr COLORREF kWindowColor = RGB(255, 255, 255);

// Coordinates and sizes are kept within +-2^24 pixels, so that no sum or
// difference the layer makes of them can overflow whatever a caller passes.
inline constexpr long long kCoordinateLimit = 1 << 24;
inline int clampCoordinate(long long value) {
  return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}
inline int clampSize(long long value) { return static_cast<int>(std::clamp(value, 0LL, kCoordinateLimit)); }

struct WindowRecord {
  Window data;
  WNDPROC procedure = nullptr;
  DLGPROC dialogProcedure = nullptr;  // dialogs: what `procedure` (the dialog trampoline) calls
  HWND lastFocus = 0;                 // dialogs: the control to give the focus back to
  bool ended = false;                 // EndDialog was called
  int result = 0;
  bool destroying = false;
  bool invalid = false;
  bool erase = false;
  RECT invalidRect;
  RECT restoreRect;  // the frame before maximizing
};

struct DcRecord {
  HWND window = 0;  // 0: a DC that measures but draws nowhere
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  HFONT font = 0;
  FontSpec fontSpec;  // a copy, so deleting a selected font cannot break drawing
  HBRUSH brush = 0;
  POINT pen;
  Printer* printer = nullptr;  // a printer's, owned by the PrinterRecord of the same handle
};

// A printer's DC beyond what every DC has: the backend's printer, the job
// under way and the page being drawn.
struct PrinterRecord {
  std::unique_ptr<Printer> device;
  std::unique_ptr<PrintJob> job;
  std::vector<DrawOp> page;
  ABORTPROC abort = nullptr;
};

// Everything ResetModel drops.
struct Model {
  std::map<std::string, WNDCLASS> classes;  // keys in lower case
  std::map<std::string, DialogTemplate> dialogTemplates;
  std::map<std::string, MenuTemplate> menuTemplates;
  std::map<std::string, std::vector<Accelerator>> acceleratorTemplates;
  std::map<int, std::string> strings;
  std::map<std::string, Icon> icons;

  // Handles only grow, so these iterate in creation order.
  std::map<HWND, WindowRecord> windows;
  std::map<HWND, Control> controls;
  std::map<HMENU, Menu> menus;
  std::map<HACCEL, std::vector<Accelerator>> acceleratorTables;
  std::map<HDC, DcRecord> dcs;
  std::map<HDC, PrinterRecord> printers;
  std::string printError;
  bool clipboardOpen = false;
  std::map<HBRUSH, COLORREF> brushes;
  std::map<HFONT, FontSpec> fonts;
  std::map<int, HBRUSH> stockBrushes;
  HFONT stockFont = 0;

  std::deque<MSG> queue;
  HWND mainWindow = 0;
  HWND active = 0;
  HWND focus = 0;
  std::vector<HWND> activations;   // top-level windows, least recently active first
  std::vector<HWND> modalDialogs;  // the running modal dialogs, innermost last
  HCURSOR cursor = static_cast<HCURSOR>(IDC_ARROW);
  HelpRequest help;
  std::vector<MessageBoxCall> messageBoxes;
};

struct State {
  Backend* backend = nullptr;    // not part of the model: ResetModel keeps it
  std::uint32_t nextHandle = 1;  // keeps counting across ResetModel
  Model model;
};

State& state();
inline Model& model() { return state().model; }
inline Backend* backend() { return state().backend; }
std::uint32_t newHandle();

std::string lower(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

WindowRecord* windowRecord(HWND window);
Control* controlOf(HWND control);
Control* controlOf(HWND dialog, int id);
// The top-level window a handle belongs to: itself, or a control's dialog; 0 when unknown.
HWND topLevelOf(HWND window);
bool isInside(HWND window, HWND top);

// Tell the backend what changed; a control's change is its dialog's.
void notifyChanged(HWND window);
void notifyFocus();

// Whether the user can reach the window or control now: it exists, is shown
// and enabled, and no modal dialog other than its own is running.
bool acceptsInput(HWND window);

// Activation and focus (windows.cpp).
// how: WA_ACTIVE or WA_CLICKACTIVE, as the window's WM_ACTIVATE says.
HWND activate(HWND window, bool restoreFocus, WPARAM how = WA_ACTIVE);
bool isFocusable(const Control& control);
HWND firstFocusable(HWND dialog);
LRESULT defaultDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool destroyWindow(HWND window, HWND activateInstead);
HWND createDialogWindow(const std::string& templateName, HWND owner, DLGPROC procedure, bool modal);
SIZE clientFor(const Window& window);
// Sets the outer frame; true when the client size changed and WM_SIZE was sent.
bool applyFrame(HWND window, const RECT& frame, WPARAM sizeType);

// Controls (controls.cpp).
void setControlText(HWND control, std::string_view text);
void sendControlColor(HWND control);

// Queue (queue.cpp).
void dropQueued(HWND window);
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drawing (drawing.cpp).
void invalidate(HWND window, const RECT* rect, bool erase);
// Printers' DCs go with the backend that made their printers.
void dropPrinters();
void validate(HWND window);
void dropOffClient(HWND window);
TEXTMETRIC metricsOf(const FontSpec& font);
int textWidth(const FontSpec& font, std::string_view text);
DcRecord* dcOf(HDC dc);

// Menus (menus.cpp).
MenuItem* findMenuItem(HMENU menu, int id);
// Whether a user can choose command id: an item somewhere below the menu,
// neither it nor a popup on the way there greyed or disabled.
bool menuCommandAvailable(HMENU menu, int id);
void destroyMenuTree(HMENU menu);
void notifyMenuChanged(HMENU menu);

// Handles travel in WPARAM and LPARAM.
inline LPARAM handleParam(std::uint32_t handle) { return static_cast<LPARAM>(handle); }
inline HWND handleFrom(LPARAM value) { return static_cast<HWND>(static_cast<std::uintptr_t>(value)); }

}  // namespace ui::detail
