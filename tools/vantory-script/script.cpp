#include "tools/vantory-script/script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace script {
namespace {

// Argument letters: i a whole number, s any word, d a date MM/DD/YY, k a key
// name, b a button, c a scroll code, m a menu state, o a colour; '?' makes
// the following argument optional; '*' any number of further words, '+' at
// least one.
struct CommandSpec {
  std::string_view name;
  std::string_view args;
  bool action = false;
};

constexpr CommandSpec kCommands[] = {
    {"start", ""},        {"today", "d"},         {"ini", "sss"},          {"dump", ""},
    {"menu", "i", true},  {"winmenu", "i", true}, {"sysmenu", "i", true},  {"key", "k", true},
    {"type", "is", true}, {"click", "i", true},   {"dropdown", "i", true}, {"choose", "is", true},
    {"answer", "b", true}, {"close", "s", true},  {"activate", "s", true}, {"resize", "ii", true},
    {"scroll", "c?i", true},
};

constexpr CommandSpec kChecks[] = {
    {"exit", "i"},      {"window", "s"},     {"open", "s"},      {"closed", "s"},      {"text", "is"},
    {"enabled", "i"},   {"disabled", "i"},   {"checked", "i"},   {"unchecked", "i"},   {"focus", "i"},
    {"list", "i*"},     {"caption", "s"},    {"windowlist", "+"}, {"menu", "im"},      {"msgbox", "ss"},
    {"nomsgbox", ""},   {"balance", "s"},    {"drawn", "s"},     {"notdrawn", "s"},    {"screen", "is"},
    {"temp", "is?o"},   {"templines", "i"},  {"printed", "iis"}, {"pages", "i"},       {"noprint", ""},
    {"clipboard", "s"}, {"help", "s"},       {"rows", "si"},     {"row", "s+"},        {"norow", "s+"},
    {"ini", "sss"},     {"file", "s"},       {"nofile", "s"},
};

constexpr std::string_view kKeys[] = {"F1", "PageUp", "PageDown", "Home", "End", "Up", "Down", "Enter", "Escape", "Tab"};
constexpr std::string_view kButtons[] = {"OK", "Cancel", "Yes", "No"};
constexpr std::string_view kScrollCodes[] = {"lineup", "linedown", "pageup", "pagedown", "top", "bottom", "thumb"};
constexpr std::string_view kMenuStates[] = {"checked", "unchecked", "enabled", "greyed", "absent"};
constexpr std::string_view kColours[] = {"black", "red", "blue"};

template <size_t N>
bool oneOf(const std::string_view (&names)[N], std::string_view word) {
  return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

template <size_t N>
std::string listOf(const std::string_view (&names)[N]) {
  std::string list;
  for (std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

bool isNumber(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && !word.empty();
}

bool isDate(std::string_view word) {
  int month = 0, day = 0, year = 0;
  char tail = 0;
  const std::string text(word);
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &month, &day, &year, &tail) != 3) return false;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0;
}

const CommandSpec* findSpec(const Line& line) {
  if (line.command() == "expect") {
    const std::string check = line.check();
    for (const CommandSpec& spec : kChecks) {
      if (spec.name == check) return &spec;
    }
    return nullptr;
  }
  for (const CommandSpec& spec : kCommands) {
    if (spec.name == line.command()) return &spec;
  }
  return nullptr;
}

// "" when the word fits the argument letter, else why not.
std::string checkArgument(char kind, const std::string& word) {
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

std::string usage(const Line& line, const CommandSpec& spec) {
  std::string name = line.command() == "expect" ? "expect " + line.check() : line.command();
  std::string text = name;
  bool optional = false;
  for (char c : spec.args) {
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
    optional = false;
  }
  return text;
}

// "" when the line's words fit its command, else why not.
std::string validate(const Line& line) {
  if (line.command() == "expect" && line.words.size() < 2) return "expect what? a check is missing";
  const CommandSpec* spec = findSpec(line);
  if (spec == nullptr) {
    return line.command() == "expect" ? "unknown check " + Quote(line.check())
                                      : "unknown command " + Quote(line.command());
  }
  const std::vector<std::string> args = line.args();
  size_t at = 0;
  bool optional = false;
  for (char c : spec->args) {
    if (c == '?') {
      optional = true;
      continue;
    }
    if (c == '*') return "";
    if (c == '+') return at < args.size() ? "" : "too few words: " + usage(line, *spec);
    if (at >= args.size()) {
      if (!optional) return "too few words: " + usage(line, *spec);
      break;
    }
    if (std::string why = checkArgument(c, args[at]); !why.empty()) return why;
    ++at;
    optional = false;
  }
  if (at < args.size()) return "too many words: " + usage(line, *spec);
  if (line.command() == "scroll" && args[0] == "thumb" && args.size() < 2) return "scroll thumb needs a position";
  return "";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<std::string> Line::args() const {
  const size_t skip = command() == "expect" ? 2 : 1;
  if (words.size() <= skip) return {};
  return {words.begin() + static_cast<std::ptrdiff_t>(skip), words.end()};
}

bool SplitWords(std::string_view text, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || !isBlank(text[i]))) {
      const char c = text[i++];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (c != '\\' || !quoted) {
        word += c;
        continue;
      }
      if (i >= text.size()) break;
      const char e = text[i++];
      switch (e) {
        case '"':
        case '\\':
          word += e;
          break;
        case 'n':
          word += '\n';
          break;
        case 't':
          word += '\t';
          break;
        case 'x': {
          const int high = i < text.size() ? hexDigit(text[i]) : -1;
          const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
          if (high < 0 || low < 0) {
            *error = "\\x needs two hex digits";
            return false;
          }
          word += static_cast<char>(high * 16 + low);
          i += 2;
          break;
        }
        default:
          *error = std::string("unknown escape \\") + e + " (escapes: \\\" \\\\ \\n \\t \\xHH)";
          return false;
      }
    }
    if (quoted) {
      *error = "a double quote is not closed";
      return false;
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool ParseScript(std::string_view text, std::vector<Line>* lines, ParseError* error) {
  lines->clear();
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    const size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    Line line;
    line.number = number;
    std::string why;
    if (!SplitWords(raw, &line.words, &why) || !(why = validate(line)).empty()) {
      *error = {number, why};
      return false;
    }
    lines->push_back(std::move(line));
  }
  return true;
}

bool IsAction(const Line& line) {
  const CommandSpec* spec = findSpec(line);
  return spec != nullptr && spec->action && line.command() != "expect";
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string Quote(std::string_view text) { return "\"" + Escape(text) + "\""; }

std::string Words(const Line& line) {
  std::string text;
  for (const std::string& word : line.words) {
    const bool plain = !word.empty() && word.find_first_of(" \t\"\\") == std::string::npos && Escape(word) == word;
    text += (text.empty() ? "" : " ") + (plain ? word : Quote(word));
  }
  return text;
}

std::string DropTrailingSpaces(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace script
