// The command table, the words its argument letters accept, and the parser
// that checks each line against it.
#include "tools/vantory-script/commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "tools/vantory-script/runner.h"

namespace script {
namespace {

// Refinement for "scroll": its letters "c?i" let the position be left out, so only here must
// "thumb" bring one. args[0] exists because the 'c' letter is required and checkArguments calls a
// refinement only after the letters fit. "scroll thumb" gets the message; "scroll thumb 12" and
// "scroll lineup" get "".
std::string needsPosition(const std::vector<std::string>& args) {
  return args[0] == "thumb" && args.size() < 2 ? "scroll thumb needs a position" : "";
}

// A word a script may write and the value sent for it; kKeys and kScrollCodes serve both to check
// words (oneOf) and to translate them (codeOf).
struct Code {
  std::string_view name;
  ui::WPARAM code;
};

// Names match exactly and case-sensitively, so "PageUp" is a key but "pageup" is not; this order
// is the order error messages list them in.
constexpr Code kKeys[] = {
    {"F1", ui::VK_F1},   {"PageUp", ui::VK_PRIOR}, {"PageDown", ui::VK_NEXT},   {"Home", ui::VK_HOME},
    {"End", ui::VK_END}, {"Up", ui::VK_UP},        {"Down", ui::VK_DOWN},       {"Enter", ui::VK_RETURN},
    {"Escape", ui::VK_ESCAPE},                     {"Tab", ui::VK_TAB},
};
constexpr Code kScrollCodes[] = {
    {"lineup", ui::SB_LINEUP},     {"linedown", ui::SB_LINEDOWN}, {"pageup", ui::SB_PAGEUP},
    {"pagedown", ui::SB_PAGEDOWN}, {"top", ui::SB_TOP},           {"bottom", ui::SB_BOTTOM},
    {"thumb", ui::SB_THUMBPOSITION},
};
constexpr std::string_view kButtons[] = {"OK", "Cancel", "Yes", "No"};
constexpr std::string_view kMenuStates[] = {"checked", "unchecked", "enabled", "greyed", "absent"};
constexpr std::string_view kColours[] = {"black", "red", "blue"};

// These overloads let oneOf and listOf take both plain name arrays and Code arrays.
std::string_view nameOf(std::string_view name) { return name; }
std::string_view nameOf(const Code& code) { return code.name; }

template <typename T, size_t N>
bool oneOf(const T (&names)[N], std::string_view word) {
  return std::any_of(std::begin(names), std::end(names), [&](const T& n) { return nameOf(n) == word; });
}

// Joins names with ", "; kColours gives "black, red, blue".
template <typename T, size_t N>
std::string listOf(const T (&names)[N]) {
  std::string list;
  for (const T& name : names) list += (list.empty() ? "" : ", ") + std::string(nameOf(name));
  return list;
}

// Linear search. It returns otherwise for a name not in the table, though the parser has already
// refused such names on key and scroll lines.
template <size_t N>
ui::WPARAM codeOf(const Code (&codes)[N], std::string_view name, ui::WPARAM otherwise) {
  for (const Code& code : codes) {
    if (code.name == name) return code.code;
  }
  return otherwise;
}

// from_chars accepts a leading '-' but not '+' or blanks, and reports out_of_range beyond int. So
// "-3" passes, while "+3", "12a", "" and "99999999999" fail.
bool isNumber(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && !word.empty();
}

// The trailing %c catches extra text: "03/15/93" converts three fields and passes, while
// "03/15/93x" converts four and fails. Only ranges are checked beyond that: month 1 to 12, day 1
// to 31, year not negative.
bool isDate(std::string_view word) {
  int month = 0, day = 0, year = 0;
  char tail = 0;
  const std::string text(word);
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &month, &day, &year, &tail) != 3) return false;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0;
}

// "" when the word fits the argument letter, else why not.
std::string checkArgument(char kind, const std::string& word) {
  // Letter 's' and any letter not listed here fall to default and accept every word.
  switch (kind) {
    case 'i':
      return isNumber(word) ? "" : Quote(word) + " is not a whole number";
    case 'd':
      return isDate(word) ? "" : Quote(word) + " is not a date MM/DD/YY";
    case 'k':
      return oneOf(kKeys, word) ? "" : "unknown key " + Quote(word) + " (keys: " + listOf(kKeys) + ")";
    case 'b':
      return oneOf(kButtons, word) ? "" : "unknown button " + Quote(word) + " (buttons: " + listOf(kButtons) + ")";
    case 'c':
      return oneOf(kScrollCodes, word) ? ""
                                       : "unknown scroll code " + Quote(word) + " (codes: " + listOf(kScrollCodes) + ")";
    case 'm':
      return oneOf(kMenuStates, word) ? ""
                                      : "unknown menu state " + Quote(word) + " (states: " + listOf(kMenuStates) + ")";
    case 'o':
      return oneOf(kColours, word) ? "" : "unknown colour " + Quote(word) + " (colours: " + listOf(kColours) + ")";
    default:
      return "";
  }
}

// Builds the usage text shown in the too-few and too-many messages. '?' marks only the next
// letter: "c?i" gives "scroll ARG [ARG]" and "s+" gives "expect row ARG WORD...".
std::string usage(const Command& command) {
  std::string text(command.words);
  bool optional = false;
  for (char c : command.args) {
    switch (c) {
      case '?':
        optional = true;
        continue;
      case '*':
        text += " [WORD...]";
        break;
      case '+':
        text += " WORD...";
        break;
      default:
        text += optional ? " [ARG]" : " ARG";
        break;
    }
    // Reached after every letter except '?', so the optional mark never carries past one argument.
    optional = false;
  }
  return text;
}

// "" when the arguments fit the command's letters, else why not.
std::string checkArguments(const Command& command, const std::vector<std::string>& args) {
  // at counts the words consumed so far. '*' and '+' end the walk at once, so a command using
  // either never reaches its refine and any letters after them are ignored.
  size_t at = 0;
  bool optional = false;
  for (char c : command.args) {
    if (c == '?') {
      optional = true;
      continue;
    }
    if (c == '*') return "";
    // '+' needs at least one word left: "expect row Category" fails, "expect row Category 0"
    // passes.
    if (c == '+') return at < args.size() ? "" : "too few words: " + usage(command);
    // Running out of words is fine only at an optional letter. The break then skips the remaining
    // letters; for "is?o" with two words, i and s are consumed and o is left out.
    if (at >= args.size()) {
      if (!optional) return "too few words: " + usage(command);
      break;
    }
    if (std::string why = checkArgument(c, args[at]); !why.empty()) return why;
    ++at;
    optional = false;
  }
  // Words beyond the letters are refused, e.g. "click 1 2".
  if (at < args.size()) return "too many words: " + usage(command);
  // refine runs only once the letters fit, so it may index args by letter position.
  return command.refine != nullptr ? command.refine(args) : "";
}

// "" when the line's words fit its command, else why not.
std::string validate(const Line& line) {
  // Checked before the lookup so that a bare "expect" gets its own message; FindCommand returns
  // nullptr for it too, and there would be no check word to quote.
  if (line.command() == "expect" && line.words.size() < 2) return "expect what? a check is missing";
  const Command* command = FindCommand(line);
  if (command == nullptr) {
    return line.command() == "expect" ? "unknown check " + Quote(line.check())
                                      : "unknown command " + Quote(line.command());
  }
  return checkArguments(*command, line.args());
}

}  // namespace

// Order matters. FindCommand returns the first match, and CommandHelp writes a heading whenever
// the kind group changes, so entries of one kind stay together. Some checks share one handler,
// e.g. open/closed and enabled/disabled.
std::span<const Command> Commands() {
  using K = Kind;
  using N = Needs;
  using R = Runner;
  // Static storage keeps the returned span, and the pointers FindCommand hands out, valid for the
  // program's whole run.
  static constexpr Command kTable[] = {
      {"start", "", K::Run, N::Nothing, &R::runStart, "start"},
      {"today", "d", K::Run, N::Nothing, &R::runToday, "today 03/15/93"},
      {"ini", "sss", K::Run, N::Nothing, &R::runIni, R"(ini "Paradox Engine" MaxTables 10)"},
      {"dump", "", K::Run, N::Nothing, &R::runDump, "dump"},

      {"menu", "i", K::Input, N::MainWindow, &R::inputMenu, "menu 220"},
      {"winmenu", "i", K::Input, N::Program, &R::inputWinMenu, "winmenu 410"},
      {"sysmenu", "i", K::Input, N::MainWindow, &R::inputSysMenu, "sysmenu 100"},
      {"key", "k", K::Input, N::Program, &R::inputKey, "key F1"},
      {"type", "is", K::Input, N::Control, &R::inputType, R"(type 890 "Quarterly taxes")"},
      {"click", "i", K::Input, N::Control, &R::inputClick, "click 1"},
      {"dropdown", "i", K::Input, N::Control, &R::inputDropDown, "dropdown 825"},
      {"choose", "is", K::Input, N::Control, &R::inputChoose, "choose 825 W"},
      {"answer", "b", K::Answer, N::Nothing, &R::inputAnswer, "answer Cancel"},
      {"close", "s", K::Input, N::Program, &R::inputClose, "close main"},
      {"activate", "s", K::Input, N::Program, &R::inputActivate, R"(activate "Category Update")"},
      {"resize", "ii", K::Input, N::MainWindow, &R::inputResize, "resize 600 400"},
      {"scroll", "c?i", K::Input, N::MainWindow, &R::inputScroll, "scroll thumb 12", needsPosition},

      {"expect exit", "i", K::Check, N::Nothing, &R::checkExit, "expect exit 0"},
      {"expect window", "s", K::Check, N::Program, &R::checkWindow, R"(expect window "Category Update")"},
      {"expect open", "s", K::Check, N::Program, &R::checkOpen, R"(expect open "Category Update")"},
      // Nothing is open while the program is not running: the handler says so.
      {"expect closed", "s", K::Check, N::Nothing, &R::checkOpen, R"(expect closed "About Vantory")"},
      {"expect text", "is", K::Check, N::Control, &R::checkText, R"(expect text 999 "Category was added")"},
      {"expect enabled", "i", K::Check, N::Control, &R::checkEnabled, "expect enabled 890"},
      {"expect disabled", "i", K::Check, N::Control, &R::checkEnabled, "expect disabled 890"},
      {"expect checked", "i", K::Check, N::Control, &R::checkChecked, "expect checked 110"},
      {"expect unchecked", "i", K::Check, N::Control, &R::checkChecked, "expect unchecked 110"},
      {"expect focus", "i", K::Check, N::Control, &R::checkFocus, "expect focus 825"},
      {"expect list", "i*", K::Check, N::Control, &R::checkList, R"(expect list 825 "A - DB Adjustment" "D - Deposit")"},
      {"expect caption", "s", K::Check, N::MainWindow, &R::checkCaption, R"(expect caption "Vantory - Checking Account")"},
      {"expect windowlist", "+", K::Check, N::MainWindow, &R::checkWindowList, R"(expect windowlist main "Category Update")"},
      {"expect menu", "im", K::Check, N::MainWindow, &R::checkMenu, "expect menu 384 checked"},
      {"expect msgbox", "ss", K::Check, N::Nothing, &R::checkMsgBox, R"(expect msgbox Note "Categories are now optional")"},
      {"expect nomsgbox", "", K::Check, N::Nothing, &R::checkNoMsgBox, "expect nomsgbox"},
      {"expect balance", "s", K::Check, N::MainWindow, &R::checkBalance, R"(expect balance "  Balance:      0.00")"},
      {"expect drawn", "s", K::Check, N::MainWindow, &R::checkDrawn, R"(expect drawn "Balance =====>")"},
      {"expect notdrawn", "s", K::Check, N::MainWindow, &R::checkDrawn, R"(expect notdrawn "Balance =====>")"},
      {"expect screen", "is", K::Check, N::MainWindow, &R::checkScreen, R"(expect screen 1 "101\t12/01/92\tAcme")"},
      {"expect temp", "is?o", K::Check, N::Nothing, &R::checkTemp, R"(expect temp 0 "Balance =====>" blue)"},
      {"expect templines", "i", K::Check, N::Nothing, &R::checkTempLines, "expect templines 3"},
      {"expect printed", "iis", K::Check, N::Nothing, &R::checkPrinted, R"(expect printed 1 2 "Check Register")"},
      {"expect pages", "i", K::Check, N::Nothing, &R::checkPages, "expect pages 1"},
      {"expect noprint", "", K::Check, N::Nothing, &R::checkNoPrint, "expect noprint"},
      {"expect clipboard", "s", K::Check, N::Nothing, &R::checkClipboard, R"(expect clipboard "12/01/92")"},
      {"expect help", "s", K::Check, N::Nothing, &R::checkHelp, "expect help INDEX"},
      {"expect rows", "si", K::Check, N::Nothing, &R::checkRows, "expect rows Category 5"},
      {"expect row", "s+", K::Check, N::Nothing, &R::checkRow, R"(expect row Category 0 W category_name=Withdrawals)"},
      {"expect norow", "s+", K::Check, N::Nothing, &R::checkRow, "expect norow Category 0 X"},
      {"expect ini", "sss", K::Check, N::Nothing, &R::checkIni, R"(expect ini "Paradox Engine" MaxTables 10)"},
      {"expect file", "s", K::Check, N::Nothing, &R::checkFile, "expect file vantory.db"},
      {"expect nofile", "s", K::Check, N::Nothing, &R::checkFile, "expect nofile vantory-backup-1992-12-01.db"},
  };
  return kTable;
}

const Command* FindCommand(const Line& line) {
  // A line with no words matches nothing.
  if (line.words.empty()) return nullptr;
  const bool check = line.command() == "expect";
  // A bare "expect" has no check word to look up.
  if (check && line.words.size() < 2) return nullptr;
  for (const Command& command : Commands()) {
    // An "expect" line is compared only with checks, and other lines only with non-checks, so a
    // line starting with "text" cannot match "expect text".
    if ((command.kind == Kind::Check) != check) continue;
    // Check entries are stored as "expect NAME". The part after the first space is compared with
    // the line's second word, so "expect text" becomes "text".
    const std::string_view name = check ? command.words.substr(command.words.find(' ') + 1) : command.words;
    if (name == line.words[check ? 1 : 0]) return &command;
  }
  return nullptr;
}

// Returns 0 for a name not in kKeys.
ui::WPARAM KeyCode(std::string_view name) { return codeOf(kKeys, name, 0); }

ui::WPARAM ScrollCode(std::string_view name) { return codeOf(kScrollCodes, name, ui::SB_ENDSCROLL); }

// number counts every physical line, blank and comment lines included, so reported line numbers
// match the file. lines is cleared first; on failure it keeps the lines parsed before the bad one.
bool ParseScript(std::string_view text, std::vector<Line>* lines, ParseError* error) {
  lines->clear();
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // The last line may lack a newline; npos then consumes the rest of the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // '\r' counts as blank, so empty lines of CRLF files are skipped. A '#' after leading blanks
    // makes the line a comment.
    const size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    Line line;
    line.number = number;
    std::string why;
    // validate runs only when SplitWords succeeds, and its message then replaces why. The first
    // failing line stops the parse.
    if (!SplitWords(raw, &line.words, &why) || !(why = validate(line)).empty()) {
      *error = {number, why};
      return false;
    }
    lines->push_back(std::move(line));
  }
  return true;
}

bool IsAction(const Line& line) {
  const Command* command = FindCommand(line);
  // Answer counts as an action even though its handler only queues the answer for a later message
  // box.
  return command != nullptr && (command->kind == Kind::Input || command->kind == Kind::Answer);
}

std::string CommandHelp() {
  // Input and Answer share the "input" heading, so "answer" is listed among the inputs without a
  // heading of its own.
  const auto group = [](Kind kind) -> std::string_view {
    switch (kind) {
      case Kind::Run:
        return "the program's run";
      case Kind::Input:
      case Kind::Answer:
        return "input";
      case Kind::Check:
        return "checks";
    }
    return "";
  };
  std::string text = "lines of a scenario file, one example each:";
  std::string_view last;
  for (const Command& command : Commands()) {
    // A heading is written whenever the group differs from the previous entry's. last starts
    // empty, so the first entry always gets one.
    if (group(command.kind) != last) text += "\n  " + std::string(last = group(command.kind)) + ":";
    text += "\n    " + std::string(command.example);
  }
  return text + "\n";
}

}  // namespace script
