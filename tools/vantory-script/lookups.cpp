/*
 * Looks up windows, controls and menu items in the ui model, and decides whether scripted input
 * reaches its target. ActiveWindow, WindowByTitle and WindowName find and name windows. The Reach
 * functions first ask whether the target exists and then whether it takes input, returning a Reach
 * whose Verdict carries the message. A missing target gives Is::Missing; a hidden, disabled,
 * greyed or modal-blocked one gives Is::Dropped; otherwise a default Reach with Is::Yes comes
 * back.
 */
#include "tools/vantory-script/lookups.h"

#include <charconv>

#include "tools/vantory-script/script.h"

namespace script {
namespace {

// Both wrap the message in an error Verdict; only the Is value lets callers tell dropped input
// from a missing target.
Reach dropped(std::string why) { return {Reach::Is::Dropped, Verdict::error(std::move(why))}; }
Reach missing(std::string why) { return {Reach::Is::Missing, Verdict::error(std::move(why))}; }

}  // namespace

ui::HWND ActiveWindow() {
  const ui::HWND active = ui::GetActiveWindow();
  // A handle the model does not know falls back to the main window.
  return ui::FindWindow(active) != nullptr ? active : ui::MainWindow();
}

std::string WindowName(ui::HWND window) {
  if (window == ui::MainWindow()) return "main";
  const ui::Window* w = ui::FindWindow(window);
  return w == nullptr ? "(no window)" : Quote(w->caption);
}

ui::HWND WindowByTitle(std::string_view title) {
  if (title == "main") return ui::MainWindow();
  const std::vector<ui::HWND> windows = ui::TopLevelWindows();
  // The search runs from the end of TopLevelWindows, so when captions repeat, the last listed
  // window wins.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const ui::Window* w = ui::FindWindow(*it);
    if (w != nullptr && w->caption == title) return *it;
  }
  return 0;
}

const ui::Control* ActiveControl(int id, Verdict* error) {
  const ui::HWND active = ActiveWindow();
  const ui::Control* control = ui::FindControl(active, id);
  // *error is written only on failure, so callers must test the returned pointer.
  if (control == nullptr) {
    *error = Verdict::error("control " + std::to_string(id) + " is not in the active window " + WindowName(active));
  }
  return control;
}

const ui::MenuItem* FindMenuItem(ui::HMENU handle, int id) {
  const ui::Menu* menu = ui::FindMenu(handle);
  if (menu == nullptr) return nullptr;
  for (const ui::MenuItem& item : menu->items) {
    // Popups are searched depth first and are never matched by their own id. Separators are
    // skipped even when their id matches.
    if (item.popup != 0) {
      if (const ui::MenuItem* found = FindMenuItem(item.popup, id)) return found;
    } else if (item.id == id && (item.flags & ui::MF_SEPARATOR) == 0) {
      return &item;
    }
  }
  return nullptr;
}

std::string_view KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Static:
      return "static text";
    case ui::ControlKind::Edit:
      return "edit box";
    case ui::ControlKind::PushButton:
      return "push button";
    case ui::ControlKind::CheckBox:
      return "check box";
    case ui::ControlKind::RadioButton:
      return "radio button";
    case ui::ControlKind::ComboBox:
      return "combo box";
    case ui::ControlKind::ListBox:
      return "list box";
    case ui::ControlKind::GroupBox:
      return "group box";
    case ui::ControlKind::ShadeFrame:
      return "shaded frame";
    case ui::ControlKind::Icon:
      return "icon";
  }
  // Reached for any kind the switch does not name.
  return "control";
}

std::string QuotedList(const std::vector<std::string>& items) {
  if (items.empty()) return "(none)";
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " ") + Quote(item);
  return text;
}

int ToInt(const std::string& word) {
  int value = 0;
  // Parses a leading number and ignores the rest, so "12a" gives 12; the result is 0 when the word
  // starts with no number.
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

Reach ReachWindow(ui::HWND window, const std::string& command) {
  const ui::Window* w = ui::FindWindow(window);
  if (w == nullptr) return missing(command + ": the program has no such window");
  // The checks run in this order, so a hidden window is reported as hidden even while a modal
  // dialog runs.
  if (!w->visible) return dropped(command + ": " + WindowName(window) + " is hidden");
  ui::HWND modal = 0;
  // The last visible modal window in the list is the one that blocks. Input aimed at that dialog
  // itself still passes.
  for (ui::HWND h : ui::TopLevelWindows()) {
    const ui::Window* other = ui::FindWindow(h);
    if (other != nullptr && other->modal && other->visible) modal = h;
  }
  if (modal != 0 && modal != window) return dropped(command + ": the modal dialog " + WindowName(modal) + " runs");
  if (!w->enabled) return dropped(command + ": " + WindowName(window) + " is disabled");
  return {};
}

Reach ReachMenuItem(ui::HMENU menu, int id, const std::string& where) {
  const ui::MenuItem* item = FindMenuItem(menu, id);
  if (item == nullptr) return missing("menu item " + std::to_string(id) + " is not in " + where);
  // A disabled item is also reported as greyed.
  if ((item->flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0) {
    return dropped("menu item " + std::to_string(id) + " " + Quote(item->text) + " of " + where + " is greyed");
  }
  return {};
}

Reach ReachControl(int id, const ui::Control** found) {
  Verdict error;
  *found = ActiveControl(id, &error);
  if (*found == nullptr) return {Reach::Is::Missing, error};
  // A control that is both hidden and disabled is reported as disabled.
  if (!(*found)->enabled || !(*found)->visible) {
    return dropped("control " + std::to_string(id) + " of " + WindowName((*found)->dialog) +
                   ((*found)->enabled ? " is hidden" : " is disabled"));
  }
  return {};
}

}  // namespace script
