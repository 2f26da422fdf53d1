// The profile, our WIN.INI: one INI file of "[Section]" lines and "key=value"
// lines. Names compare case-insensitively (ASCII), blanks around names and
// values are trimmed, ';' and '#' start comment lines, and the first matching
// section and the first matching key in it win. Every call reads the file
// afresh; a write edits only the line it must and swaps the whole new text in
// with a rename, so the rest of the file stays byte-for-byte and a crash never
// leaves half a profile. None of these functions throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

// $VANTORY_INI when set and not empty; else $XDG_CONFIG_HOME/vantory/vantory.ini
// when XDG_CONFIG_HOME is absolute; else $HOME/.config/vantory/vantory.ini.
// Empty when there is no home folder to be found.
std::filesystem::path ProfilePath();

// dflt when the file, the section or the key is missing or the file cannot be
// read. A key that is present with nothing after '=' gives "".
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view dflt);

// The value's leading decimal number (optional sign; whatever follows is
// ignored), clamped to the int range. dflt when missing or not a number.
int GetProfileInt(std::string_view section, std::string_view key, int dflt);

// Sets KEY in SECTION to VALUE (all three trimmed), making the folder (0700),
// the file (0600), the section or the key as needed. Returns false and leaves
// the file as it was when it cannot write, or when the text could add lines or
// names of its own: a line break or NUL anywhere, ']' in the section, '=' in
// the key, or a key that is empty or would read as a comment or section line.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

}  // namespace ui
