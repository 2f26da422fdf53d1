// The handlers of checks, and `dump`. Checks of windows, controls, menus and
// drawing need the running program (the command table says so, and what of
// it each needs); checks of what the backend recorded (message boxes, help,
// clipboard, print jobs), of the profile, files and tables hold in the
// runner's own process as well, between runs.
#include <cstdio>
#include <optional>

#include "platform/ui/profile.h"
#include "app/base/base.h"
#include "tools/vantory-script/lookups.h"
#include "tools/vantory-script/runner.h"
#include "tools/vantory-script/views.h"

namespace script {
namespace {

// Passes when the text equals the expected text as it is, or when the text passed through Escape
// equals it, so a script may give a text in its escaped spelling.
bool textMatches(const std::string& actual, const std::string& expected) {
  return actual == expected || Escape(actual) == expected;
}

// Uses the same form as the expected string that checkMsgBox builds, so a failure message shows
// both boxes alike.
std::string boxText(const ui::headless::ShownBox& box) { return Quote(box.caption) + " " + Quote(box.text); }

// The index and quit commands carry no key, so they are reported by the words INDEX and QUIT. Any
// other command reports the key it was asked with.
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

// Gives "absent" for a missing item. Otherwise it gives two words, the check state and then the
// grey state; MF_GRAYED and MF_DISABLED both count as greyed. For example, MF_CHECKED|MF_GRAYED
// gives "checked, greyed".
std::string menuState(const ui::MenuItem* item) {
  if (item == nullptr) return "absent";
  std::string state = (item->flags & ui::MF_CHECKED) != 0 ? "checked" : "unchecked";
  state += (item->flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0 ? ", greyed" : ", enabled";
  return state;
}

// Each state word tests only one flag, so "checked" holds for a greyed item too. Any word other
// than absent, checked, unchecked or enabled falls through to the last test and is taken as
// greyed.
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

}  // namespace

// ---------------------------------------------------------------------------
// The program's end.

Verdict Runner::checkExit(const Call& call) {
  const std::string& want = call.args[0];
  // A running program fails the check before the not-yet-started case is looked at, so a script
  // that never started the program gets an error, not a failure.
  if (inProgram_) return Verdict::fail("expected exit " + want + ", got the program still running");
  if (!ran_) return Verdict::error("expect exit: the program has not been started");
  if (exitCode_ == ToInt(want)) return Verdict::pass();
  return Verdict::fail("expected exit " + want + ", got exit " + std::to_string(exitCode_));
}

// ---------------------------------------------------------------------------
// Windows.

Verdict Runner::checkWindow(const Call& call) {
  const std::string& want = call.args[0];
  const ui::HWND active = ActiveWindow();
  const ui::Window* w = ui::FindWindow(active);
  // "main" is matched by handle. Any other word is compared with the active window's caption.
  const bool holds = (want == "main" && active == ui::MainWindow()) || (w != nullptr && w->caption == want);
  if (holds) return Verdict::pass();
  return Verdict::fail("expected active window " + Quote(want) + ", got " +
                       (w == nullptr ? std::string("none") : Quote(w->caption)));
}

// `expect open` and `expect closed`; nothing is open while the program is
// not running.
Verdict Runner::checkOpen(const Call& call) {
  const bool wantOpen = call.line.check() == "open";
  // Both words pass here, because there is no window to find while the program is not running.
  if (!inProgram_) return Verdict::pass();
  const bool open = WindowByTitle(call.args[0]) != 0;
  if (open == wantOpen) return Verdict::pass();
  std::vector<std::string> captions;
  // The captions of all top-level windows go into the failure message, to show what was open
  // instead.
  for (ui::HWND h : ui::TopLevelWindows()) captions.push_back(ui::FindWindow(h)->caption);
  return Verdict::fail(std::string(wantOpen ? "expected an open window " : "expected no window ") +
                       Quote(call.args[0]) + ", got windows " + QuotedList(captions));
}

Verdict Runner::checkCaption(const Call& call) {
  // call.main is the main window; only its caption is compared.
  if (call.main->caption == call.args[0]) return Verdict::pass();
  return Verdict::fail("expected caption " + Quote(call.args[0]) + ", got " + Quote(call.main->caption));
}

Verdict Runner::checkWindowList(const Call& call) {
  const std::vector<std::string>& a = call.args;
  std::vector<std::string> got;
  // The counts must agree: windowList holds openWindows + 1 entries, from index 0 to openWindows.
  // For example, openWindows 1 with entries main and a dialog "Find" passes only for the arguments
  // "main" "Find".
  bool holds = openWindows + 1 == static_cast<int>(a.size());
  // The loop also stops at kWindowListSize, so an openWindows past the list's size never reads
  // beyond windowList.
  for (int i = 0; i <= openWindows && i < kWindowListSize; ++i) {
    const ui::HWND h = windowList[i];
    const ui::Window* w = ui::FindWindow(h);
    // Each entry is named "main" by handle, or by its caption, or by a placeholder with its handle
    // when no window has that handle.
    got.push_back(h == call.main->hwnd ? "main" : w != nullptr ? w->caption : "(no window " + std::to_string(h) + ")");
    if (static_cast<size_t>(i) < a.size() && got.back() != a[static_cast<size_t>(i)] &&
        !(w != nullptr && w->caption == a[static_cast<size_t>(i)])) {
      holds = false;
    }
  }
  if (holds) return Verdict::pass();
  return Verdict::fail("expected window list " + QuotedList(a) + ", got " + QuotedList(got));
}

Verdict Runner::checkMenu(const Call& call) {
  const std::vector<std::string>& a = call.args;
  // a[0] is the item's id in the main window's menu, and a[1] is a state word for menuStateHolds.
  const ui::MenuItem* item = FindMenuItem(call.main->menu, ToInt(a[0]));
  if (menuStateHolds(item, a[1])) return Verdict::pass();
  return Verdict::fail("expected menu item " + a[0] + " " + a[1] + ", got " + menuState(item));
}

// ---------------------------------------------------------------------------
// Controls of the active window.

Verdict Runner::checkText(const Call& call) {
  const std::string& want = call.args[1];
  // The comparison is exact, with no escaped spelling, unlike the drawn and listing checks.
  if (call.control->text == want) return Verdict::pass();
  return Verdict::fail("expected control " + call.args[0] + " to show " + Quote(want) + ", got " +
                       Quote(call.control->text));
}

// `expect enabled` and `expect disabled`.
Verdict Runner::checkEnabled(const Call& call) {
  const std::string check = call.line.check();
  const bool enabled = call.control->enabled;
  // A single handler serves both words; the line's check word says which state is wanted.
  if (enabled == (check == "enabled")) return Verdict::pass();
  return Verdict::fail("expected control " + call.args[0] + " " + check + ", got " + (enabled ? "enabled" : "disabled"));
}

// `expect checked` and `expect unchecked`.
Verdict Runner::checkChecked(const Call& call) {
  const std::string check = call.line.check();
  // Any nonzero checked value counts as ticked.
  const bool ticked = call.control->checked != 0;
  if (ticked == (check == "checked")) return Verdict::pass();
  return Verdict::fail("expected control " + call.args[0] + " " + check + ", got " + (ticked ? "checked" : "unchecked"));
}

Verdict Runner::checkFocus(const Call& call) {
  const ui::HWND focus = ui::GetFocus();
  if (focus == call.control->hwnd) return Verdict::pass();
  // The failure names where the focus actually is: a control of some dialog, a window itself, or
  // nowhere.
  const ui::Control* other = ui::FindControl(focus);
  std::string got = other != nullptr ? "control " + std::to_string(other->id) + " of " + WindowName(other->dialog)
                    : ui::FindWindow(focus) != nullptr ? "the window " + WindowName(focus)
                                                        : std::string("no focus");
  return Verdict::fail("expected the focus on control " + call.args[0] + ", got " + got);
}

Verdict Runner::checkList(const Call& call) {
  // The expected items follow the control id. They must match the control's items in number and in
  // order.
  const std::vector<std::string> want(call.args.begin() + 1, call.args.end());
  if (call.control->items == want) return Verdict::pass();
  return Verdict::fail("expected the list of control " + call.args[0] + " to be " + QuotedList(want) + ", got " +
                       QuotedList(call.control->items));
}

// ---------------------------------------------------------------------------
// What the main window shows.

Verdict Runner::checkBalance(const Call& call) {
  const std::string& want = call.args[0];
  // BalanceText looks for the balance line on the main window's surface using its client height.
  // It gives no value when no such line was drawn.
  const std::optional<std::string> text = BalanceText(call.main->surface, call.main->client.cy);
  if (!text) return Verdict::fail("expected balance line " + Quote(want) + ", got none drawn");
  // Strips only leading and trailing spaces; a text of spaces alone becomes empty.
  const auto trim = [](const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  };
  // Passes on an exact match, or when both sides match after trimming, as "  Balance 12.00 "
  // against "Balance 12.00".
  if (*text == want || trim(*text) == trim(want)) return Verdict::pass();
  return Verdict::fail("expected balance line " + Quote(want) + ", got " + Quote(*text));
}

// `expect drawn` and `expect notdrawn`.
Verdict Runner::checkDrawn(const Call& call) {
  const std::vector<std::string> texts = DrawnTexts(call.main->surface);
  // Trailing spaces are dropped from the expected text only; every drawn text is tried through
  // textMatches.
  const std::string want = DropTrailingSpaces(call.args[0]);
  bool found = false;
  for (const std::string& text : texts) found = found || textMatches(text, want);
  // found is compared with whether the word was "drawn", so "notdrawn" passes exactly when no text
  // matched.
  if (found == (call.line.check() == "drawn")) return Verdict::pass();
  if (found) return Verdict::fail("expected no drawn text " + Quote(want) + ", got it drawn");
  return Verdict::fail("expected drawn text " + Quote(want) + ", got texts " + QuotedList(texts));
}

Verdict Runner::checkScreen(const Call& call) {
  const std::vector<std::string>& a = call.args;
  // n counts listing lines from 1; a number outside the listing reports how many lines there are.
  const int n = ToInt(a[0]);
  const std::vector<std::string> lines = ListingLines(call.main->surface);
  const std::string want = DropTrailingSpaces(a[1]);
  const std::string head = "expected listing line " + a[0] + " " + Quote(want) + ", got ";
  if (n < 1 || n > static_cast<int>(lines.size())) return Verdict::fail(head + std::to_string(lines.size()) + " listing lines");
  const std::string& got = lines[static_cast<size_t>(n - 1)];
  if (textMatches(got, want)) return Verdict::pass();
  return Verdict::fail(head + Quote(got));
}

// ---------------------------------------------------------------------------
// What the backend recorded: message boxes, clipboard, help.

Verdict Runner::checkMsgBox(const Call& call) {
  const std::vector<std::string>& a = call.args;
  // Boxes are recorded in the order they were shown. session_.boxesChecked is the index of the
  // first box no check has taken yet.
  const auto& boxes = session_.record.boxes;
  const std::string want = Quote(a[0]) + " " + Quote(a[1]);
  if (session_.boxesChecked >= boxes.size()) return Verdict::fail("expected message box " + want + ", got none");
  // The cursor moves on before the comparison, so a failed check still uses up that box.
  const ui::headless::ShownBox& box = boxes[session_.boxesChecked++];
  if (box.caption == a[0] && box.text == a[1]) return Verdict::pass();
  return Verdict::fail("expected message box " + want + ", got " + boxText(box));
}

Verdict Runner::checkNoMsgBox(const Call&) {
  const auto& boxes = session_.record.boxes;
  // Passes only when every recorded box has been taken by checkMsgBox. The cursor is not moved, so
  // the boxes listed in a failure stay unchecked.
  if (session_.boxesChecked >= boxes.size()) return Verdict::pass();
  std::string got;
  for (size_t i = session_.boxesChecked; i < boxes.size(); ++i) got += (got.empty() ? "" : ", ") + boxText(boxes[i]);
  return Verdict::fail("expected no unchecked message box, got " + got);
}

Verdict Runner::checkClipboard(const Call& call) {
  const std::string& want = call.args[0];
  // Holds the last copied text, or no value if nothing has been copied this session.
  const std::optional<std::string>& clipboard = session_.record.clipboard;
  if (!clipboard) return Verdict::fail("expected clipboard " + Quote(want) + ", got nothing ever copied");
  if (*clipboard == want) return Verdict::pass();
  return Verdict::fail("expected clipboard " + Quote(want) + ", got " + Quote(*clipboard));
}

Verdict Runner::checkHelp(const Call& call) {
  const std::string& want = call.args[0];
  const auto& help = session_.record.help;
  if (help.empty()) return Verdict::fail("expected help request " + want + ", got none");
  // Only the most recent help request is compared; earlier ones are ignored.
  const std::string got = helpKey(help.back());
  if (got == want) return Verdict::pass();
  return Verdict::fail("expected help request " + Quote(want) + ", got " + Quote(got));
}

// ---------------------------------------------------------------------------
// The listing file.

Verdict Runner::checkTemp(const Call& call) {
  const std::vector<std::string>& a = call.args;
  std::vector<TempRecord> records;
  std::string why;
  // Temp records count from 0, unlike listing and printed lines, which count from 1.
  const int n = ToInt(a[0]);
  const std::string head =
      "expected Temp record " + a[0] + " " + Quote(a[1]) + (a.size() > 2 ? " " + a[2] : std::string()) + ", got ";
  // The Temp file is read afresh from the working folder on every check.
  if (!ReadTemp(work_ / "Temp", &records, &why)) return Verdict::fail(head + why);
  if (n < 0 || n >= static_cast<int>(records.size())) return Verdict::fail(head + std::to_string(records.size()) + " records");
  const TempRecord& got = records[static_cast<size_t>(n)];
  // The text matches either as it is or with trailing spaces dropped from both sides.
  const bool textHolds = textMatches(got.text, a[1]) || textMatches(DropTrailingSpaces(got.text), DropTrailingSpaces(a[1]));
  // The colour is an optional third argument, compared by its name.
  const bool colourHolds = a.size() < 3 || ColourName(got.colour) == a[2];
  if (textHolds && colourHolds) return Verdict::pass();
  return Verdict::fail(head + Quote(got.text) + " " + ColourName(got.colour));
}

Verdict Runner::checkTempLines(const Call& call) {
  std::vector<TempRecord> records;
  std::string why;
  const std::string head = "expected " + call.args[0] + " records in Temp, got ";
  if (!ReadTemp(work_ / "Temp", &records, &why)) return Verdict::fail(head + why);
  if (static_cast<int>(records.size()) == ToInt(call.args[0])) return Verdict::pass();
  return Verdict::fail(head + std::to_string(records.size()));
}

// ---------------------------------------------------------------------------
// Print jobs, from the backend's print hook; see headless.h. Each print
// check looks at the jobs made since the last one.

size_t Runner::takePrintJobs() {
  // Returns where the previous print check left off and moves the cursor to the current number of
  // jobs. A caller compares the return value against that number to see whether new jobs were
  // made.
  const size_t since = session_.jobsChecked;
  session_.jobsChecked = session_.record.printJobs.size();
  return since;
}

Verdict Runner::checkNoPrint(const Call&) {
  const auto& jobs = session_.record.printJobs;
  // A job dropped unended leaves the record: fewer jobs than were checked is none new.
  if (takePrintJobs() >= jobs.size()) return Verdict::pass();
  // Only the newest job is described, however many are new.
  const auto& job = jobs.back();
  return Verdict::fail("expected no print job, got job " + Quote(job.name) + " of " + std::to_string(job.pages.size()) +
                       " pages");
}

Verdict Runner::checkPages(const Call& call) {
  const auto& jobs = session_.record.printJobs;
  // The cursor is advanced for the next check, but the pages counted are those of the last job,
  // whether or not it is new.
  takePrintJobs();
  const std::string head = "expected " + call.args[0] + " printed pages, got ";
  if (jobs.empty()) return Verdict::fail(head + "none: no print job has been made");
  // For example, a last job of 3 pages passes `expect pages 3`.
  const size_t pages = jobs.back().pages.size();
  if (static_cast<int>(pages) == ToInt(call.args[0])) return Verdict::pass();
  return Verdict::fail(head + std::to_string(pages));
}

Verdict Runner::checkPrinted(const Call& call) {
  const std::vector<std::string>& a = call.args;
  const auto& jobs = session_.record.printJobs;
  // This check reads the newest job as checkPages does and also advances the cursor.
  takePrintJobs();
  const std::string want = DropTrailingSpaces(a[2]);
  const std::string head = "expected printed page " + a[0] + " line " + a[1] + " " + Quote(want) + ", got ";
  if (jobs.empty()) return Verdict::fail(head + "none: no print job has been made");
  const auto& pages = jobs.back().pages;
  // Both the page and the line count from 1.
  const int page = ToInt(a[0]);
  const int line = ToInt(a[1]);
  if (page < 1 || page > static_cast<int>(pages.size())) {
    return Verdict::fail(head + "a job of " + std::to_string(pages.size()) + " pages");
  }
  // PrintedLines gives the texts printed on the chosen page.
  const std::vector<std::string> lines = PrintedLines(pages[static_cast<size_t>(page - 1)]);
  if (line < 1 || line > static_cast<int>(lines.size())) {
    return Verdict::fail(head + std::to_string(lines.size()) + " texts on that page");
  }
  const std::string& got = lines[static_cast<size_t>(line - 1)];
  if (textMatches(got, want)) return Verdict::pass();
  return Verdict::fail(head + Quote(got));
}

// ---------------------------------------------------------------------------
// The profile, files and tables of the working folder.

Verdict Runner::checkIni(const Call& call) {
  const std::vector<std::string>& a = call.args;
  // This default marks a missing key, so a key set to any value, even an empty one, is told apart
  // from an absent one.
  constexpr std::string_view kMissing = "\x01(missing)";
  // a[0] is the section, a[1] the key and a[2] the expected value.
  const std::string got = ui::GetProfileString(a[0], a[1], kMissing);
  const std::string head = "expected profile [" + a[0] + "] " + a[1] + "=" + Quote(a[2]) + ", got ";
  if (got == kMissing) return Verdict::fail(head + "no such key");
  if (got == a[2]) return Verdict::pass();
  return Verdict::fail(head + Quote(got));
}

// `expect file` and `expect nofile`.
Verdict Runner::checkFile(const Call& call) {
  const std::string& name = call.args[0];
  std::error_code ec;
  // This form of std::filesystem::exists reports errors through ec instead of throwing; on an
  // error it returns false, so the file counts as absent.
  const bool exists = std::filesystem::exists(work_ / name, ec);
  if (exists == (call.line.check() == "file")) return Verdict::pass();
  return Verdict::fail(exists ? "expected no file " + Quote(name) + ", got one" : "expected file " + Quote(name) + ", got none");
}

// args[0] names the table and args[1] gives the expected number of rows; CheckRows makes the
// verdict.
Verdict Runner::checkRows(const Call& call) { return CheckRows(work_, call.args[0], ToInt(call.args[1])); }

// `expect row` and `expect norow`.
Verdict Runner::checkRow(const Call& call) {
  const std::vector<std::string>& a = call.args;
  // The values after the table name describe the row; the last argument says whether the row must
  // be present ("row") or absent.
  return CheckRow(work_, a[0], std::vector<std::string>(a.begin() + 1, a.end()), call.line.check() == "row");
}

// ---------------------------------------------------------------------------

namespace {

// Prints each item on its own line, indented two spaces per depth, with separators shown as
// "----". Each popup is shown beneath its item one level deeper. An unknown handle prints nothing.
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
  // Prints one line per control: id, kind, quoted text, then only the flags that differ from the
  // usual state.
  std::printf("  control %d %s %s%s%s", c.id, std::string(KindName(c.kind)).c_str(), Quote(c.text).c_str(),
              c.enabled ? "" : " disabled", c.visible ? "" : " hidden");
  // The checked state is shown only for check boxes and radio buttons.
  if (c.kind == ui::ControlKind::CheckBox || c.kind == ui::ControlKind::RadioButton) {
    std::printf(c.checked != 0 ? " checked" : " unchecked");
  }
  if (c.limit > 0) std::printf(" limit %d", c.limit);
  if (ui::GetFocus() == c.hwnd) std::printf(" focus");
  // The selection and the quoted items are printed only for controls that hold a list.
  if (!c.items.empty()) {
    std::printf(" selection %d list", c.selection);
    for (const std::string& item : c.items) std::printf(" %s", Quote(item).c_str());
  }
  std::printf("\n");
}

}  // namespace

void Runner::dump(const Line& line) const {
  // Marks the dump with the script file and line, so it can be found among the run's output.
  std::printf("--- dump at %s:%d\n", file_.c_str(), line.number);
  if (!inProgram_) {
    // When the program is not running, the exit code is added only if it ran and ended.
    std::printf("the program is not running%s\n",
                ran_ ? (", it ended with exit " + std::to_string(exitCode_)).c_str() : "");
  } else {
    const ui::HWND active = ActiveWindow();
    // Prints each top-level window with its kind, caption, flags and client size, followed by its
    // menu and its controls.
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
      // Only text operations are listed, each at the top-left corner of its rectangle, with
      // trailing spaces dropped as the drawn checks drop them.
      for (const ui::DrawOp& op : main->surface) {
        if (op.kind == ui::DrawOp::Kind::Text) {
          std::printf("  %d, %d: %s\n", op.rect.left, op.rect.top, Quote(DropTrailingSpaces(op.text)).c_str());
        }
      }
    }
  }
  const auto& record = session_.record;
  // Lists the boxes that no checkMsgBox has taken yet, starting from the same cursor.
  for (size_t i = session_.boxesChecked; i < record.boxes.size(); ++i) {
    std::printf("unchecked message box %s\n", boxText(record.boxes[i]).c_str());
  }
  std::printf("---\n");
  // Flushing makes the dump appear before anything the program or the runner writes afterwards.
  std::fflush(stdout);
}

}  // namespace script
