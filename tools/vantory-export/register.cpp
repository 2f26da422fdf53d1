// Reads the tables Account, Category, Checks and Splits of a working folder
// through the engine, by field name, inside one unit of work so that the
// items and their splits are one consistent picture even while the program
// posts; the unit is rolled back, having written nothing.
#include "tools/vantory-export/register.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "platform/px/cursor.h"
#include "platform/px/dates.h"
#include "platform/px/engine.h"

namespace vexport {
namespace {

namespace fs = std::filesystem;

// The engine makes a data file that is missing or empty; the export must
// not, so it looks first.
bool hasDataFile(const fs::path& folder) {
  // Both filesystem calls report into the same error code, and the final check on it is needed
  // because a failed file_size returns the largest unsigned value, which would otherwise pass the
  // "> 0" test.
  std::error_code ec;
  const fs::path file = folder / "vantory.db";
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

// Joins the step with the engine's text for the status, as in "opening Account: " followed by that
// text.
std::string failure(const char* what, px::Status st) {
  return std::string(what) + ": " + px::message(px::code(st));
}

// One open table, read record by record through its fields' names.
class Reader {
 public:
  // The record buffer is shaped from the cursor's schema, so fields() and each() may only be
  // called after open() has returned Ok.
  px::Status open(px::Engine& engine, const char* table) {
    table_ = table;
    if (px::Status st = engine.open(table, true, &cursor_); st != px::Status::Ok) return st;
    buffer_ = std::make_unique<px::RecordBuffer>(cursor_->schema());
    return px::Status::Ok;
  }

  // The field number of each name; false, with a message, for a missing one.
  bool fields(std::initializer_list<const char*> names, std::vector<int>* numbers, std::string* message) const {
    for (const char* name : names) {
      const int number = cursor_->schema()->find(name);
      // The schema's find answers 0 for a name it lacks, so 0 is never taken as a field number
      // here.
      if (number == 0) {
        *message = std::string("the table ") + table_ + " has no field " + name;
        return false;
      }
      numbers->push_back(number);
    }
    return true;
  }

  // Calls row() for every record in key order; false, with a message, when
  // a move or read fails.
  template <typename Row>
  bool each(Row row, std::string* message) {
    // An empty table answers EndOfTable at first() and so succeeds with no rows; a failed get
    // breaks out with its own status, which then falls through to the message below.
    px::Status st = cursor_->first();
    for (; st == px::Status::Ok; st = cursor_->next()) {
      if (st = cursor_->get(*buffer_); st != px::Status::Ok) break;
      row(*buffer_);
    }
    // Only reaching the end counts as success; any other status from first, next or get becomes a
    // "reading <table>" message.
    if (st == px::Status::EndOfTable) return true;
    *message = failure((std::string("reading ") + table_).c_str(), st);
    return false;
  }

 private:
  const char* table_ = "";
  std::unique_ptr<px::Cursor> cursor_;
  std::unique_ptr<px::RecordBuffer> buffer_;
};

std::string text(const px::RecordBuffer& b, int field) {
  char value[256];
  b.getAlpha(field, sizeof value, value);
  return value;
}

// An empty field gives '\0', the same value Item uses for "no category".
char letter(const px::RecordBuffer& b, int field) { return text(b, field).c_str()[0]; }

// Any non-zero stored short counts as set.
bool flag(const px::RecordBuffer& b, int field) {
  std::int16_t value = 0;
  b.getShort(field, &value);
  return value != 0;
}

std::int64_t cents(const px::RecordBuffer& b, int field) {
  double value = 0;
  b.getMoney(field, &value);
  // Scaling and rounding to the nearest cent absorbs binary error, e.g. 19.99 stored as 19.989999…
  // gives 1998.9999… and rounds to 1999; NaN or infinity becomes 0.
  return std::isfinite(value) ? std::llround(value * 100) : 0;
}

bool readAccounts(px::Engine& engine, Register* out, std::string* message) {
  Reader r;
  std::vector<int> f;
  if (px::Status st = r.open(engine, "Account"); st != px::Status::Ok) {
    *message = failure("opening Account", st);
    return false;
  }
  if (!r.fields({"account_default", "account_name"}, &f, message)) return false;
  // Keyed by the account letter, so a later record with the same letter replaces the earlier name.
  return r.each([&](const px::RecordBuffer& b) { out->accountNames[letter(b, f[0])] = text(b, f[1]); }, message);
}

bool readCategories(px::Engine& engine, Register* out, std::string* message) {
  Reader r;
  std::vector<int> f;
  const px::Status st = r.open(engine, "Category");
  // Category is optional: a missing table leaves categoryNames empty and reading carries on.
  if (st == px::Status::TableNotFound) return true;  // letters stand for their names
  if (st != px::Status::Ok) {
    *message = failure("opening Category", st);
    return false;
  }
  if (!r.fields({"category_account", "category", "category_name"}, &f, message)) return false;
  // Keyed by (account, category letter), so the same letter may carry different names in different
  // accounts.
  return r.each(
      [&](const px::RecordBuffer& b) { out->categoryNames[{letter(b, f[0]), letter(b, f[1])}] = text(b, f[2]); },
      message);
}

using SplitMap = std::map<std::pair<char, int>, std::vector<Split>>;

bool readSplits(px::Engine& engine, SplitMap* out, std::string* message) {
  Reader r;
  std::vector<int> f;
  const px::Status st = r.open(engine, "Splits");
  if (st == px::Status::TableNotFound) return true;  // split items then show their whole amount unsplit
  if (st != px::Status::Ok) {
    *message = failure("opening Splits", st);
    return false;
  }
  if (!r.fields({"split_account", "split_number", "split_category", "split_amount"}, &f, message)) return false;
  return r.each(
      [&](const px::RecordBuffer& b) {
        std::int16_t number = 0;
        // The stored short is widened into the int of the key, matching how readItems widens
        // check_number, so both build the same key.
        b.getShort(f[1], &number);
        (*out)[{letter(b, f[0]), number}].push_back(Split{letter(b, f[2]), cents(b, f[3])});
      },
      message);
}

bool readItems(px::Engine& engine, SplitMap& splits, Register* out, std::string* message) {
  Reader r;
  std::vector<int> f;
  if (px::Status st = r.open(engine, "Checks"); st != px::Status::Ok) {
    *message = failure("opening Checks", st);
    return false;
  }
  if (!r.fields({"check_account", "check_number", "check_payee", "check_date", "check_amount", "check_memo",
                 "check_category", "check_tax", "check_cleared", "check_credit", "check_voided"},
                &f, message)) {
    return false;
  }
  return r.each(
      [&](const px::RecordBuffer& b) {
        Item item;
        item.account = letter(b, f[0]);
        std::int16_t number = 0;
        b.getShort(f[1], &number);
        item.number = number;
        item.payee = text(b, f[2]);
        std::int32_t date = px::kBlankDate;
        b.getDate(f[3], &date);
        // The date starts as blank so an unread or blank field maps to kNoDate, which IsoDate
        // turns into "".
        item.date = date == px::kBlankDate ? kNoDate : date;
        item.cents = cents(b, f[4]);
        item.memo = text(b, f[5]);
        item.category = letter(b, f[6]);
        item.tax = flag(b, f[7]);
        item.cleared = flag(b, f[8]);
        item.credit = flag(b, f[9]);
        item.voided = flag(b, f[10]);
        // Splits of an item without the marker are leftovers: the item's
        // category holds its whole amount.
        if (auto it = splits.find({item.account, item.number}); it != splits.end() && item.category == kSplitMarker) {
          // Splits are moved out of the map, which is why readItems takes it by non-const
          // reference and readSplits must have filled it first.
          item.splits = std::move(it->second);
        }
        out->items.push_back(std::move(item));
      },
      message);
}

bool readAll(px::Engine& engine, Register* out, std::string* message) {
  // The order matters: splits are read before items that take them, and && stops at the first
  // failure, leaving that step's message in place.
  SplitMap splits;
  return readAccounts(engine, out, message) && readCategories(engine, out, message) &&
         readSplits(engine, &splits, message) && readItems(engine, splits, out, message);
}

}  // namespace

ReadResult ReadRegister(const fs::path& folder, Register* out, std::string* message) {
  std::error_code ec;
  // A failed check under the error code also answers false, so an unreadable path is reported as
  // no folder.
  if (!fs::is_directory(folder, ec)) {
    *message = "no such folder";
    return ReadResult::NoRegister;
  }
  if (!hasDataFile(folder)) {
    *message = "no register here (no vantory.db)";
    return ReadResult::NoRegister;
  }
  px::EngineConfig config;
  config.workingFolder = folder;
  config.tableNames = {"Account", "Category", "Checks", "Splits"};
  px::Engine engine;
  if (px::Status st = engine.init(config); st != px::Status::Ok) {
    *message = failure("cannot read vantory.db", st);
    return ReadResult::Failed;
  }
  // Only Account and Checks are required; Category and Splits may be absent, and their readers
  // accept TableNotFound.
  for (const char* table : {"Account", "Checks"}) {
    bool exists = false;
    if (px::Status st = engine.tableExists(table, &exists); st != px::Status::Ok) {
      *message = failure("cannot read vantory.db", st);
      return ReadResult::Failed;
    }
    if (!exists) {
      *message = std::string("no register here (vantory.db has no table ") + table + ")";
      return ReadResult::NoRegister;
    }
  }
  if (px::Status st = engine.beginUnit(); st != px::Status::Ok) {
    *message = failure("cannot read vantory.db", st);
    return ReadResult::Failed;
  }
  // Reading goes into a local Register so that *out keeps its old contents unless every read
  // succeeded.
  Register reg;
  const bool ok = readAll(engine, &reg, message);
  // The unit is rolled back on success and failure alike, since the export writes nothing and the
  // unit only gave a consistent read.
  engine.rollbackUnit();
  if (!ok) return ReadResult::Failed;
  *out = std::move(reg);
  return ReadResult::Ok;
}

std::string IsoDate(std::int32_t date) {
  int month = 0;
  int day = 0;
  int year = 0;
  // A date the engine cannot decode also yields "", the same as kNoDate.
  if (date == kNoDate || px::dateDecode(date, &month, &day, &year) != px::Status::Ok) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string FormatCents(std::int64_t cents) {
  // The magnitude is taken in unsigned arithmetic so that the most negative int64 does not
  // overflow; e.g. -1234 gives 1234, printed as 12 and 34 after "-", "-12.34", and -5 gives
  // "-0.05".
  const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  char text[32];
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%02" PRIu64, cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  return text;
}

}  // namespace vexport
