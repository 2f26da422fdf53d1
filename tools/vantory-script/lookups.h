// Finding things in the running program's window model, for the runner's
// actions and checks, and whether input reaches what it is aimed at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/model.h"
#include "tools/vantory-script/tables.h"

namespace script {

// The window checks and input address: a modal dialog while it runs, else
// the last activated transaction window, else the main window.
ui::HWND ActiveWindow();
// "main" for the main window, else its caption, quoted.
std::string WindowName(ui::HWND window);
// "main" names the main window; else the newest window with that caption; 0
// when none.
ui::HWND WindowByTitle(std::string_view title);
// A control of the active window, or an error saying it is not there.
const ui::Control* ActiveControl(int id, Verdict* error);
// A menu item by command, in the menu or its popups; nullptr when absent.
const ui::MenuItem* FindMenuItem(ui::HMENU menu, int id);
std::string_view KindName(ui::ControlKind kind);
// Texts quoted and separated by blanks; "(none)" for no texts.
std::string QuotedList(const std::vector<std::string>& items);
int ToInt(const std::string& word);

// Whether input reaches its target. A missing target is the scenario's
// error; one that is there but takes no input (hidden, disabled, greyed,
// behind a modal dialog) drops the input, as it would drop the user's.
struct Reach {
  enum class Is : unsigned char { Yes, Dropped, Missing };
  Is is = Is::Yes;
  Verdict why;  // when not Yes
};

// A window, for the input `command`.
Reach ReachWindow(ui::HWND window, const std::string& command);
// Menu item `id` of `menu`, which `where` names.
Reach ReachMenuItem(ui::HMENU menu, int id, const std::string& where);
// Control `id` of the active window; *found is the control whenever it is
// there.
Reach ReachControl(int id, const ui::Control** found);

}  // namespace script
