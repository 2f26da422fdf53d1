// Record access: every table's variables through a record buffer and the
// engine and back, one-character, date and amount fields in both directions,
// and the engine error box; and the store's table creation and backups.
#include "app/store/pdox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/base/base.h"
#include "app/store/globals.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Eight blanks: the text a blank or out-of-range date reads back as, with the same length as
// "MM/DD/YY".
const std::string kBlankDate = "        ";

// A fresh folder with the engine running in it; tables are made from the
// layouts as table creation will make them.
class PdoxTables : public ::testing::Test {
 protected:
  // Each test starts the engine afresh and stops it in TearDown. The TempDir member is constructed
  // before SetUp and destroyed after TearDown.
  void SetUp() override { ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS); }
  void TearDown() override { PXExit(); }

  // Creates the layout's table with its fields in layout order, keys it, opens it and opens a
  // record buffer. The handles are written through the references, so passing the globals (hCheck,
  // rCheck…) fills them for the copy functions.
  static void Open(const TableLayout& layout, TABLEHANDLE& table, RECORDHANDLE& record) {
    std::vector<const char*> names;
    std::vector<const char*> types;
    for (const FieldLayout& field : layout.fields) {
      names.push_back(field.name);
      types.push_back(field.type);
    }
    ASSERT_EQ(PXTblCreate(layout.name, static_cast<int>(names.size()), names.data(), types.data()),
              PXSUCCESS);
    std::vector<FIELDHANDLE> key;
    // The primary key is fields 1 through keyFields, so a layout must list its key fields first.
    for (int i = 1; i <= layout.keyFields; ++i) key.push_back(static_cast<FIELDHANDLE>(i));
    ASSERT_EQ(PXKeyAdd(layout.name, layout.keyFields, key.data(), 0), PXSUCCESS);
    ASSERT_EQ(PXTblOpen(layout.name, &table, 0, 1), PXSUCCESS);
    ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
  }

  // On failure a nonfatal failure is recorded and 0 is returned, so the test goes on and later
  // reads fail too.
  static FIELDHANDLE Field(TABLEHANDLE table, const char* name) {
    FIELDHANDLE field = 0;
    EXPECT_EQ(PXFldHandle(table, name, &field), PXSUCCESS) << name;
    return field;
  }

  static bool IsBlank(TABLEHANDLE table, RECORDHANDLE record, const char* name) {
    std::int16_t blank = 0;
    EXPECT_EQ(PXFldBlank(record, Field(table, name), &blank), PXSUCCESS) << name;
    return blank != 0;
  }

  // Returns the encoded date as stored, so tests compare days rather than texts.
  static PXDATE StoredDate(TABLEHANDLE table, RECORDHANDLE record, const char* name) {
    PXDATE date = 0;
    EXPECT_EQ(PXGetDate(record, Field(table, name), &date), PXSUCCESS) << name;
    return date;
  }

  // Starts from BLANKDATE so that a failed encode returns a blank date as well as recording the
  // failure.
  static PXDATE Encode(int month, int day, int year) {
    PXDATE date = BLANKDATE;
    EXPECT_EQ(PXDateEncode(month, day, year, &date), PXSUCCESS);
    return date;
  }

 private:
  testing_support::TempDir dir_;
};

// The text plus its terminator must fit; otherwise the test fails here instead of snprintf
// silently cutting the text.
void SetText(std::span<char> var, const char* text) {
  ASSERT_LT(std::strlen(text), var.size()) << text;
  std::snprintf(var.data(), var.size(), "%s", text);
}

// Fills every Checks variable with a valid record. The amount 42.5 is the value the amount test
// checks does not linger after a bad amount.
void SetCheck(char account, std::int16_t number, const char* payee, const char* date) {
  check_account = account;
  check_number = number;
  SetText(check_payee, payee);
  SetText(check_date, date);
  check_amount = 42.5;
  SetText(check_memo, "memo");
  check_category = 'G';
  check_tax = 0;
  check_cleared = 0;
  check_credit = 0;
  check_voided = 0;
}

// ---------------------------------------------------------------------------
// Every field of every table, through the buffer and the table.

// What the test knows about each variable, independently of pdox.cpp.
struct A1 {
  // A one-character field ("A1") held in a single char, where '\0' stands for blank.
  char* var;
};
struct Text {
  std::span<char> var;
  // Declared width of the field, expected in the layout as "A<width>". Usually this is the array
  // size minus its terminator, but payee_phone is 13 wide in a 13-byte array.
  int fieldWidth;
};
struct Date {
  // A 9-byte "MM/DD/YY" text with its terminator, stored as an engine date ("D").
  char* var;
};
struct Short {
  std::int16_t* var;
};
struct Money {
  double* var;
};
using Var = std::variant<A1, Text, Date, Short, Money>;

// Width is N-1 so the terminator always has a byte; a 26-byte array gives "A25".
template <std::size_t N>
Text TextOf(char (&var)[N]) {
  return {var, static_cast<int>(N) - 1};
}

struct FieldVar {
  const char* name;
  Var var;
};

// table and record point at the globals the copy functions use, so Open fills exactly what get and
// put read.
struct TableCase {
  const char* label;
  const TableLayout* layout;
  TABLEHANDLE* table;
  RECORDHANDLE* record;
  void (*get)(RECORDHANDLE);
  PXCODE (*put)(RECORDHANDLE);
  std::vector<FieldVar> fields;
};

// Fields are listed in table order; the round-trip test checks that order and each type against
// the layout.
std::vector<TableCase> AllTables() {
  return {
      {"Account", &AccountLayout, &hAccount, &rAccount, GetAccountData, PutAccountData,
       {{"account_default", A1{&account_default}},
        {"account_name", TextOf(account_name)},
        {"account_number", TextOf(account_number)},
        {"account_bank", TextOf(account_bank)},
        {"account_version", TextOf(account_version)},
        {"account_archive", A1{&account_archive}},
        {"account_balance", Money{&account_balance}},
        {"account_next_record", Short{&account_next_record}},
        {"account_last_check", Short{&account_last_check}},
        {"account_last_OLB", Short{&account_last_OLB}},
        {"account_triggers", Short{&account_triggers}},
        {"account_category_opt", Short{&account_category_opt}}}},
      {"Checks", &ChecksLayout, &hCheck, &rCheck, GetCheckData, PutCheckData,
       {{"check_account", A1{&check_account}},
        {"check_number", Short{&check_number}},
        {"check_payee", TextOf(check_payee)},
        {"check_date", Date{check_date}},
        {"check_amount", Money{&check_amount}},
        {"check_memo", TextOf(check_memo)},
        {"check_category", A1{&check_category}},
        {"check_tax", Short{&check_tax}},
        {"check_cleared", Short{&check_cleared}},
        {"check_credit", Short{&check_credit}},
        {"check_voided", Short{&check_voided}}}},
      {"Splits", &SplitsLayout, &hSplit, &rSplit, GetSplitData, PutSplitData,
       {{"split_account", A1{&split_account}},
        {"split_number", Short{&split_number}},
        {"split_category", A1{&split_category}},
        {"split_amount", Money{&split_amount}}}},
      {"Category", &CategoryLayout, &hCategory, &rCategory, GetCategoryData, PutCategoryData,
       {{"category_account", A1{&category_account}},
        {"category", A1{&category}},
        {"category_name", TextOf(category_name)}}},
      {"Payees", &PayeesLayout, &hPayee, &rPayee, GetPayeeData, PutPayeeData,
       {{"payee_account", A1{&payee_account}},
        {"payee_name", TextOf(payee_name)},
        {"payee_description", TextOf(payee_description)},
        {"payee_address", TextOf(payee_address)},
        {"payee_city", TextOf(payee_city)},
        {"payee_state", TextOf(payee_state)},
        {"payee_zipcode", TextOf(payee_zipcode)},
        {"payee_phone", Text{payee_phone, 13}},  // the window admits one fewer
        {"payee_balance", Money{&payee_balance}}}},
      {"Sortab", &SortabLayout, &hSort, &rSort, GetSortData, PutSortData,
       {{"sort_account", A1{&sort_account}},
        {"sort_field", TextOf(sort_field)},
        {"sort_number", Short{&sort_number}},
        {"sort_payee", TextOf(sort_payee)},
        {"sort_date", Date{sort_date}},
        {"sort_amount", Money{&sort_amount}},
        {"sort_memo", TextOf(sort_memo)},
        {"sort_category", A1{&sort_category}},
        {"sort_tax", Short{&sort_tax}},
        {"sort_cleared", Short{&sort_cleared}},
        {"sort_credit", Short{&sort_credit}},
        {"sort_voided", Short{&sort_voided}}}},
  };
}

// Merges the lambdas into one visitor, giving std::visit one overload per alternative of Var.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Sample values differ from field to field, so a value landing in the wrong
// field shows; texts fill their variable to the last character.
char SampleChar(int i) { return static_cast<char>('A' + i); }

// Letters cycle from 'a' + 7i: for i = 2 and length 3, 14, 15 and 16 give "opq". Neighbouring
// fields therefore start on different letters.
std::string SampleText(int i, std::size_t length) {
  std::string text;
  for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('a' + (i * 7 + k) % 26);
  return text;
}

// Odd indices give negatives so the sign is exercised: i = 1 gives -1001 and i = 2 gives 1002, all
// within int16.
std::int16_t SampleShort(int i) {
  return static_cast<std::int16_t>(i % 2 != 0 ? -1000 - i : 1000 + i);
}

// Multiples of 1000.25 are exact in binary, so the exact EXPECT_EQ on doubles is sound: i = 0
// gives 1000.25 and i = 1 gives 2000.5.
double SampleMoney(int i) { return 1000.25 * (i + 1); }

struct SampleDate {
  int month, day, year;
  std::string text;
};

// Days stay at 28 or below and years in 1940–1951 for up to 12 fields, so every sample is a valid
// day in 1900..1999. For i = 3: month 4, day 10, year 1943, "04/10/43".
SampleDate SampleDateOf(int i) {
  SampleDate date{1 + i % 12, 1 + (i * 3) % 28, 1940 + i, ""};
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month, date.day, date.year - 1900);
  date.text = text;
  return date;
}

// Maps each variable kind to the engine type string the layout must declare: A1, A<width>, D, S or
// $.
std::string ExpectedType(const Var& var) {
  return std::visit(Overloaded{[](const A1&) { return std::string("A1"); },
                               [](const Text& t) { return "A" + std::to_string(t.fieldWidth); },
                               [](const Date&) { return std::string("D"); },
                               [](const Short&) { return std::string("S"); },
                               [](const Money&) { return std::string("$"); }},
                    var);
}

// Text samples are size-1 letters, and the memcpy copies size bytes so the terminator lands in the
// last byte. Dates copy 9 bytes including the terminator.
void Fill(const Var& var, int i) {
  std::visit(Overloaded{[&](const A1& v) { *v.var = SampleChar(i); },
                        [&](const Text& v) {
                          const std::string text = SampleText(i, v.var.size() - 1);
                          std::memcpy(v.var.data(), text.c_str(), v.var.size());
                        },
                        [&](const Date& v) { std::memcpy(v.var, SampleDateOf(i).text.c_str(), 9); },
                        [&](const Short& v) { *v.var = SampleShort(i); },
                        [&](const Money& v) { *v.var = SampleMoney(i); }},
             var);
}

// Clear values differ from every sample ('?', zero bytes, 0), so a field that Get skips fails the
// check.
void Clear(const Var& var) {
  std::visit(Overloaded{[](const A1& v) { *v.var = '?'; },
                        [](const Text& v) { std::memset(v.var.data(), 0, v.var.size()); },
                        [](const Date& v) { std::memset(v.var, 0, 9); },
                        [](const Short& v) { *v.var = 0; },
                        [](const Money& v) { *v.var = 0; }},
             var);
}

// Reads the field straight from the buffer, by name, with the engine.
void ExpectInBuffer(TABLEHANDLE table, RECORDHANDLE record, const FieldVar& field, int i) {
  FIELDHANDLE handle = 0;
  ASSERT_EQ(PXFldHandle(table, field.name, &handle), PXSUCCESS);
  // The one-character field is read back as a text, so it must be exactly one letter long.
  std::visit(Overloaded{[&](const A1&) {
                          char text[256] = {};
                          EXPECT_EQ(PXGetAlpha(record, handle, sizeof text, text), PXSUCCESS);
                          EXPECT_EQ(std::string(text), std::string(1, SampleChar(i)));
                        },
                        [&](const Text& v) {
                          char text[256] = {};
                          EXPECT_EQ(PXGetAlpha(record, handle, sizeof text, text), PXSUCCESS);
                          EXPECT_EQ(std::string(text), SampleText(i, v.var.size() - 1));
                        },
                        [&](const Date&) {
                          const SampleDate d = SampleDateOf(i);
                          PXDATE stored = 0;
                          PXDATE expected = 0;
                          EXPECT_EQ(PXGetDate(record, handle, &stored), PXSUCCESS);
                          ASSERT_EQ(PXDateEncode(d.month, d.day, d.year, &expected), PXSUCCESS);
                          EXPECT_EQ(stored, expected);
                        },
                        [&](const Short&) {
                          std::int16_t value = 0;
                          EXPECT_EQ(PXGetShort(record, handle, &value), PXSUCCESS);
                          EXPECT_EQ(value, SampleShort(i));
                        },
                        [&](const Money&) {
                          double value = 0;
                          EXPECT_EQ(PXGetDoub(record, handle, &value), PXSUCCESS);
                          EXPECT_EQ(value, SampleMoney(i));
                        }},
             field.var);
}

// Texts compare up to the first NUL, so Get must terminate each variable within its array.
void ExpectInVariable(const Var& var, int i) {
  std::visit(Overloaded{[&](const A1& v) { EXPECT_EQ(*v.var, SampleChar(i)); },
                        [&](const Text& v) {
                          EXPECT_EQ(std::string(v.var.data()), SampleText(i, v.var.size() - 1));
                        },
                        [&](const Date& v) { EXPECT_EQ(std::string(v.var), SampleDateOf(i).text); },
                        [&](const Short& v) { EXPECT_EQ(*v.var, SampleShort(i)); },
                        [&](const Money& v) { EXPECT_EQ(*v.var, SampleMoney(i)); }},
             var);
}

TEST_F(PdoxTables, EveryFieldOfEveryTableRoundTrips) {
  for (const TableCase& t : AllTables()) {
    SCOPED_TRACE(t.label);
    // Open receives the globals through the case's pointers, so each table's copy functions then
    // work on the table just made.
    ASSERT_NO_FATAL_FAILURE(Open(*t.layout, *t.table, *t.record));

    // The layout lists the fields in table order, typed to fit their variables.
    ASSERT_EQ(t.layout->fields.size(), t.fields.size());
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      EXPECT_STREQ(t.layout->fields[i].name, t.fields[i].name);
      EXPECT_EQ(t.layout->fields[i].type, ExpectedType(t.fields[i].var)) << t.fields[i].name;
    }

    // The field's index seeds its sample, which makes every field's value distinct within the
    // table.
    for (std::size_t i = 0; i < t.fields.size(); ++i) Fill(t.fields[i].var, static_cast<int>(i));
    EXPECT_EQ(t.put(*t.record), PXSUCCESS);
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      SCOPED_TRACE(t.fields[i].name);
      ExpectInBuffer(*t.table, *t.record, t.fields[i], static_cast<int>(i));
    }
    // Preset to -1 so a count the engine does not write cannot pass as 0.
    std::int32_t count = -1;
    ASSERT_EQ(PXTblNRecs(*t.table, &count), PXSUCCESS);
    EXPECT_EQ(count, 0) << "Put must leave the table alone";

    ASSERT_EQ(PXRecInsert(*t.table, *t.record), PXSUCCESS);
    // Variables are cleared and the buffer emptied before reading, so the values seen after Get
    // can only come from the stored record.
    for (const FieldVar& field : t.fields) Clear(field.var);
    ASSERT_EQ(PXRecBufEmpty(*t.record), PXSUCCESS);
    ASSERT_EQ(PXRecFirst(*t.table), PXSUCCESS);
    ASSERT_EQ(PXRecGet(*t.table, *t.record), PXSUCCESS);
    t.get(*t.record);
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      SCOPED_TRACE(t.fields[i].name);
      ExpectInVariable(t.fields[i].var, static_cast<int>(i));
    }
  }
}

// ---------------------------------------------------------------------------
// Particular fields.

TEST_F(PdoxTables, SortItemWithEveryFlagSetIsFoundByKeyAndReadsBack) {
  ASSERT_NO_FATAL_FAILURE(Open(SortabLayout, hSort, rSort));
  const char* payee = "Northwestern Mutual Trust";  // 25 characters, the field's width
  ASSERT_EQ(std::strlen(payee), 25u);
  // Three records share account and sort field; only 102 gets its flags set, so reading a
  // neighbour by mistake shows as zeros.
  for (int n : {101, 102, 103}) {
    const auto number = static_cast<std::int16_t>(n);
    sort_account = '0';
    SetText(sort_field, "Northwestern");
    sort_number = number;
    SetText(sort_payee, payee);
    SetText(sort_date, "03/05/92");
    sort_amount = 19.95;
    SetText(sort_memo, "premium");
    sort_category = 'I';
    const auto flag = static_cast<std::int16_t>(number == 102 ? 1 : 0);
    sort_tax = sort_cleared = sort_credit = sort_voided = flag;
    ASSERT_EQ(PutSortData(rSort), PXSUCCESS);
    ASSERT_EQ(PXRecInsert(hSort, rSort), PXSUCCESS);
  }

  // The remaining variables still hold record 103's account and sort field. Changing the number
  // makes the buffer carry the key of 102 for the three-field search.
  sort_number = 102;
  ASSERT_EQ(PutSortData(rSort), PXSUCCESS);
  ASSERT_EQ(PXSrchKey(hSort, rSort, 3, SEARCHFIRST), PXSUCCESS);
  // Clears what the found record must supply, so only GetSortData can bring back the flags and the
  // full 25-character payee.
  sort_tax = sort_cleared = sort_credit = sort_voided = 0;
  std::memset(sort_payee, 0, sizeof sort_payee);
  ASSERT_EQ(PXRecGet(hSort, rSort), PXSUCCESS);
  GetSortData(rSort);
  EXPECT_EQ(sort_number, 102);
  EXPECT_STREQ(sort_payee, payee);
  EXPECT_STREQ(sort_date, "03/05/92");
  EXPECT_EQ(sort_tax, 1);
  EXPECT_EQ(sort_cleared, 1);
  EXPECT_EQ(sort_credit, 1);
  EXPECT_EQ(sort_voided, 1);
}

TEST_F(PdoxTables, ZeroCharacterIsABlankOneCharacterField) {
  ASSERT_NO_FATAL_FAILURE(Open(ChecksLayout, hCheck, rCheck));

  // Reading: an empty buffer gives '\0' whatever the variables held.
  ASSERT_EQ(PXRecBufEmpty(rCheck), PXSUCCESS);
  // 'Z' differs from both '\0' and any stored letter, so Get must actively write '\0' for a blank
  // field.
  check_account = check_category = 'Z';
  GetCheckData(rCheck);
  EXPECT_EQ(check_account, '\0');
  EXPECT_EQ(check_category, '\0');

  // Writing: '\0' blanks a field that held a letter, in the buffer and the table.
  SetCheck('0', 100, "Grocer", "01/15/92");
  ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
  ASSERT_FALSE(IsBlank(hCheck, rCheck, "check_category"));
  check_category = '\0';
  ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
  EXPECT_TRUE(IsBlank(hCheck, rCheck, "check_category"));
  ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);

  // Set again so the later '\0' can only come from reading the stored blank.
  check_category = 'Z';
  ASSERT_EQ(PXRecBufEmpty(rCheck), PXSUCCESS);
  ASSERT_EQ(PXRecFirst(hCheck), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hCheck, rCheck), PXSUCCESS);
  EXPECT_TRUE(IsBlank(hCheck, rCheck, "check_category"));
  GetCheckData(rCheck);
  EXPECT_EQ(check_account, '0');
  EXPECT_EQ(check_category, '\0');
}

TEST_F(PdoxTables, ArchiveMarkSurvivesUpdateAndReopen) {
  ASSERT_NO_FATAL_FAILURE(Open(AccountLayout, hAccount, rAccount));
  account_default = '0';
  SetText(account_name, "Household");
  SetText(account_version, " 7.0");
  // Stored blank at first; the update then changes it to 'A'.
  account_archive = '\0';
  account_balance = 250.0;
  ASSERT_EQ(PutAccountData(rAccount), PXSUCCESS);
  ASSERT_EQ(PXRecInsert(hAccount, rAccount), PXSUCCESS);

  ASSERT_EQ(PXRecFirst(hAccount), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
  GetAccountData(rAccount);
  account_archive = 'A';
  ASSERT_EQ(PutAccountData(rAccount), PXSUCCESS);
  ASSERT_EQ(PXRecUpdate(hAccount, rAccount), PXSUCCESS);

  // Closing and reopening needs a fresh record buffer on the new handle, and the later search must
  // find the updated record on disk.
  ASSERT_EQ(PXTblClose(hAccount), PXSUCCESS);
  ASSERT_EQ(PXTblOpen("Account", &hAccount, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(hAccount, &rAccount), PXSUCCESS);
  account_archive = '\0';
  std::memset(account_name, 0, sizeof account_name);
  // The search uses only the first key field, so just account_default is put into the empty
  // buffer.
  ASSERT_EQ(PXFldHandle(hAccount, "account_default", &fHandle), PXSUCCESS);
  ASSERT_EQ(PXPutAlpha(rAccount, fHandle, "0"), PXSUCCESS);
  ASSERT_EQ(PXSrchKey(hAccount, rAccount, 1, SEARCHFIRST), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
  GetAccountData(rAccount);
  EXPECT_EQ(account_archive, 'A');
  EXPECT_STREQ(account_name, "Household");
  EXPECT_EQ(account_balance, 250.0);
}

// Field handles belong to the table a buffer was opened on: a table of the
// same fields in another order, opened beside the first or made anew under
// the first one's name, reads and writes each value in its own field.
TEST_F(PdoxTables, FieldsAreFoundInTheTableEachBufferBelongsTo) {
  // The shuffled layout lists check_number before check_account, then the rest in reverse. Each
  // field therefore has a different handle from the one it has in the working register.
  ASSERT_NO_FATAL_FAILURE(Open(ChecksLayout, hCheck, rCheck));
  // The key fields first, as a key needs, the rest in reverse.
  std::vector<const char*> names;
  std::vector<const char*> types;
  names.push_back("check_number");
  types.push_back("S");
  names.push_back("check_account");
  types.push_back("A1");
  // i runs from size-1 down to 2; indices 0 and 1 are the key fields already pushed.
  for (std::size_t i = ChecksLayout.fields.size(); i-- > 2;) {
    names.push_back(ChecksLayout.fields[i].name);
    types.push_back(ChecksLayout.fields[i].type);
  }
  const auto makeShuffled = [&](const char* name, TABLEHANDLE* table, RECORDHANDLE* record) {
    ASSERT_EQ(PXTblCreate(name, static_cast<int>(names.size()), names.data(), types.data()), PXSUCCESS);
    // Fields 1 and 2 of the shuffled table are check_number and check_account, so the key covers
    // the same pair as in Checks.
    const FIELDHANDLE key[] = {1, 2};
    ASSERT_EQ(PXKeyAdd(name, 2, key, 0), PXSUCCESS);
    ASSERT_EQ(PXTblOpen(name, table, 0, 1), PXSUCCESS);
    ASSERT_EQ(PXRecBufOpen(*table, record), PXSUCCESS);
  };
  // Put into one buffer, then Get it back through the other table's
  // buffer first, so a handle kept from the wrong table shows.
  const auto expectRoundTrip = [&](TABLEHANDLE table, RECORDHANDLE record, std::int16_t number, const char* payee,
                                   RECORDHANDLE other) {
    SetCheck('1', number, payee, "03/05/92");
    check_amount = number + 0.25;
    check_credit = 1;
    ASSERT_EQ(PutCheckData(record), PXSUCCESS);
    char text[32] = {};
    std::int16_t n = 0;
    double amount = 0;
    // Each table's own handles, looked up by name, check that Put wrote every value into its named
    // field.
    EXPECT_EQ(PXGetAlpha(record, Field(table, "check_payee"), sizeof text, text), PXSUCCESS);
    EXPECT_EQ(PXGetShort(record, Field(table, "check_number"), &n), PXSUCCESS);
    EXPECT_EQ(PXGetDoub(record, Field(table, "check_amount"), &amount), PXSUCCESS);
    EXPECT_STREQ(text, payee);
    EXPECT_EQ(n, number);
    EXPECT_EQ(amount, number + 0.25);
    // Loads the globals from the other table's buffer just before reading back, so the following
    // Get is the first after a use with the other table.
    GetCheckData(other);
    // Resets the globals so each expected value afterwards must come from the Get on record.
    SetCheck('\0', 0, "", "");
    check_amount = 0;
    GetCheckData(record);
    EXPECT_EQ(check_account, '1');
    EXPECT_EQ(check_number, number);
    EXPECT_STREQ(check_payee, payee);
    EXPECT_STREQ(check_date, "03/05/92");
    EXPECT_EQ(check_amount, number + 0.25);
    EXPECT_EQ(check_credit, 1);
  };

  // A second table named "B:Checks" stays open beside the working Checks table.
  TABLEHANDLE floppy = 0;
  RECORDHANDLE floppyRecord = 0;
  ASSERT_NO_FATAL_FAILURE(makeShuffled("B:Checks", &floppy, &floppyRecord));
  {
    SCOPED_TRACE("the working register");
    expectRoundTrip(hCheck, rCheck, 101, "Acme", floppyRecord);
  }
  {
    SCOPED_TRACE("a floppy register of another field order");
    expectRoundTrip(floppy, floppyRecord, 202, "Bolt", rCheck);
  }
  // The working Checks is deleted and made again in the shuffled order under the same name,
  // reusing hCheck and rCheck.
  ASSERT_EQ(PXTblClose(hCheck), PXSUCCESS);
  ASSERT_EQ(PXTblDelete("Checks"), PXSUCCESS);
  ASSERT_NO_FATAL_FAILURE(makeShuffled("Checks", &hCheck, &rCheck));
  {
    SCOPED_TRACE("the working register made anew in that order");
    expectRoundTrip(hCheck, rCheck, 303, "Cord", floppyRecord);
  }
  ASSERT_EQ(PXTblClose(floppy), PXSUCCESS);
}

TEST_F(PdoxTables, ThirteenCharacterPhoneReadsAsItsFirstTwelve) {
  ASSERT_NO_FATAL_FAILURE(Open(PayeesLayout, hPayee, rPayee));
  ASSERT_EQ(PXRecBufEmpty(rPayee), PXSUCCESS);
  // The phone field is 13 wide but its variable keeps 12 characters and a terminator. The
  // 10-character zipcode fits its variable whole.
  ASSERT_EQ(PXPutAlpha(rPayee, Field(hPayee, "payee_phone"), "(555)123-4567"), PXSUCCESS);
  ASSERT_EQ(PXPutAlpha(rPayee, Field(hPayee, "payee_zipcode"), "02134-0001"), PXSUCCESS);
  GetPayeeData(rPayee);
  EXPECT_STREQ(payee_phone, "(555)123-456");
  EXPECT_STREQ(payee_zipcode, "02134-0001");
}

// ---------------------------------------------------------------------------
// Dates.

TEST_F(PdoxTables, DateTextsStoreTheirDayAndReadBackInTwoDigitForm) {
  ASSERT_NO_FATAL_FAILURE(Open(ChecksLayout, hCheck, rCheck));
  struct Case {
    const char* text;
    int month, day, year;
    const char* readBack;
  };
  const Case cases[] = {
      {"12/31/99", 12, 31, 1999, "12/31/99"},
      {"1/2/93", 1, 2, 1993, "01/02/93"},
      {"3/5/92", 3, 5, 1992, "03/05/92"},
      {"03/05/92", 3, 5, 1992, "03/05/92"},
      {"1/1/0", 1, 1, 1900, "01/01/00"},
      {"02/29/92", 2, 29, 1992, "02/29/92"},   // a leap day
      {" 3/ 5/ 9", 3, 5, 1909, "03/05/09"},    // blanks before a number
      {"+3/+5/92", 3, 5, 1992, "03/05/92"},    // signs
      {"3/5/92xy", 3, 5, 1992, "03/05/92"},    // anything after the year
      {"0003/5/9", 3, 5, 1909, "03/05/09"},    // leading zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetCheck('0', 100, "Grocer", c.text);
    EXPECT_EQ(PutCheckData(rCheck), PXSUCCESS);
    EXPECT_EQ(StoredDate(hCheck, rCheck, "check_date"), Encode(c.month, c.day, c.year));
    // Filled with 'x' so the check fails unless Get writes the whole text and its terminator.
    std::memset(check_date, 'x', sizeof check_date);
    GetCheckData(rCheck);
    EXPECT_STREQ(check_date, c.readBack);
  }

  // And through the table, for the last day a two-digit year can name.
  SetCheck('0', 100, "Grocer", "12/31/99");
  ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
  ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  ASSERT_EQ(PXRecBufEmpty(rCheck), PXSUCCESS);
  ASSERT_EQ(PXRecFirst(hCheck), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hCheck, rCheck), PXSUCCESS);
  EXPECT_EQ(StoredDate(hCheck, rCheck, "check_date"), Encode(12, 31, 1999));
  GetCheckData(rCheck);
  EXPECT_STREQ(check_date, "12/31/99");
}

// Texts that name no day of 1900..1999 store a blank date, never a guess.
// Those that fit the variable also go through PutCheckData.
TEST_F(PdoxTables, InvalidDateTextsLeaveTheDateBlank) {
  ASSERT_NO_FATAL_FAILURE(Open(ChecksLayout, hCheck, rCheck));
  const char* const texts[] = {
      "02/30/92",                   // no such day
      "02/29/93",                   // not a leap year
      "04/31/92",
      "1/32/92",
      "13/1/92",                    // no such month
      "0/1/92",
      "1/0/92",
      "-1/1/92",
      "1/-1/92",
      "1/1/100",                    // past 1999
      "1/1/-1",                     // before 1900
      "",
      "abc",
      "12/31",                      // two numbers only
      "12/31/",
      "/12/31",
      "1 /2/92",                    // the slash must follow the number
      "1/2 /92",
      "12-31-92",
      "+/1/92",
      "99999999999999999999/1/92",  // too long for the variable
      "1/1/99999999999999999999",
      "1/1/4294967388",             // 92 if the number wrapped around
      "1/4294967297/92",            // 1 if it wrapped
  };
  for (const char* text : texts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    // Preset to 12345 so any write by a failing TextToDate would show.
    PXDATE date = 12345;
    EXPECT_EQ(TextToDate(text, &date), PXERR_INVDATE);
    EXPECT_EQ(date, 12345) << "the date must be left untouched";
    // check_date holds 8 characters and a terminator; longer texts are checked only through
    // TextToDate.
    if (std::strlen(text) >= sizeof check_date) continue;

    // A valid date first, so the blank seen afterwards is the failed Put clearing a date that was
    // there.
    SetCheck('0', 100, "Grocer", "01/01/90");
    ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
    ASSERT_FALSE(IsBlank(hCheck, rCheck, "check_date"));
    SetText(check_date, text);
    check_voided = 1;  // a field after the date is still written
    EXPECT_EQ(PutCheckData(rCheck), PXERR_INVDATE);
    EXPECT_TRUE(IsBlank(hCheck, rCheck, "check_date"));
    check_voided = 0;
    GetCheckData(rCheck);
    // A blanked date reads back as eight blanks, not an empty string.
    EXPECT_EQ(std::string(check_date), kBlankDate);
    EXPECT_EQ(check_voided, 1);
  }
}

// ---------------------------------------------------------------------------
// Amounts.

// An amount that is no number leaves the field blank rather than keeping the
// previous record's amount; a bad date at the same time is the one reported.
TEST_F(PdoxTables, AmountThatIsNoNumberLeavesTheAmountBlank) {
  ASSERT_NO_FATAL_FAILURE(Open(ChecksLayout, hCheck, rCheck));
  struct Case {
    const char* label;
    double amount;
    const char* date;
    PXCODE status;
  };
  // The last case has both a non-number amount and a bad date; the date error is the status
  // returned, and the amount is still blanked.
  const Case cases[] = {
      {"NaN", std::numeric_limits<double>::quiet_NaN(), "03/05/92", PXERR_INVNUMBER},
      {"+inf", std::numeric_limits<double>::infinity(), "03/05/92", PXERR_INVNUMBER},
      {"-inf", -std::numeric_limits<double>::infinity(), "03/05/92", PXERR_INVNUMBER},
      {"NaN and no date", std::numeric_limits<double>::quiet_NaN(), "02/30/92", PXERR_INVDATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetCheck('0', 100, "Grocer", "01/01/90");
    ASSERT_EQ(PutCheckData(rCheck), PXSUCCESS);
    ASSERT_FALSE(IsBlank(hCheck, rCheck, "check_amount"));

    SetText(check_date, c.date);
    check_amount = c.amount;
    check_voided = 1;  // a field after the amount is still written
    EXPECT_EQ(PutCheckData(rCheck), c.status);
    EXPECT_TRUE(IsBlank(hCheck, rCheck, "check_amount"));
    // 7 is neither the old 42.5 nor 0, so Get must write 0.0 for the blank amount.
    check_amount = 7;
    check_voided = 0;
    GetCheckData(rCheck);
    EXPECT_EQ(check_amount, 0.0) << "not the previous record's 42.50";
    EXPECT_EQ(check_voided, 1);
  }
  // The invalid-number code must have a message different from the one for -1.
  EXPECT_STRNE(PXErrMsg(PXERR_INVNUMBER), PXErrMsg(-1)) << "a text of its own";
}

TEST_F(PdoxTables, DateTextIsAlwaysEightCharacters) {
  struct Case {
    const char* label;
    PXDATE date;
    std::string text;
  };
  const Case cases[] = {
      {"blank", BLANKDATE, kBlankDate},
      {"first day", Encode(1, 1, 1900), "01/01/00"},
      {"last day", Encode(12, 31, 1999), "12/31/99"},
      {"5 March 1992", Encode(3, 5, 1992), "03/05/92"},
      {"before 1900", Encode(12, 31, 1899), kBlankDate},
      {"after 1999", Encode(1, 1, 2000), kBlankDate},
      {"far future", INT32_MAX, kBlankDate},
      {"far past", INT32_MIN + 1, kBlankDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Ten bytes filled with 'x': DateToText may write nine (eight characters and a terminator),
    // and text[9] checks that it stops there.
    char text[10];
    std::memset(text, 'x', sizeof text);
    DateToText(c.date, text);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(text[9], 'x') << "wrote past the 9-byte variable";
  }
}

// ---------------------------------------------------------------------------
// Table creation.

// The main window on a fake backend that keeps the boxes shown and runs a
// hook whenever something is drawn: table creation draws its progress
// between making a table and seeding it.
class MainOnFakeBackend : public uitest::FakeBackend {
 public:
  // Clears the model, installs this object as the backend, and creates and shows the main window
  // into the global hWnd. The destructor undoes this in reverse.
  MainOnFakeBackend() {
    ui::ResetModel();
    ui::SetBackend(this);
    ui::RegisterClass(ui::WNDCLASS{"Main", ui::DefWindowProc, ""});
    hWnd = ui::CreateWindow("Main", "Vantory", ui::WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0);
    ui::ShowWindow(hWnd, ui::SW_SHOWNORMAL);
  }
  ~MainOnFakeBackend() override {
    ui::SetBackend(nullptr);
    ui::ResetModel();
    hWnd = 0;
  }
  MainOnFakeBackend(const MainOnFakeBackend&) = delete;
  MainOnFakeBackend& operator=(const MainOnFakeBackend&) = delete;

  // Runs the hook after the base backend records the change, so the hook sees the drawing already
  // done.
  void surfaceChanged(ui::HWND window, const ui::RECT& rect) override {
    FakeBackend::surfaceChanged(window, rect);
    if (onDraw) onDraw();
  }
  // Returns the test's chosen time, which backup names are built from.
  std::tm localTime() override { return now; }

  std::function<void()> onDraw;
  // Starts from the base backend's time; the backup test changes only hour, minute and second.
  std::tm now = FakeBackend::localTime();
};

// A seed category that cannot be stored (another writer's record holds its
// key) undoes the seeds stored before it and is shown as an engine error.
TEST_F(PdoxTables, CategorySeedThatFailsLeavesNoSeedBehind) {
  MainOnFakeBackend backend;
  bool inserted = false;
  // Runs on every draw. The first draw comes before Category exists, so the open fails and the
  // hook waits; the draw after the table is made inserts one record once.
  backend.onDraw = [&inserted] {
    TABLEHANDLE table = 0;
    RECORDHANDLE record = 0;
    // The first line is drawn before the table is made, the second before
    // it is seeded.
    if (inserted || PXTblOpen("Category", &table, 0, 1) != PXSUCCESS) return;
    inserted = true;
    ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
    category_account = '0';
    // Category key '0' with 'J' collides with a seed, so seeding that record fails with a key
    // violation.
    category = 'J';  // the third seed
    SetText(category_name, "Joinery");
    ASSERT_EQ(PutCategoryData(record), PXSUCCESS);
    ASSERT_EQ(PXRecInsert(table, record), PXSUCCESS);
    PXTblClose(table);
  };

  InitializeCategory();

  ASSERT_TRUE(inserted);
  // Exactly one box: the caption and the engine's key-violation text joined by ": ".
  EXPECT_EQ(backend.boxes, std::vector<std::string>{std::string("Paradox Error: ") + PXErrMsg(PXERR_KEYVIOL)});
  std::int32_t count = -1;
  ASSERT_EQ(PXTblNRecs(hCategory, &count), PXSUCCESS) << "the table is open again";
  // Only the other writer's 'J' record remains, so the seeds stored before the failure were
  // removed.
  EXPECT_EQ(count, 1) << "the other writer's record alone";
  ASSERT_EQ(PXRecFirst(hCategory), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hCategory, rCategory), PXSUCCESS);
  GetCategoryData(rCategory);
  EXPECT_EQ(category, 'J');
  EXPECT_STREQ(category_name, "Joinery");
}

// Backups made within one second, as many as there are, each get a name of
// their own; the first the plain one with the time of day.
TEST_F(PdoxTables, EveryBackupOfOneSecondGetsANameOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(Open(AccountLayout, hAccount, rAccount));
  MainOnFakeBackend backend;
  // The date part of the names comes from the fake backend's own time; only the time of day is set
  // here.
  backend.now.tm_hour = 13;
  backend.now.tm_min = 4;
  backend.now.tm_sec = 5;
  constexpr int kBackups = 120;
  std::set<std::string> expected;
  for (int n = 1; n <= kBackups; ++n) {
    ASSERT_TRUE(BackupDatabase()) << "backup " << n;
    // The first backup's name has no suffix and the n-th adds "-n", so backup 2 ends
    // "-130405-2.db". All 120 happen within the same second.
    expected.insert("vantory-backup-1992-12-01-130405" + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".db");
  }
  std::set<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a prefix test, so only files starting "vantory-backup-" are
    // collected.
    if (name.rfind("vantory-backup-", 0) == 0) made.insert(name);
  }
  EXPECT_EQ(made, expected);
  EXPECT_TRUE(backend.boxes.empty());
}

// ---------------------------------------------------------------------------

TEST(PdoxParadoxError, ShowsTheEngineTextInAStopBox) {
  ui::ClearRecordedMessageBoxes();
  // Set to a different code beforehand, so the test shows that the box uses the code passed in,
  // not pxError, and leaves pxError unchanged.
  pxError = PXERR_KEYVIOL;
  ParadoxError(PXERR_RECNOTFOUND);
  const auto& boxes = ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_EQ(boxes[0].text, PXErrMsg(PXERR_RECNOTFOUND));
  EXPECT_EQ(boxes[0].caption, "Paradox Error");
  EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_ICONSTOP);
  EXPECT_EQ(pxError, PXERR_KEYVIOL) << "the box changes no state";
  ui::ClearRecordedMessageBoxes();
}

}  // namespace
