// The runner's checks, and `dump`. Checks of windows, controls, menus and
// drawing need the running program; checks of what the backend recorded
// (message boxes, help, clipboard, print jobs), of the profile, files and
// tables hold in the runner's own process as well, between runs.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/ui/profile.h"
#include "app/base/base.h"
#include "tools/vantory-script/lookups.h"
#include "tools/vantory-script/runner.h"
#include "tools/vantory-script/views.h"

namespace script {
namespace {

// Checks that read the window model.
constexpr std::string_view kProgramChecks[] = {"window",  "open",  "closed",     "text", "enabled",
                                               "disabled", "checked", "unchecked", "focus", "list",
                                               "caption", "windowlist", "menu", "balance", "drawn",
                                               "notdrawn", "screen"};

bool textMatches(const std::string& actual, const std::string& expected) {
  return actual == expected || Escape(actual) == expected;
}

std::string boxText(const ui::headless::ShownBox& box) { return Quote(box.caption) + " " + Quote(box.text); }

std::string helpKey(const ui::headless::HelpRequest& request) {
  switch (request.command) {
    case ui::HELP_INDEX:
      return "INDEX";
    case ui::HELP_QUIT:
      return "QUIT";
    default:
      return request.key;
  }
}

std::string menuState(const ui::MenuItem* item) {
  if (item == nullptr) return "absent";
  std::string state = (item->flags & ui::MF_CHECKED) != 0 ? "checked" : "unchecked";
  state += (item->flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0 ? ", greyed" : ", enabled";
  return state;
}

bool menuStateHolds(const ui::MenuItem* item, const std::string& state) {
  if (state == "absent") return item == nullptr;
  if (item == nullptr) return false;
  const bool greyed = (item->flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0;
  const bool checked = (item->flags & ui::MF_CHECKED) != 0;
  if (state == "checked") return checked;
  if (state == "unchecked") return !checked;
  if (state == "enabled") return !greyed;
  return greyed;
}

const ui::Window* mainWindow(Verdict* error) {
  const ui::Window* main = ui::FindWindow(ui::MainWindow());
  if (main == nullptr) *error = Verdict::error("the program has no main window");
  return main;
}

}  // namespace

ui::HWND ActiveWindow() {
  const ui::HWND active = ui::GetActiveWindow();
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
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const ui::Window* w = ui::FindWindow(*it);
    if (w != nullptr && w->caption == title) return *it;
  }
  return 0;
}

const ui::Control* ActiveControl(int id, Verdict* error) {
  const ui::HWND active = ActiveWindow();
  const ui::Control* control = ui::FindControl(active, id);
  if (control == nullptr) {
    *error = Verdict::error("control " + std::to_string(id) + " is not in the active window " + WindowName(active));
  }
  return control;
}

const ui::MenuItem* FindMenuItem(ui::HMENU handle, int id) {
  const ui::Menu* menu = ui::FindMenu(handle);
  if (menu == nullptr) return nullptr;
  for (const ui::MenuItem& item : menu->items) {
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
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

// ---------------------------------------------------------------------------

Verdict Runner::runCheck(const Line& line) {
  const std::string check = line.check();
  const std::vector<std::string> a = line.args();
  const bool needsProgram = std::find(std::begin(kProgramChecks), std::end(kProgramChecks), check) !=
                            std::end(kProgramChecks);
  if (needsProgram) {
    if (inProgram_) return checkProgram(check, a);
    if (check == "closed") return Verdict::pass();
    return Verdict::error("expect " + check + ": the program is not running");
  }
  if (check == "exit") {
    const int code = ToInt(a[0]);
    if (inProgram_) return Verdict::fail("expected exit " + a[0] + ", got the program still running");
    if (!ran_) return Verdict::error("expect exit: the program has not been started");
    if (exitCode_ == code) return Verdict::pass();
    return Verdict::fail("expected exit " + a[0] + ", got exit " + std::to_string(exitCode_));
  }
  if (check == "printed" || check == "pages" || check == "noprint") return checkPrint(check, a);
  return checkOutput(check, a);
}

Verdict Runner::checkProgram(const std::string& check, const std::vector<std::string>& a) {
  if (check == "text" || check == "enabled" || check == "disabled" || check == "checked" || check == "unchecked" ||
      check == "focus" || check == "list") {
    return checkControl(check, a);
  }
  Verdict error;
  if (check == "window") {
    const ui::HWND active = ActiveWindow();
    const ui::Window* w = ui::FindWindow(active);
    const bool holds = (a[0] == "main" && active == ui::MainWindow()) || (w != nullptr && w->caption == a[0]);
    if (holds) return Verdict::pass();
    return Verdict::fail("expected active window " + Quote(a[0]) + ", got " +
                         (w == nullptr ? std::string("none") : Quote(w->caption)));
  }
  if (check == "open" || check == "closed") {
    const bool open = WindowByTitle(a[0]) != 0;
    if (open == (check == "open")) return Verdict::pass();
    std::vector<std::string> captions;
    for (ui::HWND h : ui::TopLevelWindows()) captions.push_back(ui::FindWindow(h)->caption);
    return Verdict::fail(std::string(check == "open" ? "expected an open window " : "expected no window ") +
                         Quote(a[0]) + ", got windows " + QuotedList(captions));
  }
  const ui::Window* main = mainWindow(&error);
  if (main == nullptr) return error;
  if (check == "caption") {
    if (main->caption == a[0]) return Verdict::pass();
    return Verdict::fail("expected caption " + Quote(a[0]) + ", got " + Quote(main->caption));
  }
  if (check == "windowlist") {
    std::vector<std::string> got;
    bool holds = openWindows + 1 == static_cast<int>(a.size());
    for (int i = 0; i <= openWindows && i < kWindowListSize; ++i) {
      const ui::HWND h = windowList[i];
      const ui::Window* w = ui::FindWindow(h);
      got.push_back(h == main->hwnd ? "main" : w != nullptr ? w->caption : "(no window " + std::to_string(h) + ")");
      if (static_cast<size_t>(i) < a.size() && got.back() != a[static_cast<size_t>(i)] &&
          !(w != nullptr && w->caption == a[static_cast<size_t>(i)])) {
        holds = false;
      }
    }
    if (holds) return Verdict::pass();
    return Verdict::fail("expected window list " + QuotedList(a) + ", got " + QuotedList(got));
  }
  if (check == "menu") {
    const ui::MenuItem* item = FindMenuItem(main->menu, ToInt(a[0]));
    if (menuStateHolds(item, a[1])) return Verdict::pass();
    return Verdict::fail("expected menu item " + a[0] + " " + a[1] + ", got " + menuState(item));
  }
  if (check == "balance") {
    const std::optional<std::string> text = BalanceText(main->surface, main->client.cy);
    if (!text) return Verdict::fail("expected balance line " + Quote(a[0]) + ", got none drawn");
    const auto trim = [](const std::string& s) {
      const size_t b = s.find_first_not_of(' ');
      return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
    };
    if (*text == a[0] || trim(*text) == trim(a[0])) return Verdict::pass();
    return Verdict::fail("expected balance line " + Quote(a[0]) + ", got " + Quote(*text));
  }
  if (check == "drawn" || check == "notdrawn") {
    const std::vector<std::string> texts = DrawnTexts(main->surface);
    const std::string want = DropTrailingSpaces(a[0]);
    bool found = false;
    for (const std::string& text : texts) found = found || textMatches(text, want);
    if (found == (check == "drawn")) return Verdict::pass();
    if (found) return Verdict::fail("expected no drawn text " + Quote(want) + ", got it drawn");
    return Verdict::fail("expected drawn text " + Quote(want) + ", got texts " + QuotedList(texts));
  }
  if (check == "screen") {
    const int n = ToInt(a[0]);
    const std::vector<std::string> lines = ListingLines(main->surface);
    const std::string want = DropTrailingSpaces(a[1]);
    const std::string head = "expected listing line " + a[0] + " " + Quote(want) + ", got ";
    if (n < 1 || n > static_cast<int>(lines.size())) {
      return Verdict::fail(head + std::to_string(lines.size()) + " listing lines");
    }
    const std::string& got = lines[static_cast<size_t>(n - 1)];
    if (textMatches(got, want)) return Verdict::pass();
    return Verdict::fail(head + Quote(got));
  }
  return Verdict::error("unknown check " + Quote(check));
}

Verdict Runner::checkControl(const std::string& check, const std::vector<std::string>& a) {
  Verdict error;
  const ui::Control* control = ActiveControl(ToInt(a[0]), &error);
  if (control == nullptr) return error;
  const std::string name = "control " + a[0];
  if (check == "text") {
    if (control->text == a[1]) return Verdict::pass();
    return Verdict::fail("expected " + name + " to show " + Quote(a[1]) + ", got " + Quote(control->text));
  }
  if (check == "enabled" || check == "disabled") {
    if (control->enabled == (check == "enabled")) return Verdict::pass();
    return Verdict::fail("expected " + name + " " + check + ", got " + (control->enabled ? "enabled" : "disabled"));
  }
  if (check == "checked" || check == "unchecked") {
    if ((control->checked != 0) == (check == "checked")) return Verdict::pass();
    return Verdict::fail("expected " + name + " " + check + ", got " + (control->checked != 0 ? "checked" : "unchecked"));
  }
  if (check == "focus") {
    const ui::HWND focus = ui::GetFocus();
    if (focus == control->hwnd) return Verdict::pass();
    const ui::Control* other = ui::FindControl(focus);
    std::string got = other != nullptr ? "control " + std::to_string(other->id) + " of " + WindowName(other->dialog)
                      : ui::FindWindow(focus) != nullptr ? "the window " + WindowName(focus)
                                                          : std::string("no focus");
    return Verdict::fail("expected the focus on " + name + ", got " + got);
  }
  // list
  const std::vector<std::string> want(a.begin() + 1, a.end());
  if (control->items == want) return Verdict::pass();
  return Verdict::fail("expected the list of " + name + " to be " + QuotedList(want) + ", got " +
                       QuotedList(control->items));
}

Verdict Runner::checkOutput(const std::string& check, const std::vector<std::string>& a) {
  auto& record = session_.record;
  if (check == "msgbox") {
    const std::string want = Quote(a[0]) + " " + Quote(a[1]);
    if (session_.boxesChecked >= record.boxes.size()) return Verdict::fail("expected message box " + want + ", got none");
    const ui::headless::ShownBox& box = record.boxes[session_.boxesChecked++];
    if (box.caption == a[0] && box.text == a[1]) return Verdict::pass();
    return Verdict::fail("expected message box " + want + ", got " + boxText(box));
  }
  if (check == "nomsgbox") {
    if (session_.boxesChecked >= record.boxes.size()) return Verdict::pass();
    std::string got;
    for (size_t i = session_.boxesChecked; i < record.boxes.size(); ++i) {
      got += (got.empty() ? "" : ", ") + boxText(record.boxes[i]);
    }
    return Verdict::fail("expected no unchecked message box, got " + got);
  }
  if (check == "clipboard") {
    if (!record.clipboard) return Verdict::fail("expected clipboard " + Quote(a[0]) + ", got nothing ever copied");
    if (*record.clipboard == a[0]) return Verdict::pass();
    return Verdict::fail("expected clipboard " + Quote(a[0]) + ", got " + Quote(*record.clipboard));
  }
  if (check == "help") {
    if (record.help.empty()) return Verdict::fail("expected help request " + a[0] + ", got none");
    const std::string got = helpKey(record.help.back());
    if (got == a[0]) return Verdict::pass();
    return Verdict::fail("expected help request " + Quote(a[0]) + ", got " + Quote(got));
  }
  if (check == "temp" || check == "templines") {
    std::vector<TempRecord> records;
    std::string why;
    const bool read = ReadTemp(work_ / "Temp", &records, &why);
    if (check == "templines") {
      const std::string head = "expected " + a[0] + " records in Temp, got ";
      if (!read) return Verdict::fail(head + why);
      if (static_cast<int>(records.size()) == ToInt(a[0])) return Verdict::pass();
      return Verdict::fail(head + std::to_string(records.size()));
    }
    const int n = ToInt(a[0]);
    const std::string head =
        "expected Temp record " + a[0] + " " + Quote(a[1]) + (a.size() > 2 ? " " + a[2] : std::string()) + ", got ";
    if (!read) return Verdict::fail(head + why);
    if (n < 0 || n >= static_cast<int>(records.size())) return Verdict::fail(head + std::to_string(records.size()) + " records");
    const TempRecord& got = records[static_cast<size_t>(n)];
    const bool textHolds = textMatches(got.text, a[1]) ||
                           textMatches(DropTrailingSpaces(got.text), DropTrailingSpaces(a[1]));
    const bool colourHolds = a.size() < 3 || ColourName(got.colour) == a[2];
    if (textHolds && colourHolds) return Verdict::pass();
    return Verdict::fail(head + Quote(got.text) + " " + ColourName(got.colour));
  }
  if (check == "ini") {
    constexpr std::string_view kMissing = "\x01(missing)";
    const std::string got = ui::GetProfileString(a[0], a[1], kMissing);
    const std::string head = "expected profile [" + a[0] + "] " + a[1] + "=" + Quote(a[2]) + ", got ";
    if (got == kMissing) return Verdict::fail(head + "no such key");
    if (got == a[2]) return Verdict::pass();
    return Verdict::fail(head + Quote(got));
  }
  if (check == "file" || check == "nofile") {
    std::error_code ec;
    const bool exists = std::filesystem::exists(work_ / a[0], ec);
    if (exists == (check == "file")) return Verdict::pass();
    return Verdict::fail(exists ? "expected no file " + Quote(a[0]) + ", got one" : "expected file " + Quote(a[0]) + ", got none");
  }
  if (check == "rows") return CheckRows(work_, a[0], ToInt(a[1]));
  if (check == "row" || check == "norow") {
    return CheckRow(work_, a[0], std::vector<std::string>(a.begin() + 1, a.end()), check == "row");
  }
  return Verdict::error("unknown check " + Quote(check));
}

// Print jobs come from the backend's print hook; see headless.h.
Verdict Runner::checkPrint(const std::string& check, const std::vector<std::string>& a) {
  const auto& jobs = session_.record.printJobs;
  const size_t since = session_.jobsChecked;
  session_.jobsChecked = jobs.size();
  if (check == "noprint") {
    if (jobs.size() == since) return Verdict::pass();
    const auto& job = jobs.back();
    return Verdict::fail("expected no print job, got job " + Quote(job.name) + " of " + std::to_string(job.pages.size()) +
                         " pages");
  }
  const std::string head = check == "pages"
                               ? "expected " + a[0] + " printed pages, got "
                               : "expected printed page " + a[0] + " line " + a[1] + " " + Quote(DropTrailingSpaces(a[2])) + ", got ";
  if (jobs.empty()) return Verdict::fail(head + "none: no print job has been made");
  const auto& job = jobs.back();
  if (check == "pages") {
    if (static_cast<int>(job.pages.size()) == ToInt(a[0])) return Verdict::pass();
    return Verdict::fail(head + std::to_string(job.pages.size()));
  }
  const int page = ToInt(a[0]);
  const int line = ToInt(a[1]);
  if (page < 1 || page > static_cast<int>(job.pages.size())) {
    return Verdict::fail(head + "a job of " + std::to_string(job.pages.size()) + " pages");
  }
  const std::vector<std::string> lines = PrintedLines(job.pages[static_cast<size_t>(page - 1)]);
  if (line < 1 || line > static_cast<int>(lines.size())) {
    return Verdict::fail(head + std::to_string(lines.size()) + " texts on that page");
  }
  const std::string& got = lines[static_cast<size_t>(line - 1)];
  if (textMatches(got, DropTrailingSpaces(a[2]))) return Verdict::pass();
  return Verdict::fail(head + Quote(got));
}

// ---------------------------------------------------------------------------

namespace {

void dumpMenu(ui::HMENU handle, int depth) {
  const ui::Menu* menu = ui::FindMenu(handle);
  if (menu == nullptr) return;
  for (const ui::MenuItem& item : menu->items) {
    if ((item.flags & ui::MF_SEPARATOR) != 0) {
      std::printf("%*s----\n", depth * 2, "");
      continue;
    }
    std::printf("%*s%d %s%s%s\n", depth * 2, "", item.id, Quote(item.text).c_str(),
                (item.flags & ui::MF_CHECKED) != 0 ? " checked" : "",
                (item.flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0 ? " greyed" : "");
    if (item.popup != 0) dumpMenu(item.popup, depth + 1);
  }
}

void dumpControl(const ui::Control& c) {
  std::printf("  control %d %s %s%s%s", c.id, std::string(KindName(c.kind)).c_str(), Quote(c.text).c_str(),
              c.enabled ? "" : " disabled", c.visible ? "" : " hidden");
  if (c.kind == ui::ControlKind::CheckBox || c.kind == ui::ControlKind::RadioButton) {
    std::printf(c.checked != 0 ? " checked" : " unchecked");
  }
  if (c.limit > 0) std::printf(" limit %d", c.limit);
  if (ui::GetFocus() == c.hwnd) std::printf(" focus");
  if (!c.items.empty()) {
    std::printf(" selection %d list", c.selection);
    for (const std::string& item : c.items) std::printf(" %s", Quote(item).c_str());
  }
  std::printf("\n");
}

}  // namespace

void Runner::dump(const Line& line) const {
  std::printf("--- dump at %s:%d\n", file_.c_str(), line.number);
  if (!inProgram_) {
    std::printf("the program is not running%s\n",
                ran_ ? (", it ended with exit " + std::to_string(exitCode_)).c_str() : "");
  } else {
    const ui::HWND active = ActiveWindow();
    for (ui::HWND h : ui::TopLevelWindows()) {
      const ui::Window* w = ui::FindWindow(h);
      std::printf("window %u %s %s%s%s%s%s client %dx%d\n", h, w->kind == ui::Window::Kind::Main ? "main" : "dialog",
                  Quote(w->caption).c_str(), w->visible ? "" : " hidden", w->enabled ? "" : " disabled",
                  w->modal ? " modal" : "", h == active ? " active" : "", w->client.cx, w->client.cy);
      if (w->menu != 0) {
        std::printf("  menu\n");
        dumpMenu(w->menu, 2);
      }
      for (ui::HWND c : w->controls) {
        if (const ui::Control* control = ui::FindControl(c)) dumpControl(*control);
      }
    }
    if (const ui::Window* main = ui::FindWindow(ui::MainWindow())) {
      std::printf("drawn on the main window (x, y: text)\n");
      for (const ui::DrawOp& op : main->surface) {
        if (op.kind == ui::DrawOp::Kind::Text) {
          std::printf("  %d, %d: %s\n", op.rect.left, op.rect.top, Quote(DropTrailingSpaces(op.text)).c_str());
        }
      }
    }
  }
  const auto& record = session_.record;
  for (size_t i = session_.boxesChecked; i < record.boxes.size(); ++i) {
    std::printf("unchecked message box %s\n", boxText(record.boxes[i]).c_str());
  }
  std::printf("---\n");
  std::fflush(stdout);
}

}  // namespace script
