// The Qt backend's text helpers: tab runs, help anchors, label texts.
#include "platform/ui/qt/textlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::qt::TabRuns;

// Every character 10 pixels wide keeps the expected positions readable.
int tenEach(std::string_view text) { return 10 * static_cast<int>(text.size()); }

// One table-driven case: the expected runs are (x, piece) pairs, where x is measured from the
// text's left edge and each character is 10 pixels wide.
struct TabCase {
  const char* name;
  std::string text;
  std::vector<int> stops;
  std::vector<std::pair<int, std::string>> runs;
  int origin = 0;  // where stops count from, right of the text's left edge
};

// Worked example for the default step of 64: in "a\tb\tc" with a single stop at 50, "b" starts at
// 50 and ends at 60, so "c" goes to the next multiple of 64, which is 64. With origin -100, "a"
// ends 110 past the origin, and the next multiple of 64 is 128, which is 28 in text coordinates.
TEST(TabRuns, PlacesEachPieceAtItsStop) {
  const std::vector<TabCase> cases = {
      {"no tab", "plain", {50}, {{0, "plain"}}},
      {"stops in order", "ab\tcd\te", {50, 125}, {{0, "ab"}, {50, "cd"}, {125, "e"}}},
      {"a piece past a stop skips it", "abcdefgh\tx", {50, 125}, {{0, "abcdefgh"}, {125, "x"}}},
      {"ending on a stop moves on", "abcde\tx", {50, 125}, {{0, "abcde"}, {125, "x"}}},
      {"leading and double tabs", "\t\tx", {50, 125}, {{125, "x"}}},
      {"past the last stop: default steps", "a\tb\tc", {50}, {{0, "a"}, {50, "b"}, {64, "c"}}},
      {"no stops at all", "a\tb", {}, {{0, "a"}, {64, "b"}}},
      {"trailing tab draws nothing more", "a\t", {50}, {{0, "a"}}},
      {"stops from an origin left of the text", "ab\tc", {150}, {{0, "ab"}, {50, "c"}}, -100},
      {"steps from that origin", "a\tb", {}, {{0, "a"}, {28, "b"}}, -100},
      {"an origin right of the text", "a\tb", {10}, {{0, "a"}, {30, "b"}}, 20},
  };
  for (const TabCase& c : cases) {
    std::vector<std::pair<int, std::string>> got;
    // The 64 passed here is the default tab step used once the given stops run out. The "no stops
    // at all" and origin cases rely on it.
    for (const auto& run : TabRuns(c.text, c.stops, 64, tenEach, c.origin)) got.emplace_back(run.x, std::string(run.text));
    EXPECT_EQ(got, c.runs) << c.name;
  }
}

// The expected anchors upper-case letters and turn each apostrophe, blank or hyphen into one
// underscore. An empty key gives an empty anchor.
TEST(HelpAnchor, UpperCaseWithUnderscores) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"WHAT'S NEW", "WHAT_S_NEW"},
      {"whats new", "WHATS_NEW"},
      {"CATEGORIES", "CATEGORIES"},
      {"Item 2-b", "ITEM_2_B"},
      {"", ""},
  };
  for (const auto& [key, anchor] : cases) EXPECT_EQ(ui::qt::HelpAnchor(key), anchor) << key;
}

// An ampersand marks the next character as the mnemonic, and "&&" is a literal ampersand. Only the
// first mark counts, a trailing lone ampersand is dropped, and no mark gives mnemonic 0.
TEST(LabelText, DropsAccessMarks) {
  struct Case {
    std::string text;
    std::string shown;
    char mnemonic;
  };
  const std::vector<Case> cases = {
      {"&Name:", "Name:", 'N'},
      {"Dele&te?", "Delete?", 't'},
      {"AT&&T", "AT&T", 0},
      {"&&&Both", "&Both", 'B'},
      {"end &", "end ", 0},
      {"&First &Second", "First Second", 'F'},
      {"plain", "plain", 0},
  };
  for (const Case& c : cases) {
    // Starting from 'x' shows that LabelText writes 0 when there is no mark, rather than leaving
    // the variable as it was.
    char mnemonic = 'x';
    EXPECT_EQ(ui::qt::LabelText(c.text, &mnemonic), c.shown) << c.text;
    EXPECT_EQ(mnemonic, c.mnemonic) << c.text;
  }
}

}  // namespace
