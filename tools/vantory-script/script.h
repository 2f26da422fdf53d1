// Scenario files as lines of words: splitting with quotes and escapes, and
// the quoting of texts in the runner's messages. The commands the words name
// are in commands.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace script {

struct Line {
  int number = 0;  // 1-based, in the file
  std::vector<std::string> words;

  const std::string& command() const { return words.front(); }
  // For "expect": the check's name, else "".
  std::string check() const { return words.size() > 1 && words[0] == "expect" ? words[1] : std::string(); }
  // The arguments after the command (and after the check's name for "expect").
  std::vector<std::string> args() const;
};

// Splits a line into words at blanks (spaces and tabs). Double quotes,
// anywhere in a word, make blanks part of it and allow \" \\ \n \t \xHH.
// False, with the reason, on a quote left open or an unknown escape.
bool SplitWords(std::string_view text, std::vector<std::string>* words, std::string* error);

// A text as the runner shows it: in double quotes, with \" \\ \n \t, and
// \xHH for other control characters.
std::string Quote(std::string_view text);
// The same without the surrounding quotes.
std::string Escape(std::string_view text);
// A line as it could be written again: its words, quoted where they must be.
std::string Words(const Line& line);
// Trailing spaces dropped (tabs are kept).
std::string DropTrailingSpaces(std::string_view text);

}  // namespace script
