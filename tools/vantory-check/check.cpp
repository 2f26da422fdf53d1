/*
 * Checks the register's tables against rules the program keeps and prints what it finds. Run takes
 * a consistent copy of the data file and its journals into a private temporary folder, opens that
 * copy with the px engine, and loads the five tables, marking each usable only when its stored
 * layout matches the program's. Checker runs rule by rule over the usable tables, filling maps of
 * accounts and items that later rules read, so its calls keep a fixed order. Findings holds each
 * result as broken or a note; report prints them and picks the exit code.
 */
#include "tools/vantory-check/check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/store/pdox.h"
#include "platform/px/dates.h"
#include "platform/px/engine.h"

namespace vcheck {
namespace {

namespace fs = std::filesystem;

// The data file's name inside the folder given to Run, and the base that the journal suffixes are
// added to.
constexpr const char* kDataFile = "vantory.db";
// The data file and the journals SQLite keeps beside it. The engine replays
// or rolls back a journal a crashed writer left, so the copy takes them too.
constexpr const char* kRegisterFiles[] = {"", "-wal", "-journal"};
// With the 10 ms pause after each disagreeing pair of reads, 200 attempts give a busy register
// roughly two seconds plus reading time to settle.
constexpr int kCopyAttempts = 200;
// An item whose category letter is this marker is a split item, its amount shared among rows of
// the split table.
constexpr char kSplitMarker = '\x01';
// Amounts nearer to each other than half a cent are the same amount.
constexpr double kHalfCent = 0.005;

// ---------------------------------------------------------------------------
// A consistent private copy of the register.

// A file's whole contents; nullopt when it is not there.
struct FileRead {
  // ok false means an error other than the file being absent; contents stays nullopt then too.
  bool ok = true;
  std::optional<std::string> contents;
  std::string error;
};

FileRead readFile(const fs::path& file) {
  FileRead read;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is not an error: a journal exists only some of the time, so its absence gives
    // ok with no contents.
    if (errno != ENOENT) {
      read.ok = false;
      read.error = "cannot read " + file.string() + ": " + std::strerror(errno);
    }
    return read;
  }
  std::string contents;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      read.ok = false;
      read.error = "cannot read " + file.string() + ": " + std::strerror(errno);
      break;
    }
    contents.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  // Contents are kept only after a whole read, so a partial read is never taken for the file.
  if (read.ok) read.contents = std::move(contents);
  return read;
}

bool writeFile(const fs::path& file, const std::string& contents) {
  // The register is private: so is its copy.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes the open fail if the file already exists; the folder is new, so no name is taken.
  if (fd < 0) return false;
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes, or an error other than EINTR, ends the loop; the size check below then
    // returns false.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Success needs both every byte written and a clean close.
  return ::close(fd) == 0 && done == contents.size();
}

// A folder of this process's own, removed with what it holds.
class PrivateFolder {
 public:
  // mkdtemp replaces the six X characters with a unique name and makes the folder; path_ is set
  // only after that succeeds.
  bool make(std::string* error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vantory-check-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
      *error = "cannot make a private folder for the copy: " + std::string(std::strerror(errno));
      return false;
    }
    path_ = pattern;
    return true;
  }
  // Removal happens only when make succeeded, since path_ stays empty otherwise; errors are
  // ignored through ec.
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

enum class Copied { Ok, NoRegister, Failed };

// Copies the register's files into to. A running program may commit while
// they are read; two reads in a row that agree hold one state of the
// register, which no torn copy of a commit could.
Copied copyRegister(const fs::path& folder, const fs::path& to, std::string* error) {
  using Files = std::vector<std::optional<std::string>>;
  // Reads the files in kRegisterFiles order, so index 0 is the data file; any read error other
  // than absence stops the copy.
  const auto readAll = [&](Files* files) {
    files->clear();
    for (const char* suffix : kRegisterFiles) {
      FileRead read = readFile(folder / (std::string(kDataFile) + suffix));
      if (!read.ok) {
        *error = read.error;
        return false;
      }
      files->push_back(std::move(read.contents));
    }
    return true;
  };
  for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
    Files first;
    Files second;
    // Two reads back to back: a commit between or during them makes them differ, and the pair is
    // read again after a pause.
    if (!readAll(&first) || !readAll(&second)) return Copied::Failed;
    if (first != second) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // The data file absent while the reads agree means there is no register, even when a journal
    // is there.
    if (!first[0]) return Copied::NoRegister;
    for (size_t i = 0; i < first.size(); ++i) {
      // Absent journals are not created in the copy, so the engine finds the same set of files as
      // in the folder.
      if (!first[i]) continue;
      // Each file keeps its name, suffix included, so the engine finds the journals beside the
      // data file.
      const fs::path file = to / (std::string(kDataFile) + kRegisterFiles[i]);
      if (!writeFile(file, *first[i])) {
        *error = "cannot copy the register to " + to.string() + ": " + std::strerror(errno);
        return Copied::Failed;
      }
    }
    return Copied::Ok;
  }
  *error = "the register kept changing while it was read; try again";
  return Copied::Failed;
}

// ---------------------------------------------------------------------------
// Findings.

struct Finding {
  // broken false is a note: something explained and expected, which does not make the run fail.
  bool broken;
  const char* rule;
  std::string where;
  std::string what;
};

class Findings {
 public:
  void broken(const char* rule, std::string where, std::string what) {
    list_.push_back({true, rule, std::move(where), std::move(what)});
  }
  void note(const char* rule, std::string where, std::string what) {
    list_.push_back({false, rule, std::move(where), std::move(what)});
  }
  const std::vector<Finding>& list() const { return list_; }

 private:
  std::vector<Finding> list_;
};

// plural(1, "field", "fields") gives "1 field"; 0 and 3 take the many form.
std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string money(double value) {
  char text[64];
  // Rounded to two decimals: 3.5 prints as 3.50, and a negative keeps its sign.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A one-character identifier or letter as the user would read it.
std::string letter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The blank and the space are named, since printed as they are they would be invisible.
  if (c == '\0') return "(blank)";
  if (c == ' ') return "(space)";
  // Visible ASCII is shown as itself; anything else, a control byte or one above 0x7e, as a hex
  // escape, so byte 0x80 reads \x80.
  if (u > 0x20 && u < 0x7f) return std::string(1, c);
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", u);
  return text;
}

// Any value that is not an integer, a blank one included, reads as (blank).
std::string intText(const px::Value& v) { return v.kind == px::Value::Kind::Int ? std::to_string(v.i) : "(blank)"; }

// Only the first character counts; an empty text gives '\0', which letter shows as (blank).
char charOf(const px::Value& v) { return v.s.empty() ? '\0' : v.s[0]; }

std::optional<std::int64_t> intOf(const px::Value& v) {
  if (v.kind != px::Value::Kind::Int) return std::nullopt;
  return v.i;
}

// A stored amount, any sign; nullopt when blank or not finite.
std::optional<double> amountOf(const px::Value& v) {
  if (v.kind != px::Value::Kind::Real || !std::isfinite(v.d)) return std::nullopt;
  return v.d;
}

// What is wrong with an amount that must be a number (and above 0 when
// positive is set); "" when nothing.
std::string amountFault(const px::Value& v, const char* what, bool positive) {
  // The order matters: a blank is reported before its value is looked at, and a NaN before the
  // sign test, which NaN would pass since NaN <= 0 is false. With positive set, 0 gives "the
  // amount 0.00 is not above 0".
  if (v.kind != px::Value::Kind::Real) return std::string(what) + " is not a number";
  if (!std::isfinite(v.d)) return std::string(what) + " is " + (std::isnan(v.d) ? "not a number" : "infinite");
  if (positive && v.d <= 0) return std::string(what) + " " + money(v.d) + " is not above 0";
  return "";
}

// Letters that the category boxes can give: anything but a control
// character.
bool printable(char c) {
  // Everything from the space upward except DEL passes, bytes above 0x7f included, since the byte
  // is compared unsigned.
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u != 0x7f;
}

// ---------------------------------------------------------------------------
// Tables as laid out.

std::string typeText(const px::FieldDef& f) {
  // Text fields show their width, as A20 for one 20 wide; a type value outside these cases falls
  // through to "?".
  switch (f.type) {
    case px::FieldType::Alpha:
      return "A" + std::to_string(f.width);
    case px::FieldType::Short:
      return "S";
    case px::FieldType::Money:
      return "$";
    case px::FieldType::Date:
      return "D";
  }
  return "?";
}

// How the stored table departs from the layout the program makes; "" when
// it does not.
std::string layoutFault(const px::Schema& schema, const TableLayout& layout) {
  // Only the first departure is reported: the field count, then each field's name, type and text
  // width in order, then the number of key fields.
  if (schema.fields.size() != layout.fields.size()) {
    return "has " + plural(schema.fields.size(), "field", "fields") + "; the register's layout has " +
           std::to_string(layout.fields.size());
  }
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    // The layout gives each type as text, parsed here into the same form as the stored schema.
    px::FieldDef want;
    want.name = layout.fields[i].name;
    px::parseFieldType(layout.fields[i].type, &want);
    const px::FieldDef& have = schema.fields[i];
    // Names are compared without case; widths matter only for text fields.
    if (px::lower(have.name) != px::lower(want.name) || have.type != want.type ||
        (want.type == px::FieldType::Alpha && have.width != want.width)) {
      return "has field " + std::to_string(i + 1) + " " + have.name + " " + typeText(have) +
             "; the register's layout has " + want.name + " " + typeText(want);
    }
  }
  if (schema.keyFields != layout.keyFields) {
    return "is keyed on " + plural(static_cast<size_t>(schema.keyFields), "field", "fields") +
           "; the register's layout on " + std::to_string(layout.keyFields);
  }
  return "";
}

// The position of a field in a layout (and so in a row of a table that
// matched it).
size_t at(const TableLayout& layout, std::string_view name) {
  // An exact comparison, unlike layoutFault: the names asked for here are the checker's own.
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    if (name == layout.fields[i].name) return i;
  }
  // A field name the layout lacks is a mistake in the checker itself, so the process stops rather
  // than report on the register.
  std::fprintf(stderr, "vantory-check: no field %.*s in %s\n", static_cast<int>(name.size()), name.data(),
               layout.name);
  std::abort();
}

struct Table {
  const TableLayout* layout = nullptr;
  bool present = false;
  bool usable = false;  // there, and laid out as the program makes it
  std::vector<px::Row> rows;

  // Looks the field up by name on every call; meaningful only for a usable table, whose rows
  // follow the layout's order.
  const px::Value& value(const px::Row& row, std::string_view field) const { return row[at(*layout, field)]; }
};

// Reads every record of a table that has the register's layout.
px::Status load(px::Engine& engine, const TableLayout& layout, Table* table, Findings& findings) {
  // The layout is set first so rules and messages can use it even when the table is missing.
  table->layout = &layout;
  const std::string where = std::string("table ") + layout.name;
  std::unique_ptr<px::Cursor> cursor;
  px::Status st = engine.open(layout.name, true, &cursor);
  // A missing table is a finding, not a failure: load succeeds with the table neither present nor
  // usable, and the rules that need it are skipped.
  if (st == px::Status::TableNotFound) {
    findings.broken("layout", where, "is missing");
    return px::Status::Ok;
  }
  // Any other open error is returned and ends the whole run.
  if (st != px::Status::Ok) return st;
  table->present = true;
  // A table laid out differently is reported and left without rows, so no rule reads fields at the
  // wrong positions.
  if (std::string fault = layoutFault(*cursor->schema(), layout); !fault.empty()) {
    findings.broken("layout", where, fault);
  } else {
    std::int32_t count = 0;
    st = cursor->count(&count);
    px::RecordBuffer buffer(cursor->schema());
    // first() runs only when there are records, and next() only while another record is due, so
    // the cursor never steps past the last.
    if (st == px::Status::Ok && count > 0) st = cursor->first();
    for (std::int32_t i = 0; st == px::Status::Ok && i < count; ++i) {
      st = cursor->get(buffer);
      if (st == px::Status::Ok) table->rows.push_back(buffer.values());
      if (st == px::Status::Ok && i + 1 < count) st = cursor->next();
    }
    // Only a table read to the end is usable; an error partway is also returned, and Run stops on
    // it.
    table->usable = st == px::Status::Ok;
  }
  cursor.reset();
  engine.closed();
  return st;
}

// ---------------------------------------------------------------------------
// The rules.

using ItemKey = std::pair<char, std::int64_t>;

// balance is nullopt when stored blank or not finite; archive is the first letter of
// account_archive, 'A' for an account archived with its items removed.
struct Account {
  std::optional<double> balance;
  char archive = '\0';
};

struct Item {
  std::optional<double> amount;  // above 0, else nullopt (reported)
  std::optional<bool> voided;    // nullopt: a flag neither 0 nor 1 (reported)
  std::optional<bool> credit;
  std::string payee;
  bool split = false;
  // splits counts matching split rows and splitSum adds their shares; splitSumKnown turns false
  // when any share was broken, and the sum check then skips the item.
  int splits = 0;
  double splitSum = 0;
  bool splitSumKnown = true;
};

std::optional<bool> flagOf(const px::Value& v) {
  // Only integer 0 and 1 are flags; 2 or a blank gives nullopt.
  if (v.kind != px::Value::Kind::Int || (v.i != 0 && v.i != 1)) return std::nullopt;
  return v.i == 1;
}

class Checker {
 public:
  explicit Checker(Findings& findings) : findings_(findings) {}

  // checkAccounts fills accounts_, which checkItems, matchSplit and noteBalances read; checkItems
  // fills items_, which the split, payee and balance rules read; checkSplits adds up shares before
  // checkSplitSums compares them. A rule whose table is not usable is skipped, as is a comparison
  // whose other table is not.
  void run(const Table& accounts, const Table& items, const Table& splits, const Table& categories,
           const Table& payees) {
    // The text width check runs over every usable table before any rule, so overlong texts come
    // first in the report.
    for (const Table* table : {&accounts, &items, &splits, &categories, &payees}) {
      if (table->usable) textWidths(*table);
    }
    if (accounts.usable) checkAccounts(accounts);
    if (items.usable) checkItems(items, accounts.usable);
    if (splits.usable) checkSplits(splits, items.usable);
    if (items.usable && splits.usable) checkSplitSums();
    if (categories.usable) checkCategories(categories);
    if (payees.usable) checkPayees(payees, items.usable);
    if (accounts.usable && items.usable) noteBalances();
  }

 private:
  static std::string accountWhere(char account) { return "account " + letter(account); }
  static std::string itemWhere(char account, const px::Value& number) {
    return accountWhere(account) + " item " + intText(number);
  }

  // A text longer than its field, which no record variable could hold.
  void textWidths(const Table& table) {
    for (const px::Row& row : table.rows) {
      for (size_t i = 0; i < table.layout->fields.size(); ++i) {
        px::FieldDef def;
        px::parseFieldType(table.layout->fields[i].type, &def);
        // Only text fields have a width to exceed; each overlong field of a row is reported once.
        if (def.type != px::FieldType::Alpha || row[i].s.size() <= static_cast<size_t>(def.width)) continue;
        findings_.broken("text", std::string("table ") + table.layout->name + " " + describeKey(table, row),
                         std::string(table.layout->fields[i].name) + " holds " + std::to_string(row[i].s.size()) +
                             " characters, more than its " + std::to_string(def.width));
      }
    }
  }

  static std::string describeKey(const Table& table, const px::Row& row) {
    std::string key;
    // Example: an item keyed on account '0' and number 12 reads "record 0/12"; a text key longer
    // than one character is quoted.
    for (int i = 0; i < table.layout->keyFields; ++i) {
      const px::Value& v = row[static_cast<size_t>(i)];
      key += i == 0 ? "" : "/";
      key += v.kind == px::Value::Kind::Text ? (v.s.size() == 1 ? letter(v.s[0]) : "\"" + v.s + "\"") : intText(v);
    }
    return "record " + key;
  }

  void checkNumber(const std::string& where, const px::Value& number) {
    const auto n = intOf(number);
    // INT16_MAX is 32767, the upper end named in the message.
    if (n && *n >= 1 && *n <= INT16_MAX) return;
    findings_.broken("number", where, "the item number " + intText(number) + " is not in 1 to 32767");
  }

  void checkAccounts(const Table& table) {
    for (const px::Row& row : table.rows) {
      // The first letter of account_default is the account's identifier.
      const char id = charOf(table.value(row, "account_default"));
      const std::string where = accountWhere(id);
      const px::Value& balance = table.value(row, "account_balance");
      if (std::string fault = amountFault(balance, "the balance", false); !fault.empty()) {
        findings_.broken("amount", where, fault);
      }
      for (const char* counter : {"account_next_record", "account_last_check", "account_last_OLB",
                                  "account_triggers", "account_category_opt"}) {
        const auto n = intOf(table.value(row, counter));
        // The counters must fit a signed 16-bit integer, -32768 to 32767.
        if (n && *n >= INT16_MIN && *n <= INT16_MAX) continue;
        findings_.broken("number", where,
                         std::string(counter) + " is " + intText(table.value(row, counter)) +
                             ", not a 16-bit whole number");
      }
      // A later row with the same identifier replaces the earlier one in accounts_.
      accounts_[id] = Account{amountOf(balance), charOf(table.value(row, "account_archive"))};
    }
    if (!accounts_.contains('0')) {
      findings_.broken("default-account", "table Account",
                       "the default account 0 is missing (the program makes every table anew when it starts "
                       "without it)");
    }
  }

  void checkItems(const Table& table, bool accountsKnown) {
    for (const px::Row& row : table.rows) {
      const char account = charOf(table.value(row, "check_account"));
      const px::Value& number = table.value(row, "check_number");
      const std::string where = itemWhere(account, number);
      checkNumber(where, number);
      checkDate(where, table.value(row, "check_date"));
      const px::Value& amount = table.value(row, "check_amount");
      // The amount must be above 0: direction comes from the credit flag, as itemsEffect applies
      // it, not from the sign.
      const std::string amountProblem = amountFault(amount, "the amount", true);
      if (!amountProblem.empty()) findings_.broken("amount", where, amountProblem);
      const char category = charOf(table.value(row, "check_category"));
      // A blank category and the split marker are allowed beside printable letters.
      if (category != '\0' && category != kSplitMarker && !printable(category)) {
        findings_.broken("category", where,
                         "the category " + letter(category) + " is neither a letter nor the split marker");
      }
      checkFlags(where, table, row);
      // Checked only when the account table was usable, since accounts_ is otherwise empty and
      // every item would seem to lack its account.
      if (accountsKnown && !accounts_.contains(account)) {
        // The account form removes only the account's record; its items stay.
        findings_.note("account", where,
                       "its account " + letter(account) +
                           " is not in the account table (an account deleted on the account form leaves its items)");
      }

      Item item;
      // The amount is kept only when it passed, so later sums tell a broken amount by nullopt.
      if (amountProblem.empty()) item.amount = amount.d;
      item.voided = flagOf(table.value(row, "check_voided"));
      item.credit = flagOf(table.value(row, "check_credit"));
      item.payee = table.value(row, "check_payee").s;
      item.split = category == kSplitMarker;
      // An item whose number is not an integer is not kept, so no split can match it; a second
      // item with the same account and number replaces the first.
      if (const auto n = intOf(number)) items_[{account, *n}] = item;
    }
  }

  void checkFlags(const std::string& where, const Table& table, const px::Row& row) {
    static constexpr std::pair<const char*, const char*> kFlags[] = {
        {"check_tax", "tax"}, {"check_cleared", "cleared"}, {"check_credit", "credit"}, {"check_voided", "voided"}};
    for (const auto& [field, name] : kFlags) {
      const px::Value& flag = table.value(row, field);
      if (!flagOf(flag)) {
        findings_.broken("flag", where, std::string("the ") + name + " flag is " + intText(flag) + ", not 0 or 1");
      }
    }
  }

  void checkDate(const std::string& where, const px::Value& date) {
    if (date.kind != px::Value::Kind::Int) {
      findings_.broken("date", where, "it has no date");
      return;
    }
    int month = 0, day = 0, year = 0;
    // dateDecode takes a 32-bit day number; a stored value outside that range falls through to the
    // message that it names no calendar day.
    const bool day32 = date.i >= INT32_MIN && date.i <= INT32_MAX;
    if (day32 && px::dateDecode(static_cast<std::int32_t>(date.i), &month, &day, &year) == px::Status::Ok) {
      if (year >= 1900 && year <= 1999) return;
      char text[32];
      std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, year);
      findings_.broken("date", where, std::string("the date ") + text + " is not in 1900 to 1999");
      return;
    }
    findings_.broken("date", where, "the date (day number " + std::to_string(date.i) + ") names no calendar day");
  }

  void checkSplits(const Table& table, bool itemsKnown) {
    for (const px::Row& row : table.rows) {
      const char account = charOf(table.value(row, "split_account"));
      const px::Value& number = table.value(row, "split_number");
      const char category = charOf(table.value(row, "split_category"));
      const std::string where = itemWhere(account, number) + " split " + letter(category);
      checkNumber(where, number);
      // Unlike an item's, a split's category may not be blank, a space or the marker; '\0' fails
      // printable.
      if (category == ' ' || category == kSplitMarker || !printable(category)) {
        findings_.broken("category", where, "the split's category " + letter(category) + " is not a letter");
      }
      const px::Value& share = table.value(row, "split_amount");
      const std::string shareProblem = amountFault(share, "the share", true);
      if (!shareProblem.empty()) findings_.broken("amount", where, shareProblem);
      // Splits are matched only when items were read; a broken share is passed as nullptr so the
      // item's sum is marked unknown rather than thrown off.
      if (itemsKnown) matchSplit(where, account, intOf(number), shareProblem.empty() ? &share.d : nullptr);
    }
    // Waiting splits are reported once per account with their count, not one by one.
    for (const auto& [account, count] : waiting_) {
      findings_.note("archived-splits", accountWhere(account),
                     plural(static_cast<size_t>(count), "split waits for its item", "splits wait for their items") +
                         ": the account was archived with its items removed, and a restore brings them back");
    }
  }

  // A split belongs to a split item of its account and number, and adds its
  // share (nullptr when broken) to the item's sum.
  void matchSplit(const std::string& where, char account, std::optional<std::int64_t> number, const double* share) {
    // A number that is not an integer matches no item.
    const auto found = number ? items_.find({account, *number}) : items_.end();
    if (found != items_.end() && found->second.split) {
      Item& item = found->second;
      ++item.splits;
      if (share != nullptr) {
        item.splitSum += *share;
      } else {
        item.splitSumKnown = false;
      }
      return;
    }
    // Archived with its items removed: the splits stay for a restore to
    // find, even when a new item has taken the number meanwhile.
    if (accounts_.contains(account) && accounts_[account].archive == 'A') {
      ++waiting_[account];
    } else if (found == items_.end()) {
      findings_.broken("orphan-split", where, "its item is not in the register");
    } else {
      findings_.broken("stray-split", where, "its item is not a split item, yet has this split");
    }
  }

  void checkSplitSums() {
    for (const auto& [key, item] : items_) {
      // Items with a broken amount or share are skipped, their fault already reported.
      if (!item.split || !item.amount || !item.splitSumKnown) continue;
      const std::string where = accountWhere(key.first) + " item " + std::to_string(key.second);
      if (item.splits == 0) {
        findings_.broken("split-sum", where, "it is a split item without splits");
      } else if (std::fabs(item.splitSum - *item.amount) >= kHalfCent) {
        findings_.broken("split-sum", where,
                         "its splits add up to " + money(item.splitSum) + ", its amount is " + money(*item.amount));
      }
    }
  }

  void checkCategories(const Table& table) {
    for (const px::Row& row : table.rows) {
      const char account = charOf(table.value(row, "category_account"));
      const char category = charOf(table.value(row, "category"));
      if (category != ' ' && category != kSplitMarker && printable(category)) continue;
      findings_.broken("category", accountWhere(account) + " category " + letter(category),
                       "the category's letter " + letter(category) + " is not a letter");
    }
  }

  void checkPayees(const Table& table, bool itemsKnown) {
    for (const px::Row& row : table.rows) {
      const char account = charOf(table.value(row, "payee_account"));
      const std::string& name = table.value(row, "payee_name").s;
      const std::string where = accountWhere(account) + " payee \"" + name + "\"";
      const px::Value& paid = table.value(row, "payee_balance");
      if (std::string fault = amountFault(paid, "the amount paid", false); !fault.empty()) {
        findings_.broken("amount", where, fault);
        // A broken amount paid is reported and not compared with the items.
        continue;
      }
      if (itemsKnown) notePaid(where, account, name, paid.d);
    }
  }

  // What a payee was paid: the amounts of its items that are not voided.
  // An item whose amount or void flag is broken (and reported) leaves the
  // sum unknown.
  void notePaid(const std::string& where, char account, const std::string& name, double paid) {
    double sum = 0;
    for (const auto& [key, item] : items_) {
      // A payee matches its items by account and exact name.
      if (key.first != account || item.payee != name) continue;
      // Any matching item with a broken void flag, or not voided with a broken amount, leaves the
      // sum unknown and no note is made; voided items count for nothing, whatever their amount.
      if (!item.voided || (!*item.voided && !item.amount)) return;
      if (!*item.voided) sum += *item.amount;
    }
    if (std::fabs(sum - paid) < kHalfCent) return;
    findings_.note("paid", where,
                   "its amount paid is " + money(paid) + ", its items that are not voided come to " + money(sum) +
                       "; expected after a year-end rollover or an archive with delete, which remove items but "
                       "not what was paid for them (Rebuild Payee Balances sets it from the register)");
  }

  // A balance is the credits less the debits of the items not voided.
  void noteBalances() {
    for (const auto& [id, account] : accounts_) {
      // A blank or non-finite balance was already reported and cannot be compared.
      if (!account.balance) continue;
      // Only a difference of half a cent or more is noted.
      if (const auto effect = itemsEffect(id); effect && std::fabs(*effect - *account.balance) >= kHalfCent) {
        noteBalance(id, account, *effect);
      }
    }
  }

  // Credits less debits of the account's items not voided; nullopt when an
  // item's amount, direction or void flag is broken (and reported).
  std::optional<double> itemsEffect(char account) const {
    double effect = 0;
    for (const auto& [key, item] : items_) {
      if (key.first != account) continue;
      // Voided items are skipped before amount and credit are looked at, so a voided item's broken
      // amount does not spoil the sum. Example: a credit of 100.00, a debit of 30.00 and a voided
      // debit of 50.00 come to 70.00.
      if (!item.voided) return std::nullopt;
      if (*item.voided) continue;
      if (!item.amount || !item.credit) return std::nullopt;
      effect += *item.credit ? *item.amount : -*item.amount;
    }
    return effect;
  }

  void noteBalance(char id, const Account& account, double effect) {
    // The archive letter picks the explanation; both call the difference expected.
    const std::string why =
        account.archive == 'A'
            ? "expected: the account was archived with its items removed, which keeps its balance"
            : "expected after a year-end rollover, which keeps the balance while it removes the cleared items, "
              "or after an archive with delete";
    findings_.note("balance", accountWhere(id),
                   "its balance is " + money(*account.balance) + ", its items that are not voided come to " +
                       money(effect) + "; " + why);
  }

  Findings& findings_;
  std::map<char, Account> accounts_;
  std::map<ItemKey, Item> items_;
  std::map<char, int> waiting_;
};

// ---------------------------------------------------------------------------

// A folder as the user should read it: whole, without "." or a trailing "/".
std::string shown(const fs::path& folder) {
  std::error_code ec;
  // Example: "data/./reg/" relative to /srv becomes /srv/data/reg/, whose empty filename makes it
  // drop to /srv/data/reg; the root keeps its slash.
  fs::path whole = fs::absolute(folder, ec).lexically_normal();
  if (whole.filename().empty() && whole.has_parent_path() && whole != whole.root_path()) whole = whole.parent_path();
  return whole.string();
}

int report(const fs::path& folder, const Findings& findings, std::ostream& out) {
  size_t broken = 0;
  size_t notes = 0;
  for (const Finding& f : findings.list()) {
    out << (f.broken ? "broken" : "note") << " [" << f.rule << "] " << f.where << ": " << f.what << "\n";
    (f.broken ? broken : notes) += 1;
  }
  out << shown(folder) << ": ";
  if (broken == 0) {
    out << "every rule holds";
  } else {
    out << plural(broken, "broken rule", "broken rules");
  }
  if (notes > 0) out << ", " << plural(notes, "note", "notes");
  out << "\n";
  // Notes never change the exit code; only a broken rule gives kRulesBroken.
  return broken == 0 ? kAllHold : kRulesBroken;
}

}  // namespace

int Run(const fs::path& folder, std::ostream& out, std::ostream& err) {
  // Every failure to reach the register prints one line to err and returns kCannotOpen, and no
  // findings are printed then.
  const auto fail = [&](const std::string& why) {
    err << "vantory-check: " << why << "\n";
    return kCannotOpen;
  };
  // This path appears only in messages; the engine opens the copy.
  const std::string file = (fs::path(shown(folder)) / kDataFile).string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail(shown(folder) + " is not a folder");
  std::string error;
  // Declared before the engine, so the engine is destroyed first and the copy's folder is removed
  // after it, when Run returns.
  PrivateFolder copy;
  if (!copy.make(&error)) return fail(error);
  switch (copyRegister(folder, copy.path(), &error)) {
    case Copied::Ok:
      break;
    case Copied::NoRegister:
      return fail("there is no register in " + shown(folder) + " (no " + kDataFile + ")");
    case Copied::Failed:
      return fail(error);
  }

  px::Engine engine;
  px::EngineConfig config;
  // The engine works in the private copy, so the register's own files are only ever read, by
  // copyRegister.
  config.workingFolder = copy.path();
  if (px::Status st = engine.init(std::move(config)); st != px::Status::Ok) {
    return fail("cannot open the register " + file + ": " + px::message(px::code(st)));
  }
  Findings findings;
  // The order must match Checker::run's parameters: accounts, items, splits, categories, payees.
  const TableLayout* const layouts[] = {&AccountLayout, &ChecksLayout, &SplitsLayout, &CategoryLayout,
                                        &PayeesLayout};
  Table tables[std::size(layouts)];
  bool anyTable = false;
  for (size_t i = 0; i < std::size(layouts); ++i) {
    // A missing or differently laid out table is a finding and the loop goes on; only an engine
    // error stops the run.
    if (px::Status st = load(engine, *layouts[i], &tables[i], findings); st != px::Status::Ok) {
      return fail("cannot read the table " + std::string(layouts[i]->name) + " of " + file + ": " +
                  px::message(px::code(st)));
    }
    // present counts even a table whose layout differs.
    anyTable = anyTable || tables[i].present;
  }
  // The engine is shut after all tables are read; the checks work on the loaded rows alone.
  engine.exit();
  // With no table at all the folder is taken to hold no register, and the missing-table findings
  // already made are not printed.
  if (!anyTable) return fail(file + " holds no register yet: none of its tables is there");
  Checker(findings).run(tables[0], tables[1], tables[2], tables[3], tables[4]);
  return report(folder, findings, out);
}

}  // namespace vcheck
