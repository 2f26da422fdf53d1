// The handlers of user input. The runner has made sure of what each needs
// (the program, the main window, the control) before it runs; what a
// handler aims at beyond that, it checks itself through the Reach helpers,
// so that input at something missing is an error and input at something
// that takes none is dropped.
#include <string>

#include "platform/ui/model.h"
#include "tools/vantory-script/lookups.h"
#include "tools/vantory-script/runner.h"

namespace script {
namespace {

using ui::headless::QueuedAnswer;

// Clicking or typing into a control puts the focus on it first. The model
// may move its controls meanwhile: callers keep the handle, not the pointer.
void focusOn(const ui::Control& control) {
  if (ui::GetFocus() != control.hwnd) ui::UserFocus(control.hwnd);
}

int findEntry(const ui::Control& control, const std::string& text) {
  for (size_t i = 0; i < control.items.size(); ++i) {
    if (control.items[i] == text) return static_cast<int>(i);
  }
  for (size_t i = 0; i < control.items.size(); ++i) {
    if (control.items[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::string kindOf(const ui::Control& control) { return std::string(KindName(control.kind)); }

}  // namespace

Verdict Runner::inputMenu(const Call& call) {
  const int id = ToInt(call.args[0]);
  if (auto done = settle(ReachMenuItem(call.main->menu, id, "the main window's menu"), call.line)) return *done;
  ui::UserCommand(ui::MainWindow(), id);
  return Verdict::pass();
}

Verdict Runner::inputWinMenu(const Call& call) {
  const int id = ToInt(call.args[0]);
  const ui::HWND active = ActiveWindow();
  if (auto done = settle(ReachWindow(active, "winmenu"), call.line)) return *done;
  const ui::Window* window = ui::FindWindow(active);
  if (auto done = settle(ReachMenuItem(window->menu, id, "the menu of " + WindowName(active)), call.line)) {
    return *done;
  }
  ui::UserCommand(active, id);
  return Verdict::pass();
}

Verdict Runner::inputSysMenu(const Call& call) {
  const int id = ToInt(call.args[0]);
  // Items of our own must be in the system menu; SC_ commands always are.
  if (id < 0xF000) {
    if (auto done = settle(ReachMenuItem(call.main->systemMenu, id, "the main window's system menu"), call.line)) {
      return *done;
    }
  }
  ui::UserSysCommand(ui::MainWindow(), static_cast<ui::WPARAM>(id));
  return Verdict::pass();
}

Verdict Runner::inputKey(const Call& call) {
  ui::UserKey(KeyCode(call.args[0]));
  return Verdict::pass();
}

Verdict Runner::inputType(const Call& call) {
  const ui::Control& control = *call.control;
  const bool editable = control.kind == ui::ControlKind::Edit ||
                        (control.kind == ui::ControlKind::ComboBox && (control.style & 0x3) != ui::CBS_DROPDOWNLIST);
  if (!editable) return Verdict::error("control " + call.args[0] + " is a " + kindOf(control) + ": nothing to type into");
  const ui::HWND hwnd = control.hwnd;
  focusOn(control);
  ui::UserType(hwnd, call.args[1]);
  return Verdict::pass();
}

Verdict Runner::inputClick(const Call& call) {
  const ui::Control& control = *call.control;
  if (control.kind != ui::ControlKind::PushButton && control.kind != ui::ControlKind::CheckBox &&
      control.kind != ui::ControlKind::RadioButton) {
    return Verdict::error("control " + call.args[0] + " is a " + kindOf(control) + ", not a button");
  }
  const ui::HWND hwnd = control.hwnd;
  focusOn(control);
  ui::UserClick(hwnd);
  return Verdict::pass();
}

Verdict Runner::inputDropDown(const Call& call) {
  const ui::Control& control = *call.control;
  if (control.kind != ui::ControlKind::ComboBox) return Verdict::error("control " + call.args[0] + " is not a combo box");
  const ui::HWND hwnd = control.hwnd;
  focusOn(control);
  ui::UserDropDown(hwnd);
  return Verdict::pass();
}

Verdict Runner::inputChoose(const Call& call) {
  const ui::Control& control = *call.control;
  const std::vector<std::string>& a = call.args;
  if (control.kind != ui::ControlKind::ComboBox && control.kind != ui::ControlKind::ListBox) {
    return Verdict::error("control " + a[0] + " is not a combo or list box");
  }
  const int index = findEntry(control, a[1]);
  if (index < 0) {
    return Verdict::error("no entry " + Quote(a[1]) + " in the list of control " + a[0] + " (entries: " +
                          QuotedList(control.items) + ")");
  }
  const ui::HWND hwnd = control.hwnd;
  const bool wasOpen = control.droppedDown;
  focusOn(control);
  ui::UserChoose(hwnd, index);
  if (wasOpen) ui::UserCloseUp(hwnd);
  return Verdict::pass();
}

// Answers wait in the backend's record for the message box that takes them;
// they need no running program.
Verdict Runner::inputAnswer(const Call& call) {
  session_.record.answers.push_back(QueuedAnswer{ui::headless::ButtonFromName(call.args[0]), call.line.number});
  return Verdict::pass();
}

Verdict Runner::inputClose(const Call& call) {
  const ui::HWND window = WindowByTitle(call.args[0]);
  if (window == 0) return Verdict::error("close: no window " + Quote(call.args[0]));
  if (auto done = settle(ReachWindow(window, "close"), call.line)) return *done;
  ui::UserClose(window);
  return Verdict::pass();
}

Verdict Runner::inputActivate(const Call& call) {
  const ui::HWND window = WindowByTitle(call.args[0]);
  if (window == 0) return Verdict::error("activate: no window " + Quote(call.args[0]));
  if (auto done = settle(ReachWindow(window, "activate"), call.line)) return *done;
  ui::UserActivate(window);
  return Verdict::pass();
}

Verdict Runner::inputResize(const Call& call) {
  if (backend_ != nullptr) backend_->noteResized();
  ui::UserResize(ui::MainWindow(), ToInt(call.args[0]), ToInt(call.args[1]));
  return Verdict::pass();
}

Verdict Runner::inputScroll(const Call& call) {
  const std::vector<std::string>& a = call.args;
  ui::UserScroll(ui::MainWindow(), ScrollCode(a[0]), a.size() > 1 ? ToInt(a[1]) : 0);
  return Verdict::pass();
}

}  // namespace script
