// Records of the listing file. The stream's own buffer gathers the writes,
// so a listing of many lines is written in few system calls.
#include "app/base/listing.h"

#include <array>
#include <cstring>

// The line the report writes next, from 1 at each page's top; PageOverflow sets it back to 1.
int LineNo;
// The page the next PageOverflow heads; it adds one after each heading.
int PageNo;

// Writes one fixed-size record: the text cut to kListingMaxText with zeros after it, then the
// colour. False for no file or a short write.
bool WriteListingRecord(std::FILE* file, std::string_view text, ui::COLORREF colour) {
  if (file == nullptr) return false;
  std::array<unsigned char, kListingRecordSize> record{};
  const std::size_t length = text.size() < kListingMaxText ? text.size() : kListingMaxText;
  std::memcpy(record.data(), text.data(), length);
  // The colour's bytes go low first, whatever the host's byte order.
  for (std::size_t b = 0; b < 4; ++b) record[kListingTextSize + b] = static_cast<unsigned char>(colour >> (8 * b));
  return std::fwrite(record.data(), record.size(), 1, file) == 1;
}

bool ReadListingRecord(std::FILE* file, int index, std::string* text, ui::COLORREF* colour) {
  if (file == nullptr || index < 0) return false;
  std::array<unsigned char, kListingRecordSize> record{};
  // Records are counted from 0, each kListingRecordSize bytes from the file's start.
  if (std::fseek(file, static_cast<long>(index) * static_cast<long>(kListingRecordSize), SEEK_SET) != 0) return false;
  if (std::fread(record.data(), record.size(), 1, file) != 1) return false;
  const char* start = reinterpret_cast<const char*>(record.data());
  const char* end = static_cast<const char*>(std::memchr(start, '\0', kListingTextSize));
  // The text ends at its first zero byte, else after kListingMaxText characters.
  text->assign(start, end != nullptr ? static_cast<std::size_t>(end - start) : kListingMaxText);
  ui::COLORREF value = 0;
  for (std::size_t b = 0; b < 4; ++b) value |= static_cast<ui::COLORREF>(record[kListingTextSize + b]) << (8 * b);
  *colour = value;
  return true;
}
