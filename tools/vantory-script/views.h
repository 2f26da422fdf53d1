// What the checks read off the program's output: the texts on the main
// window's surface (balance line, drawn texts, inquiry listing lines), the
// listing file "Temp", and printed pages. Pure functions over model data and
// files, so that they can be tested without a running program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"

namespace script {

inline constexpr int kBalanceStripHeight = 25;

// The last text drawn in the bottom strip of a client area clientHeight
// high; nothing when none is there.
std::optional<std::string> BalanceText(const std::vector<ui::DrawOp>& surface, int clientHeight);

// Every text on the surface, in drawing order, trailing spaces dropped.
std::vector<std::string> DrawnTexts(const std::vector<ui::DrawOp>& surface);

// The inquiry's listing lines, top to bottom, trailing spaces dropped.
// The headings end at the heading rule, the lowest horizontal line drawn
// (without one, at three text lines); every text below it is a listing line,
// one per height, and where two texts were drawn at the same height the
// later one is the one seen.
std::vector<std::string> ListingLines(const std::vector<ui::DrawOp>& surface);

// The listing file: records of 137 bytes, the text ended by a zero byte in
// its first 133, then the colour as four bytes, low byte first.
inline constexpr size_t kTempRecordSize = 137;
inline constexpr size_t kTempTextSize = 133;

struct TempRecord {
  std::string text;
  std::uint32_t colour = 0;
};

// False, with the reason, when the file is missing, unreadable or not made
// of whole records.
bool ReadTemp(const std::filesystem::path& file, std::vector<TempRecord>* records, std::string* error);

// "black", "red", "blue", or the value in hex.
std::string ColourName(std::uint32_t colour);

// A page's texts ordered by height on the page, then by drawing order,
// trailing spaces dropped.
std::vector<std::string> PrintedLines(const ui::headless::PrintedPage& page);

}  // namespace script
