// The runner's commands, declared once: each entry names a line's words, the
// arguments it takes, what must hold before it runs, its handler and an
// example. The parser checks every line of a file against this table before
// the file runs, the runner finds each line's handler in it, and --help
// lists its examples.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/model.h"
#include "tools/vantory-script/script.h"
#include "tools/vantory-script/tables.h"

namespace script {

class Runner;

enum class Kind : unsigned char {
  Run,     // about the program's run: start, today, ini, dump
  Input,   // user input; the program handles it before the next line is read
  Answer,  // user input kept for later: the answer to a message box to come
  Check,   // expect ...
};

// What the runner makes sure of before a handler runs. Each implies the
// program runs; input is dropped, not refused, when its target is there but
// takes no input.
enum class Needs : unsigned char {
  Nothing,
  Program,
  MainWindow,  // the main window (for input: one that takes input)
  Control,     // control ID, the first argument, in the active window
};

// A line on its way to its handler, with what its needs found.
struct Call {
  const Line& line;
  std::vector<std::string> args;
  const ui::Window* main = nullptr;      // Needs::MainWindow
  const ui::Control* control = nullptr;  // Needs::Control
};

using Handler = Verdict (Runner::*)(const Call& call);

// Argument letters: i a whole number, s any word, d a date MM/DD/YY, k a key
// name, b a button, c a scroll code, m a menu state, o a colour; '?' makes
// the following argument optional; '*' any number of further words, '+' at
// least one.
struct Command {
  std::string_view words;  // "type", or "expect text" for a check
  std::string_view args;
  Kind kind;
  Needs needs;
  Handler handler;
  std::string_view example;  // a line as a scenario would write it
  // What the letters cannot say: "" when the arguments fit, else why not.
  std::string (*refine)(const std::vector<std::string>& args) = nullptr;
};

std::span<const Command> Commands();
// The entry of a line, or nullptr when the table has none.
const Command* FindCommand(const Line& line);

// The keys `key` presses and the codes `scroll` sends; 0 and SB_ENDSCROLL
// for names the parser refuses.
ui::WPARAM KeyCode(std::string_view name);
ui::WPARAM ScrollCode(std::string_view name);

struct ParseError {
  int line = 0;
  std::string message;
};

// Every line that is not blank and not a comment, each checked against the
// table. Stops at the first bad line.
bool ParseScript(std::string_view text, std::vector<Line>* lines, ParseError* error);

// Whether the line is user input (an action), as opposed to a check or a
// line about the program's run.
bool IsAction(const Line& line);

// The lines a file may hold, one example each, grouped by kind.
std::string CommandHelp();

}  // namespace script
