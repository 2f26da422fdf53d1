// Table checks: they read what a program left in a working folder, with an
// engine of their own, and never make a database where there was none.
#include "tools/vantory-script/tables.h"

#include <gtest/gtest.h>

#include "platform/px/dates.h"
#include "platform/px/engine.h"
#include "platform/ui/profile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using script::CheckRow;
using script::CheckRows;

// Fields are numbered from 1 in this order, which is what the put calls in makeChecks use. The
// size is given only for alpha fields.
const std::vector<px::FieldDef> kChecks = {
    {"check_account", px::FieldType::Alpha, 1}, {"check_number", px::FieldType::Short, 0},
    {"check_payee", px::FieldType::Alpha, 25},  {"check_date", px::FieldType::Date, 0},
    {"check_amount", px::FieldType::Money, 0},  {"check_category", px::FieldType::Alpha, 1},
};

// One record for makeChecks to insert.
struct Item {
  const char* account;
  std::int16_t number;
  const char* payee;
  int month, day, year;  // year 0: blank date
  double amount;
  const char* category;
};

// Makes Checks (keyed on account and number) in folder with these items.
void makeChecks(const fs::path& folder, const std::vector<Item>& items) {
  // Uses an engine of its own on the folder and keys Checks on its first two fields. The cursor is
  // released before engine.exit so the table is closed first. A failed ASSERT returns from this
  // function early.
  fs::create_directories(folder);
  px::Engine engine;
  px::EngineConfig config;
  config.workingFolder = folder;
  ASSERT_EQ(engine.init(config), px::Status::Ok);
  ASSERT_EQ(engine.createTable("Checks", kChecks), px::Status::Ok);
  ASSERT_EQ(engine.addKey("Checks", 2), px::Status::Ok);
  std::unique_ptr<px::Cursor> cursor;
  ASSERT_EQ(engine.open("Checks", true, &cursor), px::Status::Ok);
  px::RecordBuffer buffer(cursor->schema());
  for (const Item& item : items) {
    buffer.clear();
    buffer.putAlpha(1, item.account);
    buffer.putShort(2, item.number);
    buffer.putAlpha(3, item.payee);
    // The date is left unset when year is 0 or encoding fails, so the record has a blank date.
    std::int32_t date = 0;
    if (item.year != 0 && px::dateEncode(item.month, item.day, item.year, &date) == px::Status::Ok) {
      buffer.putDate(4, date);
    }
    buffer.putMoney(5, item.amount);
    buffer.putAlpha(6, item.category);
    ASSERT_EQ(cursor->insert(buffer), px::Status::Ok);
  }
  cursor.reset();
  engine.exit();
}

class TableChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two records for account 0, the second with the split marker as its category. Account 1's
    // record has a blank date and the amount 3.456, which the rounding case uses.
    makeChecks(dir_.path(), {{"0", 100, "Acme Hardware", 12, 1, 1992, 25, "W"},
                             {"0", 101, "Grocer", 12, 2, 1992, 1234.5, "\x01"},
                             {"1", 100, ".Misc", 0, 0, 0, 3.456, "H"}});
  }
  fs::path work() const { return dir_.path(); }
  testing_support::TempDir dir_;
};

// CheckRows compares the record count; when the table is missing, that is reported where the count
// would be.
TEST_F(TableChecks, CountsRecords) {
  EXPECT_TRUE(CheckRows(work(), "Checks", 3).ok);
  const script::Verdict wrong = CheckRows(work(), "Checks", 2);
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.message, "expected 2 records in Checks, got 3");
  const script::Verdict missing = CheckRows(work(), "Payees", 0);
  EXPECT_EQ(missing.message, "expected 0 records in Payees, got no table Payees");
}

// Values are compared as shown: dates as mm/dd/yy and amounts with two decimals (3.456 → 3.46, 25
// → 25.00). Field names may be in any case, and the split marker may be raw or escaped. The
// leading words are key values, so "0" alone matches account 0's first record.
TEST_F(TableChecks, ComparesFieldsAsTheyAreShown) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
  };
  const Case holds[] = {
      {"text, date and amount", {"0", "100", "check_payee=Acme Hardware", "check_date=12/01/92", "check_amount=25.00"}},
      {"field names in any case", {"0", "100", "CHECK_AMOUNT=25.00"}},
      {"the split marker as stored", {"0", "101", "check_category=\x01", "check_amount=1234.50"}},
      {"the split marker as written unquoted", {"0", "101", "check_category=\\x01"}},
      {"amounts rounded to two decimals", {"1", "100", "check_amount=3.46"}},
      {"a blank date is empty", {"1", "100", "check_date="}},
      {"a partial key finds the first record", {"0", "check_payee=Acme Hardware"}},
      {"keys alone", {"1", "100"}},
  };
  for (const Case& c : holds) {
    // true means the record must exist and match.
    const script::Verdict v = CheckRow(work(), "Checks", c.words, true);
    EXPECT_TRUE(v.ok) << c.name << ": " << v.message;
  }
}

TEST_F(TableChecks, SaysWhatWasFound) {
  // "25" is compared as text with the shown "25.00", so it fails. The message repeats the expected
  // line in quoted form, then lists only the fields that differ (the matching payee is left out),
  // then the whole record.
  const script::Verdict wrong =
      CheckRow(work(), "Checks", {"0", "100", "check_amount=25", "check_payee=Acme Hardware", "check_category=X"}, true);
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.message.rfind("expected record Checks 0 100 check_amount=25 \"check_payee=Acme Hardware\" "
                                "check_category=X, got check_amount=25.00 check_category=W (record: ",
                                0),
            0u)
      << wrong.message;
  // When no record has the key, the message ends with "got none".
  const script::Verdict none = CheckRow(work(), "Checks", {"0", "102"}, true);
  EXPECT_EQ(none.message, "expected record Checks 0 102, got none");
}

// With false, the check passes only when no record has the given keys; "2" matches no account.
// When a record is present, the message shows all its fields, with the split marker quoted.
TEST_F(TableChecks, NoRowHoldsOnlyWhenTheKeyIsAbsent) {
  EXPECT_TRUE(CheckRow(work(), "Checks", {"0", "102"}, false).ok);
  EXPECT_TRUE(CheckRow(work(), "Checks", {"2"}, false).ok);
  const script::Verdict present = CheckRow(work(), "Checks", {"0", "101"}, false);
  EXPECT_FALSE(present.ok);
  EXPECT_NE(present.message.find("got check_account=0 check_number=101 check_payee=Grocer check_date=12/02/92 "
                                 "check_amount=1234.50 check_category=\"\\x01\""),
            std::string::npos)
      << present.message;
}

// Each refused word list gives a message starting with "error: ". The cases are a third key value
// (the key has two fields), a non-number for the short field, text longer than the 1-character
// alpha field, a bare word after FIELD=VALUE, an unknown field, and no keys at all.
TEST_F(TableChecks, RefusesWordsThatCannotBeKeysOrFields) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"0", "100", "7"}, "one too many"},
      {{"0", "x1"}, "not a whole number for check_number"},
      {{"00"}, "not a text of at most 1 characters"},
      {{"0", "100", "check_amount=1", "100"}, "after FIELD=VALUE"},
      {{"0", "100", "check_amount=1", "amount=1"}, "no field \"amount\""},
      {{"check_amount=1"}, "no key values"},
  };
  for (const auto& [words, why] : cases) {
    const script::Verdict v = CheckRow(work(), "Checks", words, true);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.message.rfind("error: ", 0), 0u) << v.message;
    EXPECT_NE(v.message.find(why), std::string::npos) << v.message;
  }
}

// The folder is empty, so there is no database. Checking either Checks or A:Checks must leave no
// database file and no floppy-a folder behind.
TEST(TableChecksFolders, MakeNoDatabaseWhereThereWasNone) {
  testing_support::TempDir dir;
  const script::Verdict v = CheckRows(dir.path(), "Checks", 0);
  EXPECT_FALSE(v.ok);
  EXPECT_NE(v.message.find("got no table Checks (no database"), std::string::npos) << v.message;
  EXPECT_FALSE(CheckRows(dir.path(), "A:Checks", 0).ok);
  EXPECT_FALSE(fs::exists(dir / "vantory.db"));
  EXPECT_FALSE(fs::exists(dir / "floppy-a"));
}

// A drive prefix, in either case, picks a folder: floppy-a or floppy-b by default, or the folder
// the Drives profile section names. Once B is set to disk2, B:Checks counts disk2's two records.
// Drive C has no folder and gives an error.
TEST(TableChecksFolders, DrivesAreTheProfilesFoldersElseTheFloppyFolders) {
  testing_support::TempDir dir;
  makeChecks(dir / "floppy-a", {{"0", 100, "A", 1, 1, 1992, 1, "W"}});
  makeChecks(dir / "floppy-b", {{"0", 100, "B", 1, 1, 1992, 1, "W"}});
  makeChecks(dir / "disk2", {{"0", 100, "B2", 1, 1, 1992, 1, "W"}, {"0", 101, "B2", 1, 1, 1992, 1, "W"}});
  EXPECT_TRUE(CheckRow(dir.path(), "A:Checks", {"0", "100", "check_payee=A"}, true).ok);
  EXPECT_TRUE(CheckRow(dir.path(), "b:Checks", {"0", "100", "check_payee=B"}, true).ok);
  ASSERT_TRUE(ui::WriteProfileString("Drives", "B", "disk2"));
  EXPECT_TRUE(CheckRows(dir.path(), "B:Checks", 2).ok);
  EXPECT_FALSE(CheckRows(dir.path(), "Checks", 0).ok) << "the working folder has no database";
  EXPECT_EQ(CheckRows(dir.path(), "C:Checks", 0).message, "error: unknown drive in table name \"C:Checks\"");
}

}  // namespace
