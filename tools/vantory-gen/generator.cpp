// Writing a plan into a working folder. The tables are opened into the
// store's own handles, and those missing are made by the store's Initialize
// operations, so a new folder gets the default account and categories the
// program itself would make. Those operations draw their progress on the
// main window and report failures in message boxes; with no window and no
// backend the drawing goes nowhere and the boxes are only recorded, which is
// how their failures are read here. Everything of the register itself is
// written in one unit of work: the folder holds the whole register or none
// of it.
#include "tools/vantory-gen/generator.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/ui/messagebox.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "app/store/pxengine.h"
#include "tools/vantory-gen/plan.h"

namespace vgen {

const char* const kUsage =
    "usage: vantory-gen [--account C] [--items N] [--seed S] [--force] FOLDER\n"
    "  Writes a register of N items (1 to 32000, default 1000) for account C\n"
    "  (default 0) into the working folder FOLDER, made when missing. The same\n"
    "  seed (default 1) gives the same register. A folder whose account already\n"
    "  has items, splits or payees is refused unless --force, which replaces them.\n";

namespace {

namespace fs = std::filesystem;

bool parseNumber(const std::string& text, std::uint64_t* value) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, *value);
  return !text.empty() && ec == std::errc() && at == end;
}

std::string engineText(const std::string& what, PXCODE rc) { return what + ": " + PXErrMsg(rc); }

double money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

void copyText(char* dest, size_t size, const std::string& text) { std::snprintf(dest, size, "%s", text.c_str()); }

// The folder is current while the engine runs on it; the previous one comes
// back at the end, whatever happened.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) {
    previous_ = fs::current_path(error_);
    if (!error_) fs::create_directories(folder, error_);
    if (!error_) fs::current_path(folder, error_);
    entered_ = !error_;
  }
  ~InFolder() {
    std::error_code ignored;
    if (entered_) fs::current_path(previous_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

  bool entered() const { return entered_; }
  std::string reason() const { return error_.message(); }

 private:
  fs::path previous_;
  std::error_code error_;
  bool entered_ = false;
};

struct TableSlot {
  const char* name;
  TABLEHANDLE* table;
  RECORDHANDLE* record;
  void (*create)();
};

void createChecks() { InitializeMaster("Checks"); }

// In the program's order of creation: the payees are rebuilt from the
// register, so Checks comes before Payees.
const TableSlot kTables[] = {
    {"Account", &hAccount, &rAccount, InitializeAccount},   {"Checks", &hCheck, &rCheck, createChecks},
    {"Splits", &hSplit, &rSplit, InitializeSplits},         {"Category", &hCategory, &rCategory, InitializeCategory},
    {"Payees", &hPayee, &rPayee, InitializePayee},
};

void closeTables() {
  for (const TableSlot& t : kTables) {
    if (*t.record != 0) PXRecBufClose(*t.record);
    if (*t.table != 0) PXTblClose(*t.table);
    *t.record = 0;
    *t.table = 0;
  }
}

// "" when every table is open in the store's handles, else the reason.
std::string openTables() {
  ui::ClearRecordedMessageBoxes();
  for (const TableSlot& t : kTables) {
    PXCODE rc = PXTblOpen(t.name, t.table, 0, 1);
    if (rc == PXERR_TABLENOTFOUND) {
      t.create();
      if (!ui::RecordedMessageBoxes().empty()) {
        return std::string("the table ") + t.name + " could not be made: " + ui::RecordedMessageBoxes().front().text;
      }
      if (*t.table == 0 || *t.record == 0) return engineText(std::string("the new table ") + t.name, pxError);
      continue;
    }
    if (rc == PXSUCCESS) rc = PXRecBufOpen(*t.table, t.record);
    if (rc != PXSUCCESS) return engineText(std::string("the table ") + t.name, rc);
  }
  return "";
}

// Every table's first field is the account and the first field of its key.
constexpr FIELDHANDLE kAccountField = 1;

bool sameAccount(RECORDHANDLE record, char account) {
  char text[2] = {};
  PXGetAlpha(record, kAccountField, sizeof text, text);
  return text[0] == account;
}

PXCODE findFirstOf(TABLEHANDLE table, RECORDHANDLE record, char account) {
  const char text[2] = {account, '\0'};
  PXPutAlpha(record, kAccountField, text);
  return PXSrchKey(table, record, 1, SEARCHFIRST);
}

// How many records of the account the table holds.
PXCODE countOf(TABLEHANDLE table, RECORDHANDLE record, char account, int* count) {
  *count = 0;
  PXCODE rc = findFirstOf(table, record, account);
  for (; rc == PXSUCCESS; rc = PXRecNext(table)) {
    if ((rc = PXRecGet(table, record)) != PXSUCCESS) return rc;
    if (!sameAccount(record, account)) break;
    ++*count;
  }
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE || rc == PXSUCCESS ? PXSUCCESS : rc;
}

PXCODE removeAllOf(TABLEHANDLE table, RECORDHANDLE record, char account) {
  PXCODE rc = findFirstOf(table, record, account);
  while (rc == PXSUCCESS) {
    // A delete makes the next record current, or none after the last.
    if (PXRecGet(table, record) != PXSUCCESS || !sameAccount(record, account)) return PXSUCCESS;
    rc = PXRecDelete(table);
  }
  return rc == PXERR_RECNOTFOUND ? PXSUCCESS : rc;
}

// "" when the account holds nothing of a register yet, else what it holds.
std::string existingRecords(char account, PXCODE* rc) {
  struct Held {
    TABLEHANDLE table;
    RECORDHANDLE record;
    const char* what;
  };
  const Held held[] = {{hCheck, rCheck, "items"}, {hSplit, rSplit, "splits"}, {hPayee, rPayee, "payees"}};
  std::string text;
  for (const Held& h : held) {
    int count = 0;
    if ((*rc = countOf(h.table, h.record, account, &count)) != PXSUCCESS) return "";
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + h.what;
  }
  return text;
}

PXCODE insert(TABLEHANDLE table, RECORDHANDLE record, PXCODE put) {
  return put != PXSUCCESS ? put : PXRecInsert(table, record);
}

PXCODE writeCategories(const Plan& plan) {
  for (const Category& c : plan.categories) {
    category_account = plan.account;
    category = c.letter;
    copyText(category_name, sizeof category_name, c.name);
    PutCategoryData(rCategory);
    // A category the account has already keeps its name.
    const PXCODE found = PXSrchKey(hCategory, rCategory, 2, SEARCHFIRST);
    if (found == PXSUCCESS) continue;
    if (found != PXERR_RECNOTFOUND) return found;
    const PXCODE rc = insert(hCategory, rCategory, PutCategoryData(rCategory));
    if (rc != PXSUCCESS) return rc;
  }
  return PXSUCCESS;
}

PXCODE writeItem(char account, const Item& item) {
  for (const Share& share : item.splits) {
    split_account = account;
    split_number = item.number;
    split_category = share.category;
    split_amount = money(share.cents);
    if (PXCODE rc = insert(hSplit, rSplit, PutSplitData(rSplit)); rc != PXSUCCESS) return rc;
  }
  check_account = account;
  check_number = item.number;
  copyText(check_payee, sizeof check_payee, item.payee);
  copyText(check_date, sizeof check_date, DateText(item));
  check_amount = money(item.cents);
  copyText(check_memo, sizeof check_memo, item.memo);
  check_category = item.category;
  check_tax = item.tax ? 1 : 0;
  check_cleared = item.cleared ? 1 : 0;
  check_credit = item.credit ? 1 : 0;
  check_voided = item.voided ? 1 : 0;
  return insert(hCheck, rCheck, PutCheckData(rCheck));
}

PXCODE writePayees(const Plan& plan) {
  for (const Payee& p : plan.payees) {
    payee_account = plan.account;
    copyText(payee_name, sizeof payee_name, p.name);
    copyText(payee_description, sizeof payee_description, p.description);
    copyText(payee_address, sizeof payee_address, p.address);
    copyText(payee_city, sizeof payee_city, p.city);
    copyText(payee_state, sizeof payee_state, p.state);
    copyText(payee_zipcode, sizeof payee_zipcode, p.zipcode);
    copyText(payee_phone, sizeof payee_phone, p.phone);
    payee_balance = money(p.paidCents);
    if (PXCODE rc = insert(hPayee, rPayee, PutPayeeData(rPayee)); rc != PXSUCCESS) return rc;
  }
  return PXSUCCESS;
}

// The account's balance and counters; an account not there yet is made
// with the values a new account gets. A register written afresh has not
// been archived, so an archive mark goes.
PXCODE writeAccount(const Plan& plan) {
  PXCODE rc = findFirstOf(hAccount, rAccount, plan.account);
  const bool exists = rc == PXSUCCESS;
  if (exists) {
    if ((rc = PXRecGet(hAccount, rAccount)) != PXSUCCESS) return rc;
    GetAccountData(rAccount);
  } else if (rc == PXERR_RECNOTFOUND) {
    account_default = plan.account;
    copyText(account_name, sizeof account_name,
             plan.account == '0' ? std::string("Checking Account") : std::string("Checking Account ") + plan.account);
    copyText(account_number, sizeof account_number, std::string("0042-1187-") + plan.account);
    copyText(account_bank, sizeof account_bank, "Millbrook Savings");
    copyText(account_version, sizeof account_version, " 7.0");
    account_triggers = 0;
    account_category_opt = 0;
  } else {
    return rc;
  }
  account_archive = '\0';
  account_balance = money(plan.balanceCents);
  account_next_record = plan.nextRecord;
  account_last_check = plan.nextCheck;
  account_last_OLB = plan.nextOnline;
  rc = PutAccountData(rAccount);
  if (rc != PXSUCCESS) return rc;
  return exists ? PXRecUpdate(hAccount, rAccount) : PXRecInsert(hAccount, rAccount);
}

// The whole register in one unit; "" or what failed.
std::string writePlan(const Plan& plan, bool replace) {
  if (PXCODE rc = PXUnitBegin(); rc != PXSUCCESS) return engineText("the unit of work could not begin", rc);
  std::string failed;
  PXCODE rc = PXSUCCESS;
  if (replace) {
    const std::pair<TABLEHANDLE, RECORDHANDLE> tables[] = {{hCheck, rCheck}, {hSplit, rSplit}, {hPayee, rPayee}};
    for (const auto& [table, record] : tables) {
      if ((rc = removeAllOf(table, record, plan.account)) != PXSUCCESS) break;
    }
    if (rc != PXSUCCESS) failed = "removing the account's records";
  }
  if (failed.empty() && (rc = writeCategories(plan)) != PXSUCCESS) failed = "writing the categories";
  for (size_t i = 0; failed.empty() && i < plan.items.size(); ++i) {
    if ((rc = writeItem(plan.account, plan.items[i])) != PXSUCCESS) {
      failed = "writing item " + std::to_string(plan.items[i].number);
    }
  }
  if (failed.empty() && (rc = writePayees(plan)) != PXSUCCESS) failed = "writing the payees";
  if (failed.empty() && (rc = writeAccount(plan)) != PXSUCCESS) failed = "writing the account";
  if (failed.empty() && (rc = PXUnitCommit()) != PXSUCCESS) return engineText("committing the register", rc);
  if (failed.empty()) return "";
  PXUnitRollback();
  return engineText(failed, rc);
}

std::string summary(const Plan& plan, const fs::path& folder) {
  int checks = 0, online = 0, credits = 0, voided = 0, splitItems = 0, shares = 0;
  for (const Item& item : plan.items) {
    checks += item.number < 4000 ? 1 : 0;
    online += item.number >= 4000 && item.number < 6000 ? 1 : 0;
    credits += item.credit ? 1 : 0;
    voided += item.voided ? 1 : 0;
    splitItems += item.splits.empty() ? 0 : 1;
    shares += static_cast<int>(item.splits.size());
  }
  const int others = static_cast<int>(plan.items.size()) - checks - online;
  char text[512];
  std::snprintf(text, sizeof text,
                "account %c in %s: %zu items (%d checks, %d online banking, %d others; %d deposits, %d voided, "
                "%d split into %d shares), %zu payees, balance %.2f\n",
                plan.account, folder.c_str(), plan.items.size(), checks, online, others, credits, voided, splitItems,
                shares, plan.payees.size(), money(plan.balanceCents));
  return text;
}

// The register on a running engine; the folder is the current one.
Report generateHere(const Options& options) {
  if (std::string reason = openTables(); !reason.empty()) return {Outcome::Failed, reason};
  // Started on a register without account 0, the program would make every
  // table afresh and lose what is written here.
  if (options.account != '0') {
    int defaults = 0;
    if (PXCODE rc = countOf(hAccount, rAccount, '0', &defaults); rc != PXSUCCESS) {
      return {Outcome::Failed, engineText("reading the accounts", rc)};
    }
    if (defaults == 0) return {Outcome::Refused, "the register has no default account 0"};
  }
  PXCODE rc = PXSUCCESS;
  const std::string held = existingRecords(options.account, &rc);
  if (rc != PXSUCCESS) return {Outcome::Failed, engineText("reading the register", rc)};
  if (!held.empty() && !options.force) {
    return {Outcome::Refused, options.folder.string() + " already holds " + held + " of account " +
                                  options.account + "; --force replaces them"};
  }
  const Plan plan = MakePlan(options.account, options.items, options.seed);
  if (std::string reason = writePlan(plan, !held.empty()); !reason.empty()) return {Outcome::Failed, reason};
  return {Outcome::Written, summary(plan, options.folder)};
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options parsed;
  bool haveFolder = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--account" || arg == "--items" || arg == "--seed";
    if (takesValue && i + 1 == args.size()) {
      *error = arg + " needs a value";
      return false;
    }
    std::uint64_t number = 0;
    if (arg == "--account") {
      const std::string& value = args[++i];
      // Any one visible character names an account.
      if (value.size() != 1 || value[0] <= ' ' || value[0] > '~') {
        *error = "an account is one character, not \"" + value + "\"";
        return false;
      }
      parsed.account = value[0];
    } else if (arg == "--items") {
      const std::string& value = args[++i];
      if (!parseNumber(value, &number) || number < kMinItems || number > kMaxItems) {
        *error = "the items must be a number from 1 to 32000, not \"" + value + "\"";
        return false;
      }
      parsed.items = static_cast<int>(number);
    } else if (arg == "--seed") {
      const std::string& value = args[++i];
      if (!parseNumber(value, &number)) {
        *error = "the seed must be a whole number, not \"" + value + "\"";
        return false;
      }
      parsed.seed = number;
    } else if (arg == "--force") {
      parsed.force = true;
    } else if (arg.starts_with("-") || haveFolder) {
      *error = "unexpected \"" + arg + "\"";
      return false;
    } else {
      parsed.folder = arg;
      haveFolder = true;
    }
  }
  if (!haveFolder) {
    *error = "no folder given";
    return false;
  }
  *options = parsed;
  return true;
}

Report Generate(const Options& options) {
  if (options.items < kMinItems || options.items > kMaxItems) {
    return {Outcome::Failed, "the items must be a number from 1 to 32000"};
  }
  InFolder folder(options.folder);
  if (!folder.entered()) return {Outcome::Failed, options.folder.string() + ": " + folder.reason()};
  if (PXCODE rc = PXWinInit("Vantory", 2); rc != PXSUCCESS) return {Outcome::Failed, engineText("the engine", rc)};
  Report report = generateHere(options);
  closeTables();
  PXExit();
  return report;
}

}  // namespace vgen
