/*
 * Turns the program's output into plain strings for the checks. It scans the window surface's draw
 * operations for the balance text, the drawn texts and the listing lines, decodes the binary
 * listing file, names colours, and orders a printed page's texts. No function keeps state between
 * calls, and each one works only from its arguments. Texts taken from the surface or the page lose
 * their trailing spaces through DropTrailingSpaces.
 */
#include "tools/vantory-script/views.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/vantory-script/script.h"

namespace script {
namespace {

bool isText(const ui::DrawOp& op) { return op.kind == ui::DrawOp::Kind::Text; }

}  // namespace

std::optional<std::string> BalanceText(const std::vector<ui::DrawOp>& surface, int clientHeight) {
  std::optional<std::string> last;
  for (const ui::DrawOp& op : surface) {
    // With clientHeight 400, texts whose tops lie between 375 and 399 count. A later draw replaces
    // an earlier one.
    if (isText(op) && op.rect.top >= clientHeight - kBalanceStripHeight && op.rect.top < clientHeight) {
      last = op.text;
    }
  }
  return last;
}

std::vector<std::string> DrawnTexts(const std::vector<ui::DrawOp>& surface) {
  std::vector<std::string> texts;
  for (const ui::DrawOp& op : surface) {
    if (isText(op)) texts.push_back(DropTrailingSpaces(op.text));
  }
  return texts;
}

std::vector<std::string> ListingLines(const std::vector<ui::DrawOp>& surface) {
  int headingsEnd = 3 * ui::headless::kCharHeight;
  bool ruleSeen = false;
  for (const ui::DrawOp& op : surface) {
    // Only horizontal lines, with equal top and bottom, count as rules.
    if (op.kind != ui::DrawOp::Kind::Line || op.rect.top != op.rect.bottom) continue;
    // The first rule replaces the default of three text lines, even if it is higher; each later
    // rule can only move the end down.
    headingsEnd = ruleSeen ? std::max(headingsEnd, op.rect.top) : op.rect.top;
    ruleSeen = true;
  }
  std::map<int, const ui::DrawOp*> byHeight;
  for (const ui::DrawOp& op : surface) {
    // The map is keyed by top, so a later text at the same height overwrites an earlier one, and
    // iterating in key order yields the lines top to bottom.
    if (isText(op) && op.rect.top > headingsEnd) byHeight[op.rect.top] = &op;
  }
  std::vector<std::string> lines;
  for (const auto& [y, op] : byHeight) lines.push_back(DropTrailingSpaces(op->text));
  return lines;
}

bool ReadTemp(const std::filesystem::path& file, std::vector<TempRecord>* records, std::string* error) {
  records->clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "there is no listing file " + file.filename().string();
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 274-byte file holds two records, while 275 bytes is refused. An empty file gives zero
  // records and success.
  if (bytes.size() % kTempRecordSize != 0) {
    *error = "the listing file is " + std::to_string(bytes.size()) + " bytes, not a whole number of " +
             std::to_string(kTempRecordSize) + "-byte records";
    return false;
  }
  for (size_t at = 0; at < bytes.size(); at += kTempRecordSize) {
    TempRecord record;
    const std::string_view field(bytes.data() + at, kTempTextSize);
    // When the text has no zero byte, all 133 bytes are kept.
    record.text = std::string(field.substr(0, field.find('\0')));
    for (size_t b = 0; b < 4; ++b) {
      // Low byte first: the bytes 00 00 FF 00 make 0x00FF0000.
      record.colour |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + kTempTextSize + b])) << (8 * b);
    }
    records->push_back(std::move(record));
  }
  return true;
}

std::string ColourName(std::uint32_t colour) {
  switch (colour) {
    case ui::RGB(0, 0, 0):
      return "black";
    case ui::RGB(255, 0, 0):
      return "red";
    case ui::RGB(0, 0, 255):
      return "blue";
    default: {
      char hex[16];
      // Eight upper-case hex digits, such as 0x0000FF00.
      std::snprintf(hex, sizeof hex, "0x%08X", colour);
      return hex;
    }
  }
}

std::vector<std::string> PrintedLines(const ui::headless::PrintedPage& page) {
  std::vector<ui::headless::PrintedText> texts = page.texts;
  // The sort is stable, so texts at the same height keep their drawing order.
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
  std::vector<std::string> lines;
  for (const auto& text : texts) lines.push_back(DropTrailingSpaces(text.text));
  return lines;
}

}  // namespace script
