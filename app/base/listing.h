// The listing file "Temp" that inquiries and reports write and then page,
// print and copy: one 137-byte record per line, the text ended by a zero
// byte within its first 133 bytes (at most 132 characters, tabs between the
// columns), then the line's colour as four bytes, low byte first. No header:
// record i starts at byte 137 * i.
//
// The line and page counters are shared by the register listings and the
// balancing report, which never run at the same time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

inline constexpr const char* kListingFileName = "Temp";
inline constexpr std::size_t kListingRecordSize = 137;
inline constexpr std::size_t kListingTextSize = 133;  // the text and its ending zero
inline constexpr std::size_t kListingMaxText = kListingTextSize - 1;

// Records counted by the listing being written; after a listing, the index
// of its last record.
extern int LineNo;
// The page number the next printed heading shows.
extern int PageNo;

// Appends one record to a file open for writing; a text longer than 132
// characters is cut there. False when the write failed.
bool WriteListingRecord(std::FILE* file, std::string_view text, ui::COLORREF colour);

// Reads record index of a file open for reading. False, text and colour
// untouched, when the file has no whole record there.
bool ReadListingRecord(std::FILE* file, int index, std::string* text, ui::COLORREF* colour);
