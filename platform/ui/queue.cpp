// The message queue and the loops built on it: posting and sending, getting
// (paint messages are made only when nothing is queued), dispatching,
// accelerators, the dialogs' keyboard handling and the modal dialog loop.
// Then the User* entry points through which a backend turns what the user
// does into queued messages; none of them runs application code, so a
// backend can call them from inside waitForInput.
#include "platform/ui/state.h"

#include <algorithm>

namespace ui {
namespace detail {

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return 0;
  const WNDPROC procedure = rec->procedure;
  if (procedure == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

void dropQueued(HWND window) {
  auto& queue = model().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [window](const MSG& m) { return m.hwnd != 0 && topLevelOf(m.hwnd) == window; }),
              queue.end());
  // Messages for one control alone (a control being destroyed).
  queue.erase(std::remove_if(queue.begin(), queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
              queue.end());
}

namespace {

bool paintable(const WindowRecord& rec) { return rec.invalid && rec.data.visible && !rec.data.minimized; }

// The main window paints first, then the others in the order they were made.
HWND windowToPaint() {
  const WindowRecord* main = windowRecord(model().mainWindow);
  if (main != nullptr && paintable(*main)) return model().mainWindow;
  for (const auto& [h, rec] : model().windows) {
    if (paintable(rec)) return h;
  }
  return 0;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  model().queue.push_back(MSG{window, message, wParam, lParam});
}

LPARAM sizeParam(int width, int height) { return MAKELPARAM(static_cast<UINT>(width), static_cast<UINT>(height)); }

void dropDown(HWND control) {
  const Control* c = controlOf(control);
  if (c == nullptr || c->kind != ControlKind::ComboBox || !acceptsInput(control)) return;
  // The procedure fills the list before it is shown open.
  send(c->dialog, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(c->id), CBN_DROPDOWN), handleParam(control));
  Control* after = controlOf(control);
  if (after == nullptr) return;
  after->droppedDown = true;
  notifyChanged(control);
}

HWND nextFocusable(HWND dialog) {
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return 0;
  const auto& controls = rec->data.controls;
  const auto current = std::find(controls.begin(), controls.end(), model().focus);
  const std::size_t start =
      current == controls.end() ? controls.size() : static_cast<std::size_t>(current - controls.begin());
  for (std::size_t step = 1; step <= controls.size(); ++step) {
    const HWND h = controls[(start + step) % controls.size()];
    const Control* c = controlOf(h);
    if (c != nullptr && isFocusable(*c)) return h;
  }
  return 0;
}

void dialogKey(HWND dialog, WPARAM key) {
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return;
  switch (key) {
    case VK_RETURN: {
      // The push button with the focus, else the template's default one.
      const Control* focus = controlOf(model().focus);
      const bool onButton = focus != nullptr && focus->dialog == dialog && focus->kind == ControlKind::PushButton;
      const int defaultId = rec->data.defaultId;
      const Control* button = onButton ? focus : defaultId != 0 ? controlOf(dialog, defaultId) : nullptr;
      if (button != nullptr && button->enabled && button->visible) {
        send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(button->id), BN_CLICKED), handleParam(button->hwnd));
      }
      break;
    }
    case VK_ESCAPE: {
      const Control* cancel = controlOf(dialog, IDCANCEL);
      if (cancel == nullptr || cancel->enabled) {
        send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), handleParam(cancel != nullptr ? cancel->hwnd : 0));
      }
      break;
    }
    case VK_TAB:
      if (const HWND next = nextFocusable(dialog)) SetFocus(next);
      break;
    default:
      break;  // typing is UserType's; other keys do nothing in a dialog
  }
}

// Whether the top-level window's own input is wanted: the window itself, not one of its controls.
bool acceptsWindowInput(HWND window) { return windowRecord(window) != nullptr && acceptsInput(window); }

}  // namespace
}  // namespace detail

using namespace detail;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return send(window, message, wParam, lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != 0 && topLevelOf(window) == 0) return false;
  post(window, message, wParam, lParam);
  return true;
}

void PostQuitMessage(int exitCode) { post(0, WM_QUIT, static_cast<WPARAM>(static_cast<unsigned>(exitCode)), 0); }

bool GetMessage(MSG* msg) {
  MSG scratch;
  MSG& out = msg != nullptr ? *msg : scratch;
  for (;;) {
    auto& queue = model().queue;
    if (!queue.empty()) {
      out = queue.front();
      queue.pop_front();
      return out.message != WM_QUIT;
    }
    if (const HWND window = windowToPaint()) {
      out = MSG{window, WM_PAINT, 0, 0};
      return true;
    }
    if (backend() == nullptr) {
      // Nothing could ever arrive: end the loop as a quit would.
      out = MSG{0, WM_QUIT, 0, 0};
      return false;
    }
    backend()->waitForInput();
  }
}

bool PeekMessage(MSG* msg, bool remove) {
  MSG scratch;
  MSG& out = msg != nullptr ? *msg : scratch;
  auto& queue = model().queue;
  if (!queue.empty()) {
    out = queue.front();
    if (remove) queue.pop_front();
    return true;
  }
  // Like GetMessage, paints come when nothing is queued; dispatching one validates.
  if (const HWND window = windowToPaint()) {
    out = MSG{window, WM_PAINT, 0, 0};
    return true;
  }
  return false;
}

bool TranslateMessage(const MSG*) {
  // Keys arrive as virtual keys and typing as whole texts: no characters to make.
  return false;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  switch (msg->message) {
    case kActivateMessage:
      if (acceptsWindowInput(msg->hwnd)) activate(msg->hwnd, true, msg->wParam);
      return 0;
    case kFocusMessage:
      if (acceptsInput(msg->hwnd)) SetFocus(msg->hwnd);
      return 0;
    case kDropDownMessage:
      dropDown(msg->hwnd);
      return 0;
    default:
      break;
  }
  // Controls have no procedures of their own; their notifications go to the dialog.
  if (windowRecord(msg->hwnd) == nullptr) return 0;
  const LRESULT result = send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that does not validate must not get the same paint forever.
  if (msg->message == WM_PAINT) validate(msg->hwnd);
  return result;
}

bool TranslateAccelerator(HWND window, HACCEL table, const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN || windowRecord(window) == nullptr) return false;
  const auto it = model().acceleratorTables.find(table);
  if (it == model().acceleratorTables.end()) return false;
  for (const Accelerator& key : it->second) {
    if (key.key != msg->wParam) continue;
    send(window, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(key.command), 0), 0);
    return true;
  }
  return false;
}

bool IsDialogMessage(HWND dialog, const MSG* msg) {
  if (msg == nullptr || msg->hwnd == 0) return false;
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr || rec->data.kind != Window::Kind::Dialog || topLevelOf(msg->hwnd) != dialog) return false;
  switch (msg->message) {
    case WM_KEYDOWN:
      dialogKey(dialog, msg->wParam);
      return true;
    case WM_CHAR:
      return true;
    default:
      DispatchMessage(msg);
      return true;
  }
}

int DialogBox(HINSTANCE, const std::string& templateName, HWND owner, DLGPROC procedure) {
  if (FindDialogTemplate(templateName) == nullptr) return -1;
  const bool disabledOwner = windowRecord(owner) != nullptr && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, false);

  const HWND dialog = createDialogWindow(templateName, owner, procedure, true);
  bool quit = false;
  WPARAM quitCode = 0;
  for (;;) {
    const WindowRecord* rec = windowRecord(dialog);
    if (rec == nullptr || rec->ended) break;
    MSG msg;
    if (!GetMessage(&msg)) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  const WindowRecord* rec = windowRecord(dialog);
  const int result = (rec != nullptr && rec->ended) ? rec->result : -1;
  // The owner is enabled again before the dialog goes, so that it is the one activated.
  if (disabledOwner && windowRecord(owner) != nullptr) EnableWindow(owner, true);
  if (rec != nullptr) destroyWindow(dialog, owner);
  if (windowRecord(owner) != nullptr && model().active != owner) activate(owner, true);
  if (quit) {
    // The quit belongs to the loop outside this one.
    post(0, WM_QUIT, quitCode, 0);
    return -1;
  }
  return result;
}

bool EndDialog(HWND dialog, int result) {
  WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr || rec->data.kind != Window::Kind::Dialog) return false;
  rec->ended = true;
  rec->result = result;
  // A modeless dialog has no loop to end; it is only hidden.
  if (!rec->data.modal) ShowWindow(dialog, SW_HIDE);
  return true;
}

// ---------------------------------------------------------------------------
// Input.

void UserCommand(HWND window, int id) {
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || !acceptsInput(window) || !menuCommandAvailable(rec->data.menu, id)) return;
  post(window, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), 0), 0);
}

void UserSysCommand(HWND window, WPARAM command) {
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || !acceptsInput(window)) return;
  // The SC_* commands are the frame's; anything else must be an item of the system menu.
  if (command < SC_SIZE && !menuCommandAvailable(rec->data.systemMenu, static_cast<int>(command))) return;
  post(window, WM_SYSCOMMAND, command, 0);
}

void UserKey(WPARAM key) {
  const HWND active = model().active;
  HWND target = isInside(model().focus, active) ? model().focus : active;
  // A disabled control that kept the focus leaves its keys to the dialog.
  if (const Control* c = controlOf(target); c != nullptr && !(c->enabled && c->visible)) target = c->dialog;
  if (target == 0 || !acceptsInput(target)) return;
  post(target, WM_KEYDOWN, key, 0);
}

void UserClose(HWND window) {
  if (!acceptsWindowInput(window)) return;
  post(window, WM_CLOSE, 0, 0);
}

void UserActivate(HWND window, WPARAM how) {
  const HWND top = topLevelOf(window);
  if (!acceptsInput(top) || (how != WA_ACTIVE && how != WA_CLICKACTIVE)) return;
  // The window manager's news of an activation and the click that caused it
  // may come in either order: one activation, by a click, is what happened.
  auto& queue = model().queue;
  const auto last = std::find_if(queue.rbegin(), queue.rend(), [](const MSG& m) { return m.message == kActivateMessage; });
  if (last != queue.rend() && last->hwnd == top) {
    if (how == WA_CLICKACTIVE) last->wParam = WA_CLICKACTIVE;
    return;
  }
  post(top, kActivateMessage, how, 0);
}

void UserFocus(HWND control) {
  if (!acceptsInput(control)) return;
  post(control, kFocusMessage, 0, 0);
}

void UserType(HWND control, std::string_view text) {
  Control* c = controlOf(control);
  if (c == nullptr || !acceptsInput(control)) return;
  const bool edit = c->kind == ControlKind::Edit;
  const bool combo = c->kind == ControlKind::ComboBox && (c->style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
  if (!edit && !combo) return;
  if (c->limit > 0 && text.size() > static_cast<std::size_t>(c->limit)) {
    std::size_t cut = static_cast<std::size_t>(c->limit);
    // Never half a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut);
  }
  c->text = std::string(text);
  const HWND dialog = c->dialog;
  const UINT code = edit ? EN_CHANGE : CBN_EDITCHANGE;
  const WPARAM wParam = MAKEWPARAM(static_cast<UINT>(c->id), code);
  notifyChanged(control);
  post(dialog, WM_COMMAND, wParam, handleParam(control));
}

void UserClick(HWND control) {
  const Control* c = controlOf(control);
  if (c == nullptr || !acceptsInput(control)) return;
  if (c->kind != ControlKind::PushButton && c->kind != ControlKind::CheckBox && c->kind != ControlKind::RadioButton) {
    return;
  }
  post(c->dialog, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(c->id), BN_CLICKED), handleParam(control));
}

void UserDropDown(HWND control) {
  const Control* c = controlOf(control);
  if (c == nullptr || c->kind != ControlKind::ComboBox || !acceptsInput(control)) return;
  post(control, kDropDownMessage, 0, 0);
}

void UserCloseUp(HWND control) {
  Control* c = controlOf(control);
  if (c == nullptr || !c->droppedDown) return;
  c->droppedDown = false;
  notifyChanged(control);
}

void UserChoose(HWND control, int index) {
  Control* c = controlOf(control);
  if (c == nullptr || !acceptsInput(control)) return;
  const bool combo = c->kind == ControlKind::ComboBox;
  if (!combo && c->kind != ControlKind::ListBox) return;
  if (index < 0 || static_cast<std::size_t>(index) >= c->items.size()) return;
  c->selection = index;
  if (combo) {
    c->text = c->items[static_cast<std::size_t>(index)];
    c->droppedDown = false;
  }
  const HWND dialog = c->dialog;
  const WPARAM wParam = MAKEWPARAM(static_cast<UINT>(c->id), combo ? CBN_SELCHANGE : LBN_SELCHANGE);
  notifyChanged(control);
  post(dialog, WM_COMMAND, wParam, handleParam(control));
}

void UserResize(HWND window, int clientWidth, int clientHeight) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || !acceptsInput(window)) return;
  const int width = clampSize(clientWidth);
  const int height = clampSize(clientHeight);
  Window& w = rec->data;
  w.minimized = false;
  w.maximized = false;
  const int frameHeight = w.menu != 0 ? kFrameHeightWithMenu : kFrameHeight;
  w.rect.right = w.rect.left + width + kFrameWidth;
  w.rect.bottom = w.rect.top + height + frameHeight;
  w.client = SIZE{width, height};
  dropOffClient(window);
  notifyChanged(window);
  post(window, WM_SIZE, SIZE_RESTORED, sizeParam(width, height));
  invalidate(window, nullptr, true);
}

void UserScroll(HWND window, WPARAM code, int pos) {
  if (!acceptsWindowInput(window)) return;
  const UINT thumb = static_cast<UINT>(pos);
  post(window, WM_VSCROLL, MAKEWPARAM(static_cast<UINT>(code), thumb), static_cast<LPARAM>(thumb & 0xFFFF));
}

}  // namespace ui
