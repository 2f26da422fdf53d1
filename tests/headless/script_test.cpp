// Scenario lines: words, quotes and escapes, the command table, and which
// lines the runner refuses before running anything.
#include "tools/vantory-script/commands.h"
#include "tools/vantory-script/script.h"

#include <gtest/gtest.h>

namespace {

using script::Line;

// One line to split and the words it must give.
struct WordsCase {
  const char* name;
  std::string line;
  std::vector<std::string> words;
};

// Quoted parts join the characters next to them into one word, for example "a b"c" d" becomes a bc
// d. Escapes work only inside quotes. The carriage return of a CRLF line is dropped, and a line of
// blanks gives no words.
TEST(ScriptWords, SplitsAtBlanksWithQuotesAndEscapes) {
  const WordsCase cases[] = {
      {"plain words", "type 104 abc", {"type", "104", "abc"}},
      {"runs of blanks and tabs", "  click\t\t 1  ", {"click", "1"}},
      {"quoted blanks", R"(type 106 "Misc supplies")", {"type", "106", "Misc supplies"}},
      {"quote inside a word", R"(account_name="Checking Account")", {"account_name=Checking Account"}},
      {"two quoted parts", R"("a b"c" d")", {"a bc d"}},
      {"empty quotes are an empty word", R"(expect text 104 "")", {"expect", "text", "104", ""}},
      {"quote and backslash escapes", R"("say \"hi\" \\ there")", {R"(say "hi" \ there)"}},
      {"newline and tab", R"("a\nb\tc")", {"a\nb\tc"}},
      {"hex escapes", R"("\x01\x41\x7e")", {"\x01" "A~"}},
      {"hex escape in a field value", R"(check_category="\x01")", {"check_category=\x01"}},
      {"backslash outside quotes is plain", R"(C:\temp)", {R"(C:\temp)"}},
      {"carriage return of a CRLF file", "close main\r", {"close", "main"}},
      {"only blanks", "   ", {}},
  };
  for (const WordsCase& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(script::SplitWords(c.line, &words, &error)) << c.name << ": " << error;
    EXPECT_EQ(words, c.words) << c.name;
  }
}

// Each refused line must fail and give an error containing the listed phrase. In "abc\" the last
// quote is escaped, so the quote is never closed.
TEST(ScriptWords, RefusesOpenQuotesAndUnknownEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(type 104 "abc)", "not closed"},
      {R"("abc\")", "not closed"},
      {R"("\q")", "unknown escape \\q"},
      {R"("\x4")", "two hex digits"},
      {R"("\xZZ")", "two hex digits"},
      {R"("\x)", "two hex digits"},
  };
  for (const auto& [line, why] : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(script::SplitWords(line, &words, &error)) << line;
    EXPECT_NE(error.find(why), std::string::npos) << line << ": " << error;
  }
}

// A line is a comment when its first non-blank character is #; a # inside quotes is text. Line
// numbers count skipped lines too, so the three kept lines are numbers 3, 6 and 7. For an expect
// line, check() is the second word and args() is the rest.
TEST(ScriptParse, SkipsBlankAndCommentLinesKeepingLineNumbers) {
  const std::string text =
      "# a scenario\n"
      "\n"
      "start\r\n"
      "   # indented comment\n"
      "  \t\n"
      "type 104 \"# not a comment\"\n"
      "expect exit 0";
  std::vector<Line> lines;
  script::ParseError error;
  ASSERT_TRUE(script::ParseScript(text, &lines, &error)) << error.message;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[1].number, 6);
  EXPECT_EQ(lines[1].words.back(), "# not a comment");
  EXPECT_EQ(lines[2].number, 7);
  EXPECT_EQ(lines[2].check(), "exit");
  EXPECT_EQ(lines[2].args(), std::vector<std::string>{"0"});
}

// Each bad line sits between a comment and a valid start, so error.line must be 2. This shows the
// error names the bad line and that one bad line fails the whole parse.
TEST(ScriptParse, RefusesLinesThatDoNotFitTheirCommand) {
  const std::pair<std::string, std::string> cases[] = {
      {"clack 1", "unknown command \"clack\""},
      {"expect colour 1", "unknown check \"colour\""},
      {"expect", "a check is missing"},
      {"type 104", "too few words"},
      {"click 1 2", "too many words"},
      {"start now", "too many words"},
      {"click OK", "\"OK\" is not a whole number"},
      {"resize 800 tall", "not a whole number"},
      {"key F2", "unknown key \"F2\""},
      {"answer Maybe", "unknown button"},
      {"scroll sideways", "unknown scroll code"},
      {"scroll thumb", "needs a position"},
      {"expect menu 384 ticked", "unknown menu state"},
      {"expect temp 0 abc green", "unknown colour"},
      {"today 13/01/92", "not a date"},
      {"today 12/01/92/1", "not a date"},
      {"expect row Checks", "too few words"},
      {"expect windowlist", "too few words"},
      {"type 104 \"open", "not closed"},
  };
  for (const auto& [line, why] : cases) {
    std::vector<Line> lines;
    script::ParseError error;
    EXPECT_FALSE(script::ParseScript("# first\n" + line + "\nstart\n", &lines, &error)) << line;
    EXPECT_EQ(error.line, 2) << line;
    EXPECT_NE(error.message.find(why), std::string::npos) << line << ": " << error.message;
  }
}

// One line for each written form of every command and check; all 29 must be accepted.
TEST(ScriptParse, AcceptsEveryCommandInItsWrittenForm) {
  const std::string text = R"(start
today 01/31/93
ini "Paradox Engine" MaxTables 9
menu 235
winmenu 410
sysmenu 100
key PageDown
type 104 "12/01/92"
click 1
dropdown 105
choose 105 Acme
answer Cancel
close main
activate "Withdrawals"
resize 600 400
scroll thumb 12
scroll top
dump
expect exit 0
expect list 105
expect list 105 a "b c"
expect windowlist main Deposits
expect menu 384 greyed
expect temp 0 "Balance =====>" blue
expect temp 0 "Balance =====>"
expect row Checks 0 101 check_amount=25.00 check_category="\x01"
expect norow Splits 0 6000
expect nomsgbox
expect noprint
)";
  std::vector<Line> lines;
  script::ParseError error;
  EXPECT_TRUE(script::ParseScript(text, &lines, &error)) << error.line << ": " << error.message;
  EXPECT_EQ(lines.size(), 29u);
}

// Input lines (menu, answer, close) count as actions. start, ini, dump and every expect line do
// not, including expect menu.
TEST(ScriptParse, TellsInputFromChecks) {
  const std::pair<std::string, bool> cases[] = {
      {"menu 235", true},      {"answer OK", true},     {"close main", true},  {"expect menu 235 checked", false},
      {"start", false},        {"ini a b c", false},    {"dump", false},       {"expect text 1 x", false},
  };
  for (const auto& [text, action] : cases) {
    std::vector<Line> lines;
    script::ParseError error;
    ASSERT_TRUE(script::ParseScript(text, &lines, &error)) << text;
    EXPECT_EQ(script::IsAction(lines[0]), action) << text;
  }
}

// Each entry's example parses back to that entry (so no entry shadows
// another), and one word too many, or no arguments at all, is refused with
// the entry's own words in the message.
TEST(ScriptCommands, EachEntryTakesItsExampleAndRefusesWrongCounts) {
  // Entries whose args contain '*' or '+' take a variable number of words, so only the others are
  // tested with one word too many. Entries whose args are empty or start with '*' or '?' may be
  // written bare, so only the others are tested with no arguments.
  for (const script::Command& command : script::Commands()) {
    const std::string name(command.words);
    std::vector<Line> lines;
    script::ParseError error;
    ASSERT_TRUE(script::ParseScript(command.example, &lines, &error)) << name << ": " << error.message;
    EXPECT_EQ(script::FindCommand(lines[0]), &command) << name << " from " << command.example;
    EXPECT_NE(command.handler, nullptr) << name;
    if (command.args.find_first_of("*+") == std::string_view::npos) {
      EXPECT_FALSE(script::ParseScript(std::string(command.example) + " extra", &lines, &error)) << name;
      // rfind from position 0 matches only at the start, so this checks the message begins with
      // the phrase and the entry's words.
      EXPECT_EQ(error.message.rfind("too many words: " + name, 0), 0u) << name << ": " << error.message;
    }
    if (!command.args.empty() && command.args[0] != '*' && command.args[0] != '?') {
      EXPECT_FALSE(script::ParseScript(name, &lines, &error)) << name;
      EXPECT_EQ(error.message.rfind("too few words: " + name, 0), 0u) << name << ": " << error.message;
    }
  }
}

// Commands and checks share the table but not their names: `ini` and
// `menu` are both, with shapes of their own.
TEST(ScriptCommands, LooksUpCommandsAndChecksApart) {
  // menu and ini exist as both a command and a check with different shapes. "menu 384 checked" is
  // measured against the command form "menu ARG", and "expect menu 384" against the check form
  // "expect menu ARG ARG".
  const std::pair<std::string, std::string> cases[] = {
      {"text 104 abc", "unknown command \"text\""},
      {"expect click 1", "unknown check \"click\""},
      {"expect start", "unknown check \"start\""},
      {"menu 384 checked", "too many words: menu ARG"},
      {"expect menu 384", "too few words: expect menu ARG ARG"},
  };
  for (const auto& [line, why] : cases) {
    std::vector<Line> lines;
    script::ParseError error;
    EXPECT_FALSE(script::ParseScript(line, &lines, &error)) << line;
    EXPECT_EQ(error.message, why) << line;
  }
}

// Quote must produce text that SplitWords reads back as exactly one word equal to the original,
// including the empty text. The last check shows a control character written as a two-digit hex
// escape.
TEST(ScriptText, QuotesWhatItShowsSoThatItReadsBack) {
  const std::string texts[] = {"plain", "a \"q\" b", "back\\slash", "two\nlines\tand tab", std::string("\x01@", 2), ""};
  for (const std::string& text : texts) {
    const std::string quoted = script::Quote(text);
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(script::SplitWords(quoted, &words, &error)) << quoted;
    ASSERT_EQ(words.size(), 1u) << quoted;
    EXPECT_EQ(words[0], text) << quoted;
  }
  EXPECT_EQ(script::Quote("\x01"), R"("\x01")");
}

// Plain words are written bare, while words with blanks or control characters are quoted whole, so
// check_category="\x01" comes back as "check_category=\x01". The written line must parse back to
// the same words.
TEST(ScriptText, WritesALineBackAsItsWords) {
  const std::string text = R"(expect row Checks 0 101 "check_payee=Acme Hardware" check_category="\x01" "")";
  std::vector<Line> lines;
  script::ParseError error;
  ASSERT_TRUE(script::ParseScript(text, &lines, &error)) << error.message;
  const std::string written = script::Words(lines[0]);
  EXPECT_EQ(written, R"(expect row Checks 0 101 "check_payee=Acme Hardware" "check_category=\x01" "")");
  std::vector<Line> again;
  ASSERT_TRUE(script::ParseScript(written, &again, &error)) << error.message;
  EXPECT_EQ(again[0].words, lines[0].words);
}

// Only trailing space characters go: a tab before them stays, leading spaces stay, and all spaces
// give an empty text.
TEST(ScriptText, DropsTrailingSpacesOnly) {
  EXPECT_EQ(script::DropTrailingSpaces("abc   "), "abc");
  EXPECT_EQ(script::DropTrailingSpaces("abc\t "), "abc\t");
  EXPECT_EQ(script::DropTrailingSpaces("  abc"), "  abc");
  EXPECT_EQ(script::DropTrailingSpaces("    "), "");
}

}  // namespace
