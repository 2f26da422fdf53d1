/*
 * Implements the table checks, each on its own OpenTable. open() turns an optional A:/B: prefix
 * into a folder, then starts an engine there and opens the table, but only after making sure the
 * folder and its database file already exist. CheckRows compares the cursor's record count with
 * the expected number. CheckRow turns leading scenario words into key values with putValue and
 * keeps FIELD=VALUE words as assignments. It then searches on the key and compares each assigned
 * field, formatted by formatValue, with the value the scenario wrote.
 */
#include "tools/vantory-script/tables.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/px/dates.h"
#include "platform/px/engine.h"
#include "platform/ui/profile.h"
#include "tools/vantory-script/script.h"

namespace script {
namespace {

namespace fs = std::filesystem;

// open looks for this file before it starts the engine, so a folder without it is reported as a
// missing table.
constexpr const char* kDatabaseFile = "vantory.db";

// One table opened for one check; the cursor goes before the engine.
struct OpenTable {
  px::Engine engine;
  std::unique_ptr<px::Cursor> cursor;

  // exit runs only if init got the engine running, so a table whose open stopped early is torn
  // down without exiting an engine that never started.
  ~OpenTable() {
    cursor.reset();
    if (engine.running()) engine.exit();
  }
};

// A text as a scenario word: quoted when it has to be.
std::string asWord(const std::string& text) {
  // A text stays bare only when it is non-empty, has no blank, tab, quote or backslash, and Escape
  // leaves it unchanged; both "" and "a b" come back quoted.
  const bool plain = !text.empty() && text.find_first_of(" \t\"\\") == std::string::npos &&
                     Escape(text) == text;
  return plain ? text : Quote(text);
}

fs::path folderOf(const fs::path& work, char drive) {
  // Drive 0 means the name had no prefix, so the table lives in the working folder itself.
  if (drive == 0) return work;
  // The profile entry is keyed by the drive letter. When it is empty, the folder is floppy-a or
  // floppy-b. A relative setting such as "disks/a" resolves to work/disks/a.
  const std::string setting = ui::GetProfileString("Drives", std::string(1, drive), "");
  if (setting.empty()) return work / (drive == 'A' ? "floppy-a" : "floppy-b");
  fs::path folder(setting);
  return folder.is_relative() ? work / folder : folder;
}

// Opens the table; fails with "no table NAME" (and why) when it is not there.
Verdict open(const fs::path& work, std::string_view name, OpenTable* table) {
  char drive = 0;
  std::string_view plain = name;
  // "a:Checks" gives drive 'A' and plain name "Checks". Any other letter is an error, not a
  // missing table.
  if (name.size() >= 2 && name[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (drive != 'A' && drive != 'B') return Verdict::error("unknown drive in table name " + Quote(name));
    plain.remove_prefix(2);
  }
  const fs::path folder = folderOf(work, drive);
  std::error_code ec;
  const std::string missing = "no table " + std::string(name);
  if (!fs::is_directory(folder, ec)) return Verdict::fail(missing + " (no folder " + folder.string() + ")");
  if (!fs::exists(folder / kDatabaseFile, ec)) return Verdict::fail(missing + " (no database in " + folder.string() + ")");
  px::EngineConfig config;
  config.workingFolder = folder;
  // If the database file exists but cannot be opened, that is an error rather than a failed
  // expectation.
  if (px::Status st = table->engine.init(std::move(config)); st != px::Status::Ok) {
    return Verdict::error("cannot open the database in " + folder.string() + ": " + px::message(px::code(st)));
  }
  const px::Status st = table->engine.open(plain, true, &table->cursor);
  // Only a missing table counts as a failure; any other status from open is an error.
  if (st == px::Status::TableNotFound) return Verdict::fail(missing);
  if (st != px::Status::Ok) {
    return Verdict::error("cannot open table " + std::string(name) + ": " + px::message(px::code(st)));
  }
  return Verdict::pass();
}

bool parseInt(const std::string& text, long long low, long long high, long long* out) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "", "12x", "+5" and, for a short field, "40000" are all
  // rejected.
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return false;
  *out = value;
  return true;
}

// Puts a key value written in a scenario into field (1-based) of buffer.
bool putValue(px::RecordBuffer& buffer, int field, const std::string& text) {
  // Fields are numbered from 1, so field must lie between 1 and the schema's field count.
  const px::FieldDef& def = buffer.schema()->fields[static_cast<size_t>(field - 1)];
  switch (def.type) {
    case px::FieldType::Alpha:
      // Text longer than the field's width is refused before it is stored.
      return text.size() <= static_cast<size_t>(def.width) && buffer.putAlpha(field, text) == px::Status::Ok;
    case px::FieldType::Short: {
      long long value = 0;
      return parseInt(text, INT16_MIN, INT16_MAX, &value) &&
             buffer.putShort(field, static_cast<std::int16_t>(value)) == px::Status::Ok;
    }
    case px::FieldType::Money: {
      double value = 0;
      char tail = 0;
      // sscanf returns 1 only when nothing follows the number. "12.5" is accepted, while "12.5x"
      // and "12.5 " give 2 and are refused.
      return std::sscanf(text.c_str(), "%lf%c", &value, &tail) == 1 && buffer.putMoney(field, value) == px::Status::Ok;
    }
    case px::FieldType::Date: {
      int month = 0, day = 0, year = 0;
      char tail = 0;
      if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3) return false;
      // A year below 100 lands in the 1900s: "3/4/95" becomes 1995, while "3/4/2005" keeps 2005.
      if (year < 100) year += 1900;
      std::int32_t date = 0;
      return px::dateEncode(month, day, year, &date) == px::Status::Ok && buffer.putDate(field, date) == px::Status::Ok;
    }
  }
  return false;
}

std::string typeName(const px::FieldDef& def) {
  switch (def.type) {
    case px::FieldType::Alpha:
      return "text of at most " + std::to_string(def.width) + " characters";
    case px::FieldType::Short:
      return "whole number";
    case px::FieldType::Money:
      return "amount";
    case px::FieldType::Date:
      return "date MM/DD/YY";
  }
  return "value";
}

std::string formatValue(const px::RecordBuffer& buffer, int field) {
  const px::FieldDef& def = buffer.schema()->fields[static_cast<size_t>(field - 1)];
  bool blank = false;
  // A blank field reads as "" whatever its type; the status isBlank returns is not checked.
  buffer.isBlank(field, &blank);
  if (blank) return "";
  char text[64];
  switch (def.type) {
    case px::FieldType::Alpha: {
      // The buffer is one wider than the field to leave room for the ending zero, and the text is
      // cut at the first zero byte.
      std::string value(static_cast<size_t>(def.width) + 1, '\0');
      buffer.getAlpha(field, static_cast<int>(value.size()), value.data());
      value.resize(value.find('\0'));
      return value;
    }
    case px::FieldType::Short: {
      std::int16_t value = 0;
      buffer.getShort(field, &value);
      return std::to_string(value);
    }
    case px::FieldType::Money: {
      double value = 0;
      buffer.getMoney(field, &value);
      // Amounts always show two decimals, so 12.5 reads as "12.50".
      std::snprintf(text, sizeof text, "%.2f", value);
      return text;
    }
    case px::FieldType::Date: {
      std::int32_t value = 0;
      int month = 0, day = 0, year = 0;
      buffer.getDate(field, &value);
      if (px::dateDecode(value, &month, &day, &year) != px::Status::Ok) return "(bad date " + std::to_string(value) + ")";
      // Dates in the 1900s use two-digit years, matching what putValue reads: 1995-03-04 gives
      // "03/04/95". Other years use four digits, such as "03/04/2005", which reads back unchanged.
      if (year >= 1900 && year <= 1999) {
        std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year % 100);
      } else {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
      }
      return text;
    }
  }
  return "";
}

// Gives every field as NAME=VALUE in schema order, with values quoted by asWord, so a blank field
// shows as a quoted empty text.
std::string describeRecord(const px::RecordBuffer& buffer) {
  std::string text;
  const auto& fields = buffer.schema()->fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += fields[i].name + "=" + asWord(formatValue(buffer, static_cast<int>(i + 1)));
  }
  return text;
}

bool valueMatches(const std::string& actual, const std::string& expected) {
  // The second comparison lets a scenario write a stored control character in its escaped form.
  return actual == expected || Escape(actual) == expected;
}

// One FIELD=VALUE word: the 1-based field number, the field name as written, and the expected
// text.
struct Assignment {
  int field = 0;
  std::string name;
  std::string value;
};

}  // namespace

Verdict CheckRows(const fs::path& work, std::string_view name, int expected) {
  OpenTable table;
  const std::string want = "expected " + std::to_string(expected) + " records in " + std::string(name) + ", got ";
  // An "error:" verdict from open passes through unchanged. A missing table becomes a failure such
  // as "expected 3 records in T, got no table T".
  if (Verdict v = open(work, name, &table); !v.ok) return v.message.rfind("error:", 0) == 0 ? v : Verdict::fail(want + v.message);
  std::int32_t count = 0;
  if (px::Status st = table.cursor->count(&count); st != px::Status::Ok) {
    return Verdict::error("cannot count the records of " + std::string(name) + ": " + px::message(px::code(st)));
  }
  if (count == expected) return Verdict::pass();
  return Verdict::fail(want + std::to_string(count));
}

Verdict CheckRow(const fs::path& work, std::string_view name, const std::vector<std::string>& words, bool present) {
  OpenTable table;
  std::string wanted = std::string(name);
  for (const std::string& word : words) wanted += " " + asWord(word);
  const std::string want = (present ? "expected record " : "expected no record ") + wanted + ", got ";
  if (Verdict v = open(work, name, &table); !v.ok) return v.message.rfind("error:", 0) == 0 ? v : Verdict::fail(want + v.message);

  const px::Schema& schema = *table.cursor->schema();
  px::RecordBuffer buffer(table.cursor->schema());
  int keys = 0;
  std::vector<Assignment> assignments;
  for (const std::string& word : words) {
    const size_t eq = word.find('=');
    // A word counts as an assignment only when the text before '=' names a schema field. Any other
    // word, even one containing '=', is taken as a key value.
    const int field = eq == std::string::npos ? 0 : schema.find(std::string_view(word).substr(0, eq));
    if (field != 0) {
      assignments.push_back({field, word.substr(0, eq), word.substr(eq + 1)});
      continue;
    }
    // Once assignments begin, every later word must be one. The message tells an unknown field
    // apart from a bare key value that came too late.
    if (!assignments.empty()) {
      if (eq != std::string::npos) return Verdict::error("no field " + Quote(word.substr(0, eq)) + " in " + std::string(name));
      return Verdict::error("key value " + Quote(word) + " after FIELD=VALUE words");
    }
    if (keys == schema.keyFields) {
      return Verdict::error(std::string(name) + " has " + std::to_string(schema.keyFields) + " key fields; " +
                            Quote(word) + " is one too many");
    }
    ++keys;
    // The n-th key value goes into field n, so the key fields are taken to be the schema's leading
    // fields.
    if (!putValue(buffer, keys, word)) {
      const px::FieldDef& def = schema.fields[static_cast<size_t>(keys - 1)];
      return Verdict::error("key value " + Quote(word) + " is not a " + typeName(def) + " for " + def.name);
    }
  }
  if (keys == 0) return Verdict::error("no key values for " + std::string(name));
  if (!present && !assignments.empty()) return Verdict::error("expect norow takes key values only");

  // The search uses only the first `keys` key fields that were filled in.
  const px::Status found = table.cursor->searchKey(buffer, keys, 0);
  if (found == px::Status::RecNotFound) return present ? Verdict::fail(want + "none") : Verdict::pass();
  if (found != px::Status::Ok) return Verdict::error("cannot search " + std::string(name) + ": " + px::message(px::code(found)));
  if (px::Status st = table.cursor->get(buffer); st != px::Status::Ok) {
    return Verdict::error("cannot read " + std::string(name) + ": " + px::message(px::code(st)));
  }
  // A record found under norow fails the check, and the whole record is shown.
  if (!present) return Verdict::fail(want + describeRecord(buffer));

  std::string got;
  // Every field that does not match is listed with its actual value, and the check passes only if
  // that list stays empty.
  for (const Assignment& a : assignments) {
    const std::string actual = formatValue(buffer, a.field);
    if (valueMatches(actual, a.value)) continue;
    if (!got.empty()) got += ' ';
    got += a.name + "=" + asWord(actual);
  }
  if (got.empty()) return Verdict::pass();
  return Verdict::fail(want + got + " (record: " + describeRecord(buffer) + ")");
}

}  // namespace script
