// Windows: the class registry, main windows and dialogs made from templates,
// destruction, showing and size states, window procedures with their default
// handling, captions and enabled state, and focus and activation.
//
// Activation and focus follow one rule set: activating a window gives the
// focus back to where it was inside it (a dialog remembers its last focused
// control), and focusing a control of an inactive dialog activates the
// dialog first. When the active window goes, the most recently active one
// left takes over.
#include "platform/ui/state.h"

#include <algorithm>
#include <cstring>

namespace ui {
namespace detail {
namespace {

// Keeps the window model: it registers classes, builds main windows and template dialogs into the
// shared model, destroys windows together with their owned windows, controls and menus, and tracks
// the visible, minimized and maximized states, which it reports through WM_SIZE. Dialogs route
// every message through a trampoline to their dialog procedure, with a default handler as
// fallback. activate keeps model().activations ordered with the most recent last, and
// nextToActivate walks that list backwards when the active window is hidden or destroyed. SetFocus
// activates the target's top-level window first and records a control as its dialog's lastFocus.
// Records are looked up again after most sends, because a procedure may destroy the window while
// it handles the message.
WPARAM handleWParam(HWND h) { return static_cast<WPARAM>(h); }

// Dialogs get this as their window procedure; it calls the dialog procedure
// and falls back on the default dialog handling when that answers false.
LRESULT dialogTrampoline(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A message for a handle no longer in the model is answered with 0, and no procedure is called.
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return 0;
  const DLGPROC procedure = rec->dialogProcedure;
  // A true answer means the dialog procedure handled the message, so the result is 1 and the
  // default handling is skipped.
  if (procedure != nullptr && procedure(dialog, message, wParam, lParam)) return 1;
  return defaultDialogProcedure(dialog, message, wParam, lParam);
}

// The window that takes over when the active one goes away.
HWND nextToActivate(HWND leaving) {
  // The list is walked from its end, the most recently activated window. Example: activations [A,
  // B, C] with C leaving gives B if B is live, visible and enabled, otherwise A, otherwise 0.
  const auto& order = model().activations;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it == leaving) continue;
    const WindowRecord* rec = windowRecord(*it);
    if (rec != nullptr && !rec->destroying && rec->data.visible && rec->data.enabled) return *it;
  }
  return 0;
}

void forgetFocusInside(HWND top) {
  // Focus is cleared only when isInside places it within top, so hiding an unrelated window leaves
  // the focus alone.
  if (!isInside(model().focus, top)) return;
  model().focus = 0;
  notifyFocus();
}

void activateAfterLeaving(HWND leaving, HWND preferred) {
  // Activation moves on only when the leaving window is the active one. Clearing active first lets
  // activate treat the next window as a change and send it WM_ACTIVATE.
  if (model().active != leaving) return;
  model().active = 0;
  const WindowRecord* pref = windowRecord(preferred);
  // The preferred window wins whenever it is still a live record, even when it is hidden or
  // disabled. Otherwise the most recent eligible window is chosen.
  const HWND next = (pref != nullptr && !pref->destroying) ? preferred : nextToActivate(leaving);
  if (next != 0) activate(next, true);
}

// Templates are in dialog units: a quarter of the default font's average
// character width across, an eighth of its height down.
int unitsAcross(int units, SIZE base) { return clampCoordinate(static_cast<long long>(units) * base.cx / 4); }
// The product is formed in long long so large unit counts cannot overflow before clamping.
// Example: base {8, 16} and 40 units down gives 40 * 16 / 8 = 80 pixels.
int unitsDown(int units, SIZE base) { return clampCoordinate(static_cast<long long>(units) * base.cy / 8); }

// Each edge of the template rectangle is converted on its own. The new control starts enabled
// unless the template sets WS_DISABLED, and it is not in the model until createDialogWindow stores
// it.
Control controlFromTemplate(const ControlTemplate& t, HWND dialog, SIZE base) {
  Control c;
  c.hwnd = newHandle();
  c.dialog = dialog;
  c.kind = t.kind;
  c.id = t.id;
  c.rect = RECT{unitsAcross(t.rect.left, base), unitsDown(t.rect.top, base), unitsAcross(t.rect.right, base),
                unitsDown(t.rect.bottom, base)};
  c.style = t.style;
  c.text = t.text;
  c.enabled = (t.style & WS_DISABLED) == 0;
  return c;
}

// Position and size are clamped separately, and the right and bottom edges are derived from them.
// Example: x 10 and width 100 give left 10 and right 110.
RECT frameOf(int x, int y, int width, int height) {
  const int left = clampCoordinate(x);
  const int top = clampCoordinate(y);
  return RECT{left, top, left + clampSize(width), top + clampSize(height)};
}

// Reports the current client size again without changing it. Callers use it when the size state
// changed but applyFrame saw no change in size and sent nothing.
void sendSize(HWND window, WPARAM type) {
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return;
  const SIZE c = rec->data.client;
  send(window, WM_SIZE, type, MAKELPARAM(static_cast<UINT>(c.cx), static_cast<UINT>(c.cy)));
}

void setMinimized(HWND window) {
  WindowRecord* rec = windowRecord(window);
  // A window that is already minimized gets no second WM_SIZE. The frame and client size are kept,
  // so restoring can report them again.
  if (rec == nullptr || rec->data.minimized) return;
  rec->data.minimized = true;
  notifyChanged(window);
  send(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

void setMaximized(HWND window) {
  WindowRecord* rec = windowRecord(window);
  // A minimized window that was maximized passes this check, so it comes back maximized.
  // restoreRect is saved only when the window is not yet maximized, so the size from before
  // maximizing is kept.
  if (rec == nullptr || (rec->data.maximized && !rec->data.minimized)) return;
  rec->data.minimized = false;
  if (!rec->data.maximized) rec->restoreRect = rec->data.rect;
  rec->data.maximized = true;
  // The maximized frame is the whole screen from the origin, as given by the system metrics.
  const RECT screen{0, 0, clampSize(GetSystemMetrics(SM_CXSCREEN)), clampSize(GetSystemMetrics(SM_CYSCREEN))};
  // The state changed even when the size did not; the window hears of it once.
  if (!applyFrame(window, screen, SIZE_MAXIMIZED)) sendSize(window, SIZE_MAXIMIZED);
  invalidate(window, nullptr, true);
}

void setRestored(HWND window) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || (!rec->data.minimized && !rec->data.maximized)) return;
  // While minimized the frame never changed, so restoring only clears the flag and reports the
  // size again.
  if (rec->data.minimized) {
    // Restoring an icon brings back the size it had, maximized or not.
    rec->data.minimized = false;
    notifyChanged(window);
    sendSize(window, rec->data.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  } else {
    rec->data.maximized = false;
    // Goes back to the frame that setMaximized saved.
    if (!applyFrame(window, rec->restoreRect, SIZE_RESTORED)) sendSize(window, SIZE_RESTORED);
  }
  invalidate(window, nullptr, true);
}

}  // namespace

// The client size is the frame minus fixed allowances, with a taller allowance when the window has
// a menu. Each dimension is floored at 0, so a frame smaller than its allowance gives an empty
// client area.
SIZE clientFor(const Window& window) {
  const int frameHeight = window.menu != 0 ? kFrameHeightWithMenu : kFrameHeight;
  return SIZE{std::max(0, window.rect.right - window.rect.left - kFrameWidth),
              std::max(0, window.rect.bottom - window.rect.top - frameHeight)};
}

// Returns true only when the client size changed and WM_SIZE was sent. On false, callers that need
// the state reported send WM_SIZE themselves. dropOffClient and notifyChanged run in both cases.
bool applyFrame(HWND window, const RECT& frame, WPARAM sizeType) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  const SIZE before = rec->data.client;
  rec->data.rect = frame;
  rec->data.client = clientFor(rec->data);
  const SIZE after = rec->data.client;
  dropOffClient(window);
  notifyChanged(window);
  if (after.cx == before.cx && after.cy == before.cy) return false;
  send(window, WM_SIZE, sizeType, MAKELPARAM(static_cast<UINT>(after.cx), static_cast<UINT>(after.cy)));
  return true;
}

bool isFocusable(const Control& c) { return c.enabled && c.visible && TakesFocus(c.kind); }

// The first qualifying control in the dialog's list wins, which for a template dialog is template
// order. Returns 0 when there is none.
HWND firstFocusable(HWND dialog) {
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return 0;
  for (HWND h : rec->data.controls) {
    const Control* c = controlOf(h);
    if (c != nullptr && isFocusable(*c)) return h;
  }
  return 0;
}

// topLevelOf maps a control to its top-level window. The window moves to the end of the activation
// list even when it is already active, and the previously active window is returned.
HWND activate(HWND window, bool restoreFocus, WPARAM how) {
  const HWND top = topLevelOf(window);
  const WindowRecord* rec = windowRecord(top);
  if (rec == nullptr || rec->destroying) return 0;
  Model& m = model();
  const HWND previous = m.active;
  auto& order = m.activations;
  // The remove-then-append order keeps each window in the list only once.
  order.erase(std::remove(order.begin(), order.end(), top), order.end());
  order.push_back(top);
  if (previous != top) {
    m.active = top;
    notifyChanged(previous);
    notifyChanged(top);
    if (const WindowRecord* old = windowRecord(previous)) {
      // The high word of wParam carries the minimized flag, and lParam names the other window.
      send(previous, WM_ACTIVATE, MAKEWPARAM(static_cast<UINT>(WA_INACTIVE), old->data.minimized ? 1 : 0),
           handleParam(top));
    }
    // The deactivation handler may have destroyed top or activated another window, so both are
    // checked before top is told.
    rec = windowRecord(top);
    if (rec != nullptr && m.active == top) {
      send(top, WM_ACTIVATE, MAKEWPARAM(static_cast<UINT>(how), rec->data.minimized ? 1 : 0),
           handleParam(previous));
    }
  }
  // Focus is restored only when it is not already inside top. For a dialog, the WM_SETFOCUS that
  // SetFocus(top) sends is redirected by defaultDialogProcedure to a control.
  if (restoreFocus && m.active == top && windowRecord(top) != nullptr && !isInside(m.focus, top)) SetFocus(top);
  return previous;
}

LRESULT defaultDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // Closing acts like clicking Cancel. lParam is 0 when the dialog has no IDCANCEL control.
      const Control* cancel = controlOf(dialog, IDCANCEL);
      send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), handleParam(cancel != nullptr ? cancel->hwnd : 0));
      return 0;
    }
    case WM_PAINT:
      validate(dialog);
      return 0;
    case WM_SETFOCUS: {
      const WindowRecord* rec = windowRecord(dialog);
      if (rec == nullptr) return 0;
      const Control* last = controlOf(rec->lastFocus);
      // lastFocus is used only while it is still a control of this dialog; otherwise the first
      // focusable control is used. With neither, the focus stays on the dialog itself.
      const HWND target = (last != nullptr && last->dialog == dialog) ? rec->lastFocus : firstFocusable(dialog);
      if (target != 0) SetFocus(target);
      return 0;
    }
    case WM_SYSCOMMAND:
      // System commands such as minimize or close get the main window handling.
      return DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

HWND createDialogWindow(const std::string& templateName, HWND owner, DLGPROC procedure, bool modal) {
  const DialogTemplate* found = FindDialogTemplate(templateName);
  if (found == nullptr) return 0;
  const DialogTemplate tmpl = *found;  // the procedure may register templates meanwhile
  const SIZE base = DialogBaseUnits();
  const WindowRecord* ownerRec = windowRecord(owner);
  // The template position is relative to the owner's frame corner, or to the screen origin when
  // there is no live owner.
  const POINT origin = ownerRec != nullptr ? POINT{ownerRec->data.rect.left, ownerRec->data.rect.top} : POINT{};

  const HWND dialog = newHandle();
  WindowRecord rec;
  Window& w = rec.data;
  w.hwnd = dialog;
  w.kind = Window::Kind::Dialog;
  w.owner = ownerRec != nullptr ? owner : 0;
  w.caption = tmpl.caption;
  w.templateName = tmpl.name;
  w.modal = modal;
  const int left = origin.x + unitsAcross(tmpl.rect.left, base);
  const int top = origin.y + unitsDown(tmpl.rect.top, base);
  // Width is the difference of the converted edges, not the converted difference, so that it
  // matches where the edges fall. Example: base cx 6, left 1 and right 2 give edges 1 and 3 and
  // width 2, while 1 unit alone converts to 1.
  const int width =
      clampSize(unitsAcross(tmpl.rect.right, base) - static_cast<long long>(unitsAcross(tmpl.rect.left, base)));
  const int height =
      clampSize(unitsDown(tmpl.rect.bottom, base) - static_cast<long long>(unitsDown(tmpl.rect.top, base)));
  // The frame adds the frame allowances around the template size, so clientFor gives back width
  // and height when the dialog has no menu.
  w.rect = RECT{left, top, left + width + kFrameWidth, top + height + kFrameHeight};
  w.client = clientFor(w);
  rec.procedure = dialogTrampoline;
  rec.dialogProcedure = procedure;

  std::vector<Control> controls;
  bool haveDefault = false;
  for (const ControlTemplate& t : tmpl.controls) {
    controls.push_back(controlFromTemplate(t, dialog, base));
    w.controls.push_back(controls.back().hwnd);
    // Only the first default push button sets defaultId; later ones are ignored.
    if (!haveDefault && t.kind == ControlKind::PushButton && (t.style & BS_DEFPUSHBUTTON) != 0) {
      w.defaultId = t.id;
      haveDefault = true;
    }
  }
  Model& m = model();
  // The record and controls enter the model only after all are built. w refers into the moved-from
  // rec and is not used again.
  m.windows.emplace(dialog, std::move(rec));
  for (Control& c : controls) m.controls.emplace(c.hwnd, std::move(c));
  // The modal list is cleaned up again in destroyWindow.
  if (modal) m.modalDialogs.push_back(dialog);
  notifyChanged(dialog);

  // WM_INITDIALOG goes out before the dialog is visible, with the first focusable control as
  // wParam. The procedure may destroy the dialog, and then 0 is returned.
  const LRESULT init = send(dialog, WM_INITDIALOG, handleWParam(firstFocusable(dialog)), 0);
  if (windowRecord(dialog) == nullptr) return 0;
  // The controls' colours are the procedure's, once it is set up.
  for (HWND h : std::vector<HWND>(windowRecord(dialog)->data.controls)) {
    const Control* c = controlOf(h);
    if (c != nullptr && c->kind == ControlKind::Static) sendControlColor(h);
    if (windowRecord(dialog) == nullptr) return 0;
  }
  windowRecord(dialog)->data.visible = true;
  invalidate(dialog, nullptr, true);
  notifyChanged(dialog);
  // Activation does not restore focus here; focus depends on init below.
  activate(dialog, false);
  if (windowRecord(dialog) == nullptr) return 0;
  if (!isInside(m.focus, dialog)) {
    // A nonzero answer asks for default focus: the first focusable control, or else the dialog.
    if (init != 0) {
      const HWND first = firstFocusable(dialog);
      SetFocus(first != 0 ? first : dialog);
    } else {
      // The procedure chose no focus: the dialog holds it, on no control.
      m.focus = dialog;
      notifyFocus();
    }
  }
  return windowRecord(dialog) != nullptr ? dialog : 0;
}

bool destroyWindow(HWND window, HWND activateInstead) {
  Model& m = model();
  // A control is removed from its dialog's list and from the model with no WM_DESTROY. Its focus
  // is cleared without WM_KILLFOCUS, and the call returns true.
  if (Control* c = controlOf(window)) {
    const HWND dialog = c->dialog;
    dropQueued(window);
    if (WindowRecord* rec = windowRecord(dialog)) {
      auto& list = rec->data.controls;
      list.erase(std::remove(list.begin(), list.end(), window), list.end());
      if (rec->lastFocus == window) rec->lastFocus = 0;
    }
    m.controls.erase(window);
    if (m.focus == window) {
      m.focus = 0;
      notifyFocus();
    }
    notifyChanged(dialog);
    return true;
  }
  WindowRecord* rec = windowRecord(window);
  // The destroying flag stops re-entry from WM_DESTROY handlers or owner recursion, and it keeps
  // the window from being activated or focused meanwhile.
  if (rec == nullptr || rec->destroying) return false;
  rec->destroying = true;

  // Owned windows go first, as they cannot outlive their owner.
  std::vector<HWND> owned;
  // Owned windows are collected before they are destroyed, because each recursive call erases from
  // m.windows.
  for (const auto& [h, other] : m.windows) {
    if (other.data.owner == window) owned.push_back(h);
  }
  for (HWND h : owned) destroyWindow(h, 0);

  send(window, WM_DESTROY, 0, 0);
  // The WM_DESTROY handler can change the model, so the record is fetched again.
  rec = windowRecord(window);
  if (rec == nullptr) return true;

  dropQueued(window);
  for (HWND c : rec->data.controls) m.controls.erase(c);
  // A window takes its menus with it, unless another window shows them too.
  const HMENU menu = rec->data.menu;
  const HMENU systemMenu = rec->data.systemMenu;
  m.windows.erase(window);
  bool shared = false;
  // Only the remaining windows are checked, because this one is already erased. A system menu is
  // always destroyed with its window.
  for (const auto& [h, other] : m.windows) shared = shared || other.data.menu == menu;
  if (menu != 0 && !shared) destroyMenuTree(menu);
  if (systemMenu != 0) destroyMenuTree(systemMenu);

  auto& order = m.activations;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  auto& modal = m.modalDialogs;
  modal.erase(std::remove(modal.begin(), modal.end(), window), modal.end());
  // Focus on one of the erased controls has no top-level window any more, so it is cleared.
  if (m.focus != 0 && topLevelOf(m.focus) == 0) {
    m.focus = 0;
    notifyFocus();
  }
  if (backend() != nullptr) backend()->windowDestroyed(window);
  // Activation is handed on last, when nothing of this window remains to be picked.
  activateAfterLeaving(window, activateInstead);
  return true;
}

}  // namespace detail

using namespace detail;

bool RegisterClass(const WNDCLASS& windowClass) {
  if (windowClass.className.empty() || windowClass.lpfnWndProc == nullptr) return false;
  // Class names match case-insensitively through lower. Registering a name a second time returns
  // false and keeps the first class.
  return model().classes.emplace(lower(windowClass.className), windowClass).second;
}

HWND CreateWindow(const std::string& className, const std::string& caption, unsigned style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE) {
  const auto it = model().classes.find(lower(className));
  if (it == model().classes.end()) return 0;
  // The class is copied, so later changes to the class map cannot affect it.
  const WNDCLASS windowClass = it->second;

  const HWND window = newHandle();
  WindowRecord rec;
  Window& w = rec.data;
  w.hwnd = window;
  w.kind = Window::Kind::Main;
  // An owner is kept only when the parent is a live window, and an unknown menu handle is likewise
  // dropped below.
  w.owner = windowRecord(parent) != nullptr ? parent : 0;
  w.caption = caption;
  w.icon = windowClass.icon;
  w.rect = frameOf(x, y, width, height);
  w.hasVScroll = (style & WS_VSCROLL) != 0;
  w.menu = FindMenu(menu) != nullptr ? menu : 0;
  w.client = clientFor(w);
  rec.procedure = windowClass.lpfnWndProc;
  model().windows.emplace(window, std::move(rec));
  // The first window created while no live main window exists becomes the main window.
  if (windowRecord(model().mainWindow) == nullptr) model().mainWindow = window;
  notifyChanged(window);

  // A WM_CREATE answer of -1 destroys the window and fails the call. A handler that destroys the
  // window itself also makes the call return 0.
  if (send(window, WM_CREATE, 0, 0) == -1) {
    destroyWindow(window, 0);
    return 0;
  }
  return windowRecord(window) != nullptr ? window : 0;
}

HWND CreateDialog(HINSTANCE, const std::string& templateName, HWND owner, DLGPROC procedure) {
  return createDialogWindow(templateName, owner, procedure, false);
}

bool DestroyWindow(HWND window) { return destroyWindow(window, 0); }

// Both windows and controls count as windows.
bool IsWindow(HWND window) { return windowRecord(window) != nullptr || controlOf(window) != nullptr; }

HWND GetParent(HWND window) {
  if (const Control* c = controlOf(window)) return c->dialog;
  const WindowRecord* rec = windowRecord(window);
  return rec == nullptr ? 0 : rec->data.owner;
}

bool ShowWindow(HWND window, int command) {
  // For a control, any command other than SW_HIDE shows it, and the previous visibility is
  // returned.
  if (Control* c = controlOf(window)) {
    const bool was = c->visible;
    c->visible = command != SW_HIDE;
    if (was != c->visible) notifyChanged(window);
    return was;
  }
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || rec->destroying) return false;
  const bool was = rec->data.visible;
  // Hiding clears focus inside the window and hands activation on. Hiding a hidden window returns
  // false and does nothing.
  if (command == SW_HIDE) {
    if (!was) return false;
    rec->data.visible = false;
    notifyChanged(window);
    forgetFocusInside(window);
    activateAfterLeaving(window, 0);
    return true;
  }
  if (!was) {
    rec->data.visible = true;
    invalidate(window, nullptr, true);
    notifyChanged(window);
  }
  // After showing, SW_SHOWNORMAL restores and the two SHOW commands set their state. Other
  // commands only show, and every non-hide command then activates with focus restored.
  switch (command) {
    case SW_SHOWMINIMIZED:
      setMinimized(window);
      break;
    case SW_SHOWMAXIMIZED:
      setMaximized(window);
      break;
    case SW_SHOWNORMAL:
      setRestored(window);
      break;
    default:
      break;
  }
  if (windowRecord(window) != nullptr) activate(window, true);
  return was;
}

bool IsIconic(HWND window) {
  const WindowRecord* rec = windowRecord(window);
  return rec != nullptr && rec->data.minimized;
}

WNDPROC GetWindowProc(HWND window) {
  const WindowRecord* rec = windowRecord(window);
  return rec == nullptr ? nullptr : rec->procedure;
}

WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
  WindowRecord* rec = windowRecord(window);
  // A null procedure is refused: nullptr is returned and the old procedure stays.
  if (rec == nullptr || procedure == nullptr) return nullptr;
  const WNDPROC old = rec->procedure;
  rec->procedure = procedure;
  return old;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (BeginPaint(window, &paint) != 0) EndPaint(window, &paint);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wParam are masked off before the command is compared.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          send(window, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          setMinimized(window);
          break;
        case SC_MAXIMIZE:
          setMaximized(window);
          break;
        case SC_RESTORE:
          setRestored(window);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

bool SetWindowText(HWND window, std::string_view text) {
  if (controlOf(window) != nullptr) {
    setControlText(window, text);
    return true;
  }
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  rec->data.caption = std::string(text);
  notifyChanged(window);
  return true;
}

std::string WindowText(HWND window) {
  if (const Control* c = controlOf(window)) return c->text;
  const WindowRecord* rec = windowRecord(window);
  return rec == nullptr ? std::string() : rec->data.caption;
}

int GetWindowText(HWND window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::string text = WindowText(window);
  // At most size - 1 characters are copied, and the buffer is always terminated. Example: size 4
  // with "Hello" stores "Hel" and returns 3.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

bool EnableWindow(HWND window, bool enable) {
  bool* enabled = nullptr;
  if (Control* c = controlOf(window)) {
    enabled = &c->enabled;
  } else if (WindowRecord* rec = windowRecord(window)) {
    enabled = &rec->data.enabled;
  } else {
    return false;
  }
  // Returns whether it was disabled before and notifies only when the state flips. Example: an
  // enabled window with enable false has wasDisabled false, which equals enable.
  const bool wasDisabled = !*enabled;
  *enabled = enable;
  if (wasDisabled == enable) notifyChanged(window);
  return wasDisabled;
}

bool IsWindowEnabled(HWND window) {
  if (const Control* c = controlOf(window)) return c->enabled;
  const WindowRecord* rec = windowRecord(window);
  return rec != nullptr && rec->data.enabled;
}

HWND SetFocus(HWND window) {
  Model& m = model();
  const HWND previous = m.focus;
  // Passing 0 clears the focus. WM_KILLFOCUS goes only to a previous focus that has a window
  // record, so controls get no message.
  if (window == 0) {
    if (previous != 0) {
      m.focus = 0;
      notifyFocus();
      if (windowRecord(previous) != nullptr) send(previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  const HWND top = topLevelOf(window);
  const WindowRecord* rec = windowRecord(top);
  if (rec == nullptr || rec->destroying) return 0;
  // Activating the top-level window may run handlers that destroy the target or move the focus.
  // That is why the target is checked and the focus is read again as old.
  if (m.active != top) activate(top, false);
  if (topLevelOf(window) == 0) return 0;  // gone while it was being activated
  const HWND old = m.focus;
  // Focusing the current focus again sends nothing.
  if (old == window) return previous;
  m.focus = window;
  if (const Control* c = controlOf(window)) {
    // Recording lastFocus lets the dialog's WM_SETFOCUS handling return here later.
    if (WindowRecord* dialog = windowRecord(c->dialog)) dialog->lastFocus = window;
  }
  notifyFocus();
  // WM_KILLFOCUS and WM_SETFOCUS go only to handles with window records, each naming the other in
  // wParam. The value returned is the focus from before the call.
  if (old != 0 && windowRecord(old) != nullptr) send(old, WM_KILLFOCUS, handleWParam(window), 0);
  if (windowRecord(window) != nullptr) send(window, WM_SETFOCUS, handleWParam(old), 0);
  return previous;
}

HWND GetFocus() { return model().focus; }
HWND GetActiveWindow() { return model().active; }

HWND SetActiveWindow(HWND window) {
  // Fails with 0 when the handle has no live top-level window; otherwise returns the previously
  // active window.
  if (windowRecord(topLevelOf(window)) == nullptr) return 0;
  return activate(window, true);
}

bool GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return false;
  if (const Control* c = controlOf(window)) {
    *rect = RECT{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top};
    return true;
  }
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  *rect = RECT{0, 0, rec->data.client.cx, rec->data.client.cy};
  return true;
}

bool GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) return false;
  if (const Control* c = controlOf(window)) {
    const WindowRecord* dialog = windowRecord(c->dialog);
    if (dialog == nullptr) return false;
    // The client area sits below the caption (and menu bar), inside the border.
    const int border = kFrameWidth / 2;
    const int above = (dialog->data.menu != 0 ? kFrameHeightWithMenu : kFrameHeight) - border;
    const int x = dialog->data.rect.left + border;
    const int y = dialog->data.rect.top + above;
    *rect = RECT{x + c->rect.left, y + c->rect.top, x + c->rect.right, y + c->rect.bottom};
    return true;
  }
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  *rect = rec->data.rect;
  return true;
}

bool MoveWindow(HWND window, int x, int y, int width, int height, bool repaint) {
  const RECT frame = frameOf(x, y, width, height);
  if (Control* c = controlOf(window)) {
    // A control is moved without any messages.
    c->rect = frame;
    notifyChanged(window);
    return true;
  }
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  // Moving a window ends the maximized state. WM_SIZE goes out only when the client size changes,
  // and the minimized flag is left as it is.
  rec->data.maximized = false;
  applyFrame(window, frame, SIZE_RESTORED);
  if (repaint) invalidate(window, nullptr, true);
  return true;
}

bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return true;
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::ShadeFrame:
    case ControlKind::Icon:
      return false;
  }
  // Reached only by a value outside the listed kinds.
  return false;
}

}  // namespace ui
