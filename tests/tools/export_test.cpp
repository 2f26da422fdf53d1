// vantory-export, run as a program on registers written through the
// program's record access: the CSV byte for byte, the journal as hledger
// reads it (totals per account, payee and category against the stored
// items), a folder left as it was, and the refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"
#include "tools/vantory-export/formats.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// A text as a shell word.
std::string quoted(const std::string& text) {
  // Wraps text in single quotes for the shell and writes each quote inside as '\'' (close, escaped
  // quote, reopen), so it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line with its output and errors caught in files of dir.
Outcome shell(const std::string& command, const fs::path& dir) {
  // std::system returns only a status, so output and errors go to files in dir that are read and
  // then removed. A run that did not exit normally, such as one ended by a signal, gets status -1.
  const fs::path out = dir / "run.out";
  const fs::path err = dir / "run.err";
  const int raw = std::system((command + " >" + quoted(out) + " 2>" + quoted(err)).c_str());
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The program path comes from VANTORY_EXPORT. When args name no folder, the export reads the
// working directory, which TempDir made the register's folder. scratch only receives the run
// files.
Outcome exportRegister(const std::string& args, const fs::path& scratch) {
  return shell(quoted(VANTORY_EXPORT) + " " + args, scratch);
}

// Records of an RFC 4180 text; fields keep their line breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  // A state machine. Inside quotes, a doubled quote gives one quote and line breaks are kept.
  // Outside, a comma ends a field and LF, CR or CRLF ends a record. "a""b",c followed by CRLF
  // gives one record with the fields a"b and c. A last record without a break is kept, and a
  // trailing break adds no empty record.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      inQuotes = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// Rounds rather than truncates: "0.29" times 100 is 28.999999999999996 as a double, and llround
// makes it 29. stod throws on text that is not a number.
std::int64_t centsOf(const std::string& amount) { return std::llround(std::stod(amount) * 100); }

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? readFile(entry.path()) : "<dir>";
  }
  return files;
}

struct SplitRow {
  char category;
  std::int64_t cents;
};

// Tests fill this by position: in {..., 'W', false, true, false, true} the four flags are credit,
// cleared, voided and tax. Amounts are whole cents, so sums compare exactly.
struct ItemRow {
  char account;
  std::int16_t number;
  std::string payee;
  std::string date;  // as typed: MM/DD/YY
  std::int64_t cents;
  std::string memo;
  char category;  // '\1' with splits
  bool credit = false;
  bool cleared = false;
  bool voided = false;
  bool tax = false;
  std::vector<SplitRow> splits = {};
};

// A register made with the program's own table creation and record access,
// in a folder of its own; the engine is closed again before the export runs.
class Export : public ::testing::Test {
 protected:
  // One unit holds every record a test adds; closeRegister commits it.
  void SetUp() override {
    ui::ResetModel();
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    ASSERT_EQ(PXUnitBegin(), PXSUCCESS);
  }
  void TearDown() override {
    closeRegister();
    ui::ResetModel();
  }

  // Commits and closes only once, so the call in TearDown does nothing after a test has closed the
  // register. Tests call it before the export, so the records are in the file.
  void closeRegister() {
    if (open_) {
      PXUnitCommit();
      PXExit();
    }
    open_ = false;
  }

  // One Account record with a zero balance and the counters 6000, 100 and 4000.
  static void addAccount(char id, const char* name) {
    account_default = id;
    std::snprintf(account_name, sizeof account_name, "%s", name);
    account_number[0] = account_bank[0] = account_archive = '\0';
    std::snprintf(account_version, sizeof account_version, " 7.0");
    account_balance = 0;
    account_next_record = 6000;
    account_last_check = 100;
    account_last_OLB = 4000;
    account_triggers = account_category_opt = 0;
    PutAccountData(rAccount);
    ASSERT_EQ(PXRecInsert(hAccount, rAccount), PXSUCCESS);
  }

  static void addCategory(char account, char letter, const char* name) {
    category_account = account;
    category = letter;
    std::snprintf(category_name, sizeof category_name, "%s", name);
    PutCategoryData(rCategory);
    ASSERT_EQ(PXRecInsert(hCategory, rCategory), PXSUCCESS);
  }

  // Writes the item, then one Splits record per share under the same account and number. 2550
  // cents become 25.5. Splits are written whatever the category says, so shares that do not add up
  // can be stored.
  static void addItem(const ItemRow& item) {
    check_account = item.account;
    check_number = item.number;
    std::snprintf(check_payee, sizeof check_payee, "%s", item.payee.c_str());
    std::snprintf(check_date, sizeof check_date, "%s", item.date.c_str());
    check_amount = static_cast<double>(item.cents) / 100;
    std::snprintf(check_memo, sizeof check_memo, "%s", item.memo.c_str());
    check_category = item.category;
    check_credit = item.credit;
    check_cleared = item.cleared;
    check_voided = item.voided;
    check_tax = item.tax;
    PutCheckData(rCheck);  // a blank date is refused here but the rest is written
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
    for (const SplitRow& split : item.splits) {
      split_account = item.account;
      split_number = item.number;
      split_category = split.category;
      split_amount = static_cast<double>(split.cents) / 100;
      PutSplitData(rSplit);
      ASSERT_EQ(PXRecInsert(hSplit, rSplit), PXSUCCESS);
    }
  }

  TempDir dir_;
  bool open_ = true;
};

// --- CSV -------------------------------------------------------------------

TEST_F(Export, CsvHasARowPerItemAndPerSplitQuotedAsRfc4180) {
  addItem({'0', 101, "Smith, Jones & Co", "12/01/92", 2550, "said \"hi\", twice", 'W', false, true, false, true});
  addItem({'0', 6000, ".Deposit-ATM", "12/02/92", 10000, "line one\nline two", 'D', true});
  addItem({'0', 6001, "Grocer", "12/03/92", 3000, "", '\1', false, false, true, false, {{'A', 1000}, {'S', 2000}}});
  addItem({'0', 6002, "Misc", "", 5, "", '\0'});  // no date, no category
  closeRegister();

  const Outcome run = exportRegister("--format csv", dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Expected: a debit's sign (2550 gives -25.50); SPLIT followed by one split row per share
  // carrying the item's date, payee and flags; empty fields for a blank date or category; quotes
  // around fields with commas, quotes or breaks; a bare newline kept inside a field while records
  // end in CRLF.
  EXPECT_EQ(run.out,
            "account,number,kind,date,payee,memo,category,amount,cleared,voided,tax\r\n"
            "0,101,item,1992-12-01,\"Smith, Jones & Co\",\"said \"\"hi\"\", twice\",W,-25.50,1,0,1\r\n"
            "0,6000,item,1992-12-02,.Deposit-ATM,\"line one\nline two\",D,100.00,0,0,0\r\n"
            "0,6001,item,1992-12-03,Grocer,,SPLIT,-30.00,0,1,0\r\n"
            "0,6001,split,1992-12-03,Grocer,,A,-10.00,0,1,0\r\n"
            "0,6001,split,1992-12-03,Grocer,,S,-20.00,0,1,0\r\n"
            "0,6002,item,,Misc,,,-0.05,0,0,0\r\n");
  EXPECT_EQ(run.err, "");
}

// --- journal ---------------------------------------------------------------

TEST_F(Export, JournalWritesOneTransactionPerItem) {
  addCategory('0', 'G', "Food: Groceries");
  addItem({'0', 101, "Smith; Jones | Co", "12/01/92", 2550, "said \"hi\"\nagain", 'W', false, true, false, true});
  addItem({'0', 6000, ".Deposit-ATM", "12/02/92", 10000, "", 'D', true});
  addItem({'0', 6001, "Grocer", "12/03/92", 3000, "", '\1', false, false, true, false, {{'G', 1000}, {'S', 2000}}});
  addItem({'0', 6002, "Grocer", "12/04/92", 3000, "", '\1', false, false, false, false, {{'G', 1000}}});
  closeRegister();

  const Outcome run = exportRegister("--format journal " + quoted(dir_.path()), dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Expected: ';' and '|' in a payee become ',' and '/', and a memo's break becomes a space. ':'
  // in a category becomes '-'. A cleared item gets '*' and a tax item a tax: tag. A voided item
  // posts zeros, with its amount in a comment. Splits covering 10.00 of 30.00 leave 20.00 under
  // unsplit.
  EXPECT_EQ(run.out,
            "account assets:checking:Checking Account\n"
            "\n"
            "1992-12-01 * (101) Smith, Jones / Co  ; said \"hi\" again\n"
            "    ; tax:\n"
            "    assets:checking:Checking Account  -25.50\n"
            "    expenses:Withdrawals              25.50\n"
            "\n"
            "1992-12-02 (6000) .Deposit-ATM\n"
            "    assets:checking:Checking Account  100.00\n"
            "    income:Deposit                    -100.00\n"
            "\n"
            "1992-12-03 (6001) Grocer\n"
            "    ; voided: -30.00\n"
            "    assets:checking:Checking Account  0\n"
            "    expenses:Food- Groceries          0\n"
            "    expenses:Service Chgs             0\n"
            "\n"
            "1992-12-04 (6002) Grocer\n"
            "    assets:checking:Checking Account  -30.00\n"
            "    expenses:Food- Groceries          10.00\n"
            "    expenses:unsplit                  20.00\n"
            "\n");
}

// A register of several accounts with texts that the journal's syntax
// would otherwise misread; hledger's totals must be the stored items'.
class ExportGenerated : public Export {
 protected:
  // stored is what goes into the register; read is what hledger reports once the export has fitted
  // it to the journal.
  struct PayeeText {
    std::string stored;
    std::string read;  // as hledger reads it back
  };

  void generate() {
    // Expected as Joint- Savings: the colon becomes '-', the double space one space and the
    // trailing space is dropped. Two spaces would end an account name in a posting.
    addAccount('1', "Joint:  Savings ");
    // Accounts with the same name must stay apart, so the expected names gain (0) and (2).
    addAccount('2', "Checking Account");  // the name of account 0 too
    addCategory('1', 'G', "Groceries");
    addCategory('1', 'W', "Cash");
    const std::vector<PayeeText> payees = {
        {"Acme", "Acme"},
        {"Smith, Jones & Co", "Smith, Jones & Co"},
        {"Say \"hi\"", "Say \"hi\""},
        {".Withdrawal-ATM", ".Withdrawal-ATM"},
        {"A;B|C", "A,B/C"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"Caf\xc3", "Caf\xef\xbf\xbd"},  // a name cut inside a character
    };
    // Only account 1 gets category records. Account 0's letters map to known names such as DB
    // Adjustment, and account 2's W and X appear as bare letters.
    const std::map<char, std::string> letters = {{'0', "ADJSW"}, {'1', "GW"}, {'2', "WX"}};
    // A fixed congruential sequence, so every run builds the same register; next(n) lies in 0 to
    // n-1.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    std::map<char, std::int16_t> numbers = {{'0', 6000}, {'1', 6000}, {'2', 6000}};
    for (int i = 0; i < 90; ++i) {
      // "0012" draws account 0 twice as often as each of the others.
      const char account = "0012"[next(4)];
      const std::string& cats = letters.at(account);
      const PayeeText& payee = payees[next(static_cast<std::uint32_t>(payees.size()))];
      char date[9];
      std::snprintf(date, sizeof date, "%02u/%02u/92", next(12) + 1, next(28) + 1);
      // Braced initialisers run left to right, so the draws keep a fixed order. The amount is 0.01
      // to 1500.00, and every seventh item gets a memo with a comma, quotes and a break. Then
      // credit is one in three, cleared one in two, voided one in ten and tax one in eight. Days 1
      // to 28 fit every month.
      ItemRow item{account, numbers[account]++, payee.stored, date, 1 + next(150000),
                    i % 7 == 0 ? "memo, with \"quotes\"\nand a break" : "memo", cats[next(static_cast<std::uint32_t>(cats.size()))],
                    next(3) == 0, next(2) == 0, next(10) == 0, next(8) == 0};
      // One item in five loses its category; becoming a split item below can override that.
      if (next(5) == 0) item.category = '\0';
      if (next(5) == 0) {
        item.category = '\1';
        // Each letter but the last takes a third of what is left and the last takes the rest, zero
        // shares skipped: 100 cents over ADJSW gives 33, 22, 15, 10 and 20.
        std::int64_t left = item.cents;
        for (char letter : cats) {
          const std::int64_t share = letter == cats.back() ? left : left / 3;
          if (share > 0) item.splits.push_back({letter, share});
          left -= share;
        }
        // Dropping the last share leaves a remainder for unsplit; 1 cent over GW has only W's
        // share, so none remains.
        if (next(4) == 0) item.splits.pop_back();  // splits that do not add up
      }
      addItem(item);
      items_.push_back(item);
      readPayee_[payee.stored] = payee.read;
    }
    closeRegister();
  }

  // What hledger should report, from the items as stored: per account,
  // per payee (the asset side), per category; zero totals left out.
  void expected(std::map<std::string, std::int64_t>* accounts, std::map<std::string, std::int64_t>* payees,
                std::map<std::string, std::int64_t>* categories) const {
    const std::map<char, std::string> accountNames = {{'0', "assets:checking:Checking Account (0)"},
                                                      {'1', "assets:checking:Joint- Savings"},
                                                      {'2', "assets:checking:Checking Account (2)"}};
    const std::map<std::pair<char, char>, std::string> categoryNames = {
        {{'0', 'A'}, "DB Adjustment"}, {{'0', 'D'}, "Deposit"}, {{'0', 'J'}, "CR Adjustment"},
        {{'0', 'S'}, "Service Chgs"},  {{'0', 'W'}, "Withdrawals"}, {{'1', 'G'}, "Groceries"},
        {{'1', 'W'}, "Cash"},          {{'2', 'W'}, "W"},           {{'2', 'X'}, "X"}};
    for (const ItemRow& item : items_) {
      // Voided items are left out because the journal posts them as zeros. The asset side gets the
      // signed amount and the category side its negation.
      if (item.voided) continue;
      const std::int64_t sign = item.credit ? 1 : -1;
      (*accounts)[accountNames.at(item.account)] += sign * item.cents;
      (*payees)[readPayee_.at(item.payee)] += sign * item.cents;
      const std::string side = item.credit ? "income:" : "expenses:";
      auto name = [&](char letter) { return letter == '\0' ? "uncategorized" : categoryNames.at({item.account, letter}); };
      if (item.category != '\1') {
        (*categories)[side + name(item.category)] -= sign * item.cents;
        continue;
      }
      std::int64_t spread = 0;
      for (const SplitRow& split : item.splits) {
        (*categories)[side + name(split.category)] -= sign * split.cents;
        spread += split.cents;
      }
      (*categories)[side + "unsplit"] -= sign * (item.cents - spread);
    }
    // Zero totals are dropped because balances() skips rows that hledger reports as 0.
    for (auto* totals : {accounts, payees, categories}) {
      std::erase_if(*totals, [](const auto& entry) { return entry.second == 0; });
    }
  }

  // hledger's report on the journal, as CSV records without the header.
  std::vector<std::vector<std::string>> hledger(const std::string& args) const {
    // The first CSV record is the header and is removed; a failed run fails the test but its rows
    // are still returned.
    const Outcome run = shell("LC_ALL=C.UTF-8 hledger -f " + quoted(journal_) + " " + args + " -O csv", dir_.path());
    EXPECT_EQ(run.status, 0) << "hledger " << args << ":\n" << run.err;
    auto rows = parseCsv(run.out);
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
  }

  std::map<std::string, std::int64_t> balances(const std::string& query) const {
    std::map<std::string, std::int64_t> totals;
    for (const auto& row : hledger("balance --flat --no-total " + query)) {
      // Only two-field rows of account and amount count, and zero amounts are left out as in
      // expected().
      if (row.size() == 2 && centsOf(row[1]) != 0) totals[row[0]] = centsOf(row[1]);
    }
    return totals;
  }

  std::vector<ItemRow> items_;
  std::map<std::string, std::string> readPayee_;
  fs::path journal_;
};

TEST_F(ExportGenerated, HledgerTotalsAreTheStoredItemsTotals) {
  generate();
  const Outcome run = exportRegister("--format journal", dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Creating a TempDir moves the working directory into it, so the export that reads the working
  // directory ran first. The journal is kept out of the register's folder.
  const TempDir elsewhere;
  journal_ = elsewhere / "register.journal";
  writeFile(journal_, run.out);
  ASSERT_EQ(shell("command -v hledger", dir_.path()).status, 0) << "hledger is missing: scripts/install-deps.sh installs it";

  std::map<std::string, std::int64_t> accounts, payees, categories;
  expected(&accounts, &payees, &categories);
  EXPECT_EQ(balances("assets"), accounts);
  EXPECT_EQ(balances("expenses income"), categories);

  // One asset posting per item, voided ones too, under its number.
  std::map<std::string, std::int64_t> byPayee;
  std::multiset<std::string> codes;
  // hledger's register CSV holds txnidx, date, code, description, account, amount and total.
  // Voided items still post 0, so every item gives one row. Account plus code must be unique,
  // since numbers start at 6000 in each account.
  for (const auto& row : hledger("register assets")) {
    ASSERT_EQ(row.size(), 7u);
    byPayee[row[3]] += centsOf(row[5]);
    codes.insert(row[4] + " " + row[2]);
  }
  std::erase_if(byPayee, [](const auto& entry) { return entry.second == 0; });
  EXPECT_EQ(byPayee, payees);
  EXPECT_EQ(codes.size(), items_.size());
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), items_.size()) << "an item's number twice";

  // Cleared items carry the mark: hledger's cleared total is theirs.
  std::int64_t cleared = 0;
  for (const ItemRow& item : items_) {
    if (item.cleared && !item.voided) cleared += item.credit ? item.cents : -item.cents;
  }
  std::int64_t reported = 0;
  for (const auto& [account, cents] : balances("assets --cleared")) reported += cents;
  EXPECT_EQ(reported, cleared);
}

TEST_F(ExportGenerated, CsvItemRowsAddUpToTheRegister) {
  generate();
  const Outcome run = exportRegister("--format csv", dir_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = parseCsv(run.out);
  size_t splits = 0;
  for (const ItemRow& item : items_) splits += item.splits.size();
  // One header, one record per item and one per split; memos with breaks must still parse as
  // single records.
  ASSERT_EQ(rows.size(), 1 + items_.size() + splits);

  std::map<char, std::int64_t> stored, exported;
  for (const ItemRow& item : items_) {
    if (!item.voided) stored[item.account] += item.credit ? item.cents : -item.cents;
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 11u) << "row " << i;
    // Only item rows not marked voided are summed, since split rows repeat parts of their item's
    // amount. The first character of field 0 is the account.
    if (rows[i][2] == "item" && rows[i][9] == "0") exported[rows[i][0][0]] += centsOf(rows[i][7]);
  }
  EXPECT_EQ(exported, stored);
}

// --- the folder ------------------------------------------------------------

TEST_F(Export, ChangesNothingInTheFolder) {
  addItem({'0', 101, "Acme", "12/01/92", 2550, "", 'W'});
  closeRegister();
  const auto before = snapshot(dir_.path());
  // Its constructor moves the working directory into scratch, where the run files also go, so only
  // the export could change the register's folder.
  const TempDir scratch;
  for (const char* format : {"csv", "journal"}) {
    EXPECT_EQ(exportRegister(std::string("--format ") + format + " " + quoted(dir_.path()), scratch.path()).status, 0);
    EXPECT_EQ(snapshot(dir_.path()), before) << format;
  }
}

TEST(ExportRefusals, NoRegisterAndWrongArguments) {
  const TempDir dir;
  const TempDir foreign;
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "emptyfile");
  writeFile(dir / "emptyfile/vantory.db", "");
  fs::create_directory(dir / "tableless");
  {
    // The engine's own file, with none of the register's tables in it.
    const fs::path back = fs::current_path();
    fs::current_path(dir / "tableless");
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    PXExit();
    fs::current_path(back);
  }
  writeFile(foreign / "vantory.db", "not a database, just text that is long enough to be looked at........");

  struct Case {
    std::string args;
    int status;
    std::string error;  // a part of what is said
  };
  // Register problems end with 1 and argument errors with 2; each must write nothing to the output
  // and leave dir as it was.
  const Case cases[] = {
      {"--format csv " + quoted(dir / "missing"), 1, "no such folder"},
      {"--format csv " + quoted(dir / "empty"), 1, "no register here (no vantory.db)"},
      {"--format journal " + quoted(dir / "emptyfile"), 1, "no register here (no vantory.db)"},
      {"--format journal " + quoted(dir / "tableless"), 1, "no register here (vantory.db has no table Account)"},
      {"--format csv " + quoted(foreign.path()), 1, "cannot read vantory.db: "},
      {quoted(dir / "empty"), 2, "--format is missing"},
      {"--format xml", 2, "the format is csv or journal"},
      {"--format csv a b", 2, "unexpected argument \"b\""},
  };
  for (const Case& c : cases) {
    const auto before = snapshot(dir.path());
    // The run files go to foreign, which was made last and so is also the working directory for
    // argument lists that name no folder.
    const Outcome run = exportRegister(c.args, foreign.path());
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_EQ(snapshot(dir.path()), before) << c.args << ": the folder was changed";
  }
}

TEST_F(Export, AnOutputThatCannotBeWrittenIsAFailure) {
  closeRegister();
  // On Linux every write to /dev/full fails for lack of space, so the export must notice its
  // failed output and end with 1.
  const int raw = std::system((quoted(VANTORY_EXPORT) + " --format csv " + quoted(dir_.path()) + " >/dev/full 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
}

// --- texts -----------------------------------------------------------------

TEST(ValidUtf8, KeepsCharactersAndReplacesEachStrayByte) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // r is the three-byte replacement character. Each case expects one r per invalid byte: a
  // character cut after two bytes and followed by x gives r, r, x.
  const std::string r = "\xef\xbf\xbd";
  const Case cases[] = {
      {"ascii", "Acme, Inc.", "Acme, Inc."},
      {"two to four bytes", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xb0", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xb0"},
      {"cut at the end", "Caf\xc3", "Caf" + r},
      {"cut in the middle", "\xe2\x82" "x", r + r + "x"},
      {"lone continuation", "a\x80" "b", "a" + r + "b"},
      {"latin-1", "Caf\xe9", "Caf" + r},
      {"overlong", "\xc0\xaf\xe0\x80\xaf", r + r + r + r + r},
      {"surrogate", "\xed\xa0\x80", r + r + r},
      {"past U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(vexport::ValidUtf8(c.in), c.out) << c.name;
}

}  // namespace
