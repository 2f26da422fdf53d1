// The model's state and the small lookups every other file of the layer
// uses; the read-only view backends get of it; and the fresh start.
#include "platform/ui/state.h"

#include <algorithm>

namespace ui {
namespace detail {

State& state() {
  static State s;
  return s;
}

std::uint32_t newHandle() {
  // Wrapping would take four thousand million handles; 0 stays "none".
  std::uint32_t& next = state().nextHandle;
  if (next == 0) next = 1;
  return next++;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size check comes first so that substr never cuts short; only ASCII A–Z are folded, so
  // "PDF" starts with "pd".
  return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == lower(prefix);
}

WindowRecord* windowRecord(HWND window) {
  auto& windows = model().windows;
  const auto it = windows.find(window);
  return it == windows.end() ? nullptr : &it->second;
}

Control* controlOf(HWND control) {
  auto& controls = model().controls;
  const auto it = controls.find(control);
  return it == controls.end() ? nullptr : &it->second;
}

// Searches the dialog's controls in template order and returns the first one whose id matches.
// With duplicate ids, the earliest wins. It returns null for an unknown dialog or an absent id.
Control* controlOf(HWND dialog, int id) {
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return nullptr;
  for (HWND h : rec->data.controls) {
    Control* c = controlOf(h);
    if (c != nullptr && c->id == id) return c;
  }
  return nullptr;
}

// A window record is its own top level, a control maps to its dialog, and any other handle gives
// 0.
HWND topLevelOf(HWND window) {
  if (windowRecord(window) != nullptr) return window;
  if (const Control* c = controlOf(window)) return c->dialog;
  return 0;
}

// Both handles must be nonzero, since an unknown window's top level is 0 and would otherwise match
// a top of 0.
bool isInside(HWND window, HWND top) { return window != 0 && top != 0 && topLevelOf(window) == top; }

// Reports a control's change as its dialog's. Nothing is sent for an unknown handle or while no
// backend is set.
void notifyChanged(HWND window) {
  const HWND top = topLevelOf(window);
  if (top != 0 && backend() != nullptr) backend()->windowChanged(top);
}

void notifyFocus() {
  if (backend() != nullptr) backend()->focusChanged(model().focus);
}

// Checks run from the outside in: the top-level window must exist, not be mid-destroy, and be
// visible and enabled. While any modal dialog runs, only the innermost one accepts input. Then a
// control must itself be enabled and visible.
bool acceptsInput(HWND window) {
  const HWND top = topLevelOf(window);
  const WindowRecord* rec = windowRecord(top);
  if (rec == nullptr || rec->destroying || !rec->data.visible || !rec->data.enabled) return false;
  const auto& modal = model().modalDialogs;
  if (!modal.empty() && modal.back() != top) return false;
  if (window == top) return true;
  const Control* c = controlOf(window);
  return c != nullptr && c->enabled && c->visible;
}

}  // namespace detail

using namespace detail;

void SetBackend(Backend* b) {
  // Printer DCs are dropped only when the backend actually changes, because their devices came
  // from the old one.
  if (b != state().backend) dropPrinters();
  state().backend = b;
}
Backend* CurrentBackend() { return backend(); }

const Window* FindWindow(HWND window) {
  const WindowRecord* rec = windowRecord(window);
  return rec == nullptr ? nullptr : &rec->data;
}

const Control* FindControl(HWND control) { return controlOf(control); }
const Control* FindControl(HWND dialog, int id) { return controlOf(dialog, id); }

const Menu* FindMenu(HMENU menu) {
  const auto it = model().menus.find(menu);
  return it == model().menus.end() ? nullptr : &it->second;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  out.reserve(model().windows.size());
  for (const auto& [h, rec] : model().windows) out.push_back(h);
  return out;
}

// Gives 0 once the recorded main window has been destroyed.
HWND MainWindow() { return windowRecord(model().mainWindow) != nullptr ? model().mainWindow : 0; }

bool QueueEmpty() { return model().queue.empty(); }

SIZE DialogBaseUnits() {
  const TEXTMETRIC tm = metricsOf(FontSpec{});
  // Falls back to 8 by 16 when the metrics report zero or less.
  return SIZE{tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8, tm.tmHeight > 0 ? tm.tmHeight : 16};
}

HCURSOR CurrentCursor() { return model().cursor; }

HelpRequest LastHelpRequest() { return model().help; }

void ResetModel() {
  // The backend must forget what it shows; collect first, since it may look.
  const std::vector<HWND> windows = TopLevelWindows();
  // Read before the swap, because the fresh model no longer holds the wait cursor.
  const bool waitCursor = model().cursor == static_cast<HCURSOR>(IDC_WAIT);
  Model fresh;
  // After the swap, the old state lives in fresh until return, and the backend, told afterwards,
  // reads only the empty model.
  std::swap(model(), fresh);
  if (backend() != nullptr) {
    for (HWND h : windows) backend()->windowDestroyed(h);
    if (waitCursor) backend()->cursorChanged(false);
  }
}

}  // namespace ui
