// What checks read off the program's output: surfaces, the listing file and
// printed pages.
#include "tools/vantory-script/views.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

using ui::DrawOp;

// Sizes the rectangle as 8 pixels per character and 16 high. For example, "abc" at (10, 20) spans
// {10, 20, 34, 36}.
DrawOp text(int x, int y, std::string s) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.rect = {x, y, x + 8 * static_cast<int>(s.size()), y + 16};
  op.text = std::move(s);
  return op;
}

// A line keeps its two end points in the rectangle's four fields.
DrawOp line(int x1, int y1, int x2, int y2) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.rect = {x1, y1, x2, y2};
  return op;
}

DrawOp fill(ui::RECT r) {
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.rect = r;
  return op;
}

TEST(ViewsBalance, IsTheLastTextInTheBottomStrip) {
  const std::vector<DrawOp> surface = {
      fill({0, 0, 940, 640}),
      text(100, 620, "old balance"),
      text(10, 600, "above the strip"),
      text(100, 619, "new balance  "),
      text(10, 10, "drawn later, elsewhere"),
  };
  // The later text wins over "old balance" although it sits a pixel higher. Its trailing spaces
  // are kept, unlike in DrawnTexts.
  EXPECT_EQ(script::BalanceText(surface, 640), "new balance  ");
  // With a 400-pixel surface, no text at 619 or 620 counts as being in the strip.
  EXPECT_EQ(script::BalanceText(surface, 400), std::nullopt) << "after a resize the old strip is not the strip";
  EXPECT_EQ(script::BalanceText({}, 640), std::nullopt);
}

TEST(ViewsDrawn, ListsTextsWithTrailingSpacesDropped) {
  const std::vector<DrawOp> surface = {text(1, 1, "a  "), line(0, 0, 5, 5), text(1, 20, "\tb\t  ")};
  // Only trailing blanks go: the leading and inner tabs stay, and the line op gives no text.
  EXPECT_EQ(script::DrawnTexts(surface), (std::vector<std::string>{"a", "\tb\t"}));
}

TEST(ViewsListing, TakesTheLinesBelowTheHeadingRuleTopToBottom) {
  const std::vector<DrawOp> surface = {
      text(10, 10, "Data retrieval completed..."),
      text(1, 1, "Date:12/01/92\tCheck Register (by Number)   \tPage:  N/A"),
      text(1, 32, "Num  \tDate    \tPayee"),
      line(1, 48, 675, 48),
      text(1, 96, " 102 \t12/02/92    "),
      text(1, 64, " 100 \t12/01/92    "),
      text(1, 80, " 101*\t12/01/92    "),
      text(1, 80, " 101 \t12/01/92    "),  // drawn over the line above
      text(1, 112, "      "),              // a blank line past the end
  };
  // Texts above the rule at y=48 are headings and are not taken. Both texts at y=80 give one line,
  // the one drawn later. The all-blank text at 112 comes out as an empty string.
  EXPECT_EQ(script::ListingLines(surface),
            (std::vector<std::string>{" 100 \t12/01/92", " 101 \t12/01/92", " 102 \t12/02/92", ""}));
}

TEST(ViewsListing, WithoutARuleTheHeadingsAreThreeTextLines) {
  const std::vector<DrawOp> surface = {text(1, 1, "heading"), text(1, 32, "heading 2"), text(1, 48, "rule's line"),
                                       text(1, 64, "first")};
  // With no line op, the first three text rows by height are taken as headings, so only the row at
  // 64 is left.
  EXPECT_EQ(script::ListingLines(surface), std::vector<std::string>{"first"});
}

// Builds one fixed-size listing record. The text sits at offset 0 padded with zeros, then the
// colour follows as four little-endian bytes at kTempTextSize. For example, 0x11223344 is written
// as 44 33 22 11.
std::string record(const std::string& text, std::uint32_t colour) {
  std::string bytes(script::kTempRecordSize, '\0');
  bytes.replace(0, text.size(), text);
  for (size_t b = 0; b < 4; ++b) bytes[script::kTempTextSize + b] = static_cast<char>((colour >> (8 * b)) & 0xFF);
  return bytes;
}

TEST(ViewsTemp, ReadsTextAndColourOfEachRecord) {
  testing_support::TempDir dir;
  std::string full(132, 'x');
  testing_support::writeFile(dir / "Temp", record(" 101 \t12/01/92", ui::RGB(255, 0, 0)) +
                                               record(full, ui::RGB(0, 0, 255)) + record("", 0));
  std::vector<script::TempRecord> records;
  std::string error;
  ASSERT_TRUE(script::ReadTemp(dir / "Temp", &records, &error)) << error;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, " 101 \t12/01/92");
  EXPECT_EQ(script::ColourName(records[0].colour), "red");
  EXPECT_EQ(records[1].text, full);
  EXPECT_EQ(script::ColourName(records[1].colour), "blue");
  EXPECT_EQ(records[2].text, "");
  EXPECT_EQ(script::ColourName(records[2].colour), "black");
  // A colour without a name comes back as 0x followed by eight hex digits.
  EXPECT_EQ(script::ColourName(ui::RGB(0, 255, 0)), "0x0000FF00");
}

TEST(ViewsTemp, RefusesAMissingFileAndPartRecords) {
  testing_support::TempDir dir;
  std::vector<script::TempRecord> records;
  std::string error;
  EXPECT_FALSE(script::ReadTemp(dir / "Temp", &records, &error));
  EXPECT_NE(error.find("no listing file"), std::string::npos) << error;
  // One whole record plus five stray bytes is refused, and the error names the record size.
  testing_support::writeFile(dir / "Temp", record("a", 0) + "short");
  EXPECT_FALSE(script::ReadTemp(dir / "Temp", &records, &error));
  EXPECT_NE(error.find("142 bytes"), std::string::npos) << error;
}

TEST(ViewsPrinted, OrdersByHeightThenDrawingOrder) {
  ui::headless::PrintedPage page;
  page.texts = {{1, 150, "third  "}, {1, 1, "first"}, {500, 150, "fourth"}, {1, 100, "second"}};
  // Rows sort by y. Texts on one row keep their drawing order rather than x order, so "fourth" at
  // x=500 comes after "third". Trailing spaces are dropped.
  EXPECT_EQ(script::PrintedLines(page), (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

}  // namespace
