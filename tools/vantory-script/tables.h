// Checks of the tables a program left in a working folder. Each check opens
// the folder's database with an engine of its own -- its connection sees
// what the program has committed -- and closes it again afterwards. A name
// "A:Checks" or "B:Checks" reads the drive's folder as the program would:
// the profile's [Drives] entry, else floppy-a / floppy-b in the working
// folder. A check never makes a database file or a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct Verdict {
  bool ok = true;
  std::string message;  // "expected ..., got ..." or "error: ..."
  int line = 0;         // the line it is about, when not the line that ran

  static Verdict pass() { return {}; }
  static Verdict fail(std::string message) { return {false, std::move(message)}; }
  static Verdict error(std::string message) { return {false, "error: " + std::move(message)}; }
};

// `expect rows TABLE N`
Verdict CheckRows(const std::filesystem::path& work, std::string_view table, int expected);

// `expect row TABLE KEY... FIELD=VALUE...` (present) and
// `expect norow TABLE KEY...` (!present). Keys are the leading values of the
// table's key, in key order; fewer than the whole key pick the first record
// that begins with them. Values read as the field's type: numbers, dates
// MM/DD/YY; a field's value is shown as text, amounts with two decimals,
// dates MM/DD/YY, blank as "". A value matches as stored or as written with
// the escapes of scenario texts (the split marker as \x01).
Verdict CheckRow(const std::filesystem::path& work, std::string_view table, const std::vector<std::string>& words,
                 bool present);

}  // namespace script
