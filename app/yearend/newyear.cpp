// The new-year rollover. The dialog names the new account: its id and,
// when given, its name. OK copies the working account's record into it and
// goes through the working account's items in number order:
//   - every item is copied to the new account, with its splits;
//   - a cleared item leaves the working account, with its splits;
//   - an open online-banking item (4000 to 5999) or other item (6000 up)
//     takes the next number of its range, counted from the range's start,
//     and its splits move with it; checks keep their numbers.
// The working account's counters then go on after the renumbered items;
// its balance and last check number stay.
//
// The new account's record, the copies, the changes and the counters are
// one unit of work: a refusal, an engine error or a crash anywhere in it
// leaves the register as it was before OK. The working account's items and
// splits are read first, and everything that could stop the rollover is
// found before anything is written. The rollover uses cursors of its own,
// so the shared record variables and current records stay as they were.
//
// Each open item takes the smallest number of its range not yet given,
// which is never above its own; done in ascending order, every change
// lands on a number given up already or never used. Splits whose number
// has no item (older data may hold some) stay where they are; an item
// renumbered onto their number would take them over, so that refuses the
// rollover.
#include "app/yearend/newyear.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/masters/aupdate.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr int kFirstOnline = 4000;
constexpr int kFirstOther = 6000;
constexpr int kLastNumber = 32767;

char NewYearMessage[81];

void setMessage(HWND dialog, const std::string& text) {
  std::snprintf(NewYearMessage, sizeof NewYearMessage, "%s", text.c_str());
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, NewYearMessage);
}

// What ended a rollover that was not done: an engine status, shown by
// ParadoxError, or a refusal for the message line.
struct Result {
  PXCODE status = PXSUCCESS;
  std::string refusal;

  bool done() const { return status == PXSUCCESS && refusal.empty(); }
};

Result refused(std::string text) { return Result{PXSUCCESS, std::move(text)}; }

// A cursor of the rollover's own over a table, with its record buffer.
class OwnCursor {
 public:
  explicit OwnCursor(const char* name) {
    status_ = PXTblOpen(name, &table_, 0, 1);
    if (status_ != PXSUCCESS) {
      table_ = 0;
      return;
    }
    status_ = PXRecBufOpen(table_, &record_);
  }
  ~OwnCursor() {
    if (table_ != 0) PXTblClose(table_);
  }
  OwnCursor(const OwnCursor&) = delete;
  OwnCursor& operator=(const OwnCursor&) = delete;

  PXCODE status() const { return status_; }
  TABLEHANDLE table() const { return table_; }
  RECORDHANDLE record() const { return record_; }

  FIELDHANDLE field(const char* name) const {
    FIELDHANDLE handle = 0;
    PXFldHandle(table_, name, &handle);
    return handle;
  }

  // Makes current the first record whose first n key fields are those
  // already put into the buffer.
  PXCODE search(int keyFields) { return PXSrchKey(table_, record_, keyFields, SEARCHFIRST); }

 private:
  PXCODE status_ = PXSUCCESS;
  TABLEHANDLE table_ = 0;
  RECORDHANDLE record_ = 0;
};

PXCODE putChar(RECORDHANDLE record, FIELDHANDLE field, char c) {
  const char text[2] = {c, '\0'};
  return PXPutAlpha(record, field, text);
}

char getChar(RECORDHANDLE record, FIELDHANDLE field) {
  char text[2] = {};
  PXGetAlpha(record, field, sizeof text, text);
  return text[0];
}

// A number or amount field as stored, a blank one kept blank.
struct Number {
  double value = 0;
  bool blank = false;
};

Number getNumber(RECORDHANDLE record, FIELDHANDLE field, bool money) {
  Number n;
  std::int16_t isBlank = 0;
  PXFldBlank(record, field, &isBlank);
  n.blank = isBlank != 0;
  if (money) {
    PXGetDoub(record, field, &n.value);
  } else {
    std::int16_t value = 0;
    PXGetShort(record, field, &value);
    n.value = value;
  }
  return n;
}

PXCODE putNumber(RECORDHANDLE record, FIELDHANDLE field, bool money, const Number& n) {
  if (n.blank) return PXPutBlank(record, field);
  return money ? PXPutDoub(record, field, n.value) : PXPutShort(record, field, static_cast<std::int16_t>(n.value));
}

// One item of the working account as stored, every field but its account.
struct ItemRecord {
  std::int16_t number = 0;
  char payee[sizeof check_payee] = {};
  PXDATE date = BLANKDATE;
  char memo[sizeof check_memo] = {};
  char category = '\0';
  Number amount, tax, cleared, credit, voided;
  bool removed = false;  // cleared: it leaves the working account
  int target = 0;        // else its number after the rollover
};

// One split of the working account as stored, but its account.
struct SplitRecord {
  std::int16_t number = 0;
  char category = '\0';
  Number amount;
};

// The field handles of Checks, in one cursor's table.
struct ItemFields {
  explicit ItemFields(const OwnCursor& c)
      : account(c.field("check_account")), number(c.field("check_number")), payee(c.field("check_payee")),
        date(c.field("check_date")), amount(c.field("check_amount")), memo(c.field("check_memo")),
        category(c.field("check_category")), tax(c.field("check_tax")), cleared(c.field("check_cleared")),
        credit(c.field("check_credit")), voided(c.field("check_voided")) {}
  FIELDHANDLE account, number, payee, date, amount, memo, category, tax, cleared, credit, voided;
};

struct SplitFields {
  explicit SplitFields(const OwnCursor& c)
      : account(c.field("split_account")), number(c.field("split_number")), category(c.field("split_category")),
        amount(c.field("split_amount")) {}
  FIELDHANDLE account, number, category, amount;
};

ItemRecord readItem(RECORDHANDLE r, const ItemFields& f) {
  ItemRecord item;
  PXGetShort(r, f.number, &item.number);
  PXGetAlpha(r, f.payee, sizeof item.payee, item.payee);
  PXGetDate(r, f.date, &item.date);
  PXGetAlpha(r, f.memo, sizeof item.memo, item.memo);
  item.category = getChar(r, f.category);
  item.amount = getNumber(r, f.amount, true);
  item.tax = getNumber(r, f.tax, false);
  item.cleared = getNumber(r, f.cleared, false);
  item.credit = getNumber(r, f.credit, false);
  item.voided = getNumber(r, f.voided, false);
  return item;
}

PXCODE putItem(RECORDHANDLE r, const ItemFields& f, const ItemRecord& item, char account, int number) {
  PXCODE rc = putChar(r, f.account, account);
  if (rc == PXSUCCESS) rc = PXPutShort(r, f.number, static_cast<std::int16_t>(number));
  if (rc == PXSUCCESS) rc = PXPutAlpha(r, f.payee, item.payee);
  if (rc == PXSUCCESS) rc = PXPutDate(r, f.date, item.date);
  if (rc == PXSUCCESS) rc = PXPutAlpha(r, f.memo, item.memo);
  if (rc == PXSUCCESS) rc = putChar(r, f.category, item.category);
  if (rc == PXSUCCESS) rc = putNumber(r, f.amount, true, item.amount);
  if (rc == PXSUCCESS) rc = putNumber(r, f.tax, false, item.tax);
  if (rc == PXSUCCESS) rc = putNumber(r, f.cleared, false, item.cleared);
  if (rc == PXSUCCESS) rc = putNumber(r, f.credit, false, item.credit);
  if (rc == PXSUCCESS) rc = putNumber(r, f.voided, false, item.voided);
  return rc;
}

SplitRecord readSplit(RECORDHANDLE r, const SplitFields& f) {
  SplitRecord split;
  PXGetShort(r, f.number, &split.number);
  split.category = getChar(r, f.category);
  split.amount = getNumber(r, f.amount, true);
  return split;
}

PXCODE putSplit(RECORDHANDLE r, const SplitFields& f, const SplitRecord& split, char account, int number) {
  PXCODE rc = putChar(r, f.account, account);
  if (rc == PXSUCCESS) rc = PXPutShort(r, f.number, static_cast<std::int16_t>(number));
  if (rc == PXSUCCESS) rc = putChar(r, f.category, split.category);
  if (rc == PXSUCCESS) rc = putNumber(r, f.amount, true, split.amount);
  return rc;
}

// The end of a walk is no error.
PXCODE walkEnded(PXCODE rc) { return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc; }

// Reads every record of the working account through the cursor, in key
// order, with read; nothing is written meanwhile, so the walk stays cheap.
template <typename Read>
PXCODE walkWorkingAccount(OwnCursor& cursor, FIELDHANDLE accountField, Read read) {
  PXCODE rc = putChar(cursor.record(), accountField, currentAccount);
  if (rc == PXSUCCESS) rc = cursor.search(1);
  for (; rc == PXSUCCESS; rc = PXRecNext(cursor.table())) {
    rc = PXRecGet(cursor.table(), cursor.record());
    if (rc != PXSUCCESS || getChar(cursor.record(), accountField) != currentAccount) break;
    read();
  }
  return walkEnded(rc);
}

// The rollover's work on the items and splits, inside its unit.
class Pass {
 public:
  Pass(HWND dialog, char newAcct)
      : dialog_(dialog), newAcct_(newAcct), itemFields_(items_), copyFields_(itemCopies_),
        splitFields_(splits_), splitCopyFields_(splitCopies_) {}

  // Reads the working account and decides every item's fate: a refusal
  // here comes before anything of the pass is written.
  Result plan();
  Result write();

  // The next numbers of the two renumbered ranges.
  int nextOnline = kFirstOnline;
  int nextOther = kFirstOther;

 private:
  Result newIdUnused();
  int takeNumber(const ItemRecord& item);
  PXCODE writeCopies();
  const ItemRecord* itemNumbered(int number) const;
  PXCODE removeCleared(OwnCursor& cursor, FIELDHANDLE accountField, FIELDHANDLE numberField);
  PXCODE renumber(const ItemRecord& item);
  PXCODE findItem(int number);
  PXCODE findSplit(const SplitRecord& split);

  HWND dialog_;
  char newAcct_;
  OwnCursor items_{"Checks"};
  OwnCursor itemCopies_{"Checks"};
  OwnCursor splits_{"Splits"};
  OwnCursor splitCopies_{"Splits"};
  ItemFields itemFields_;
  ItemFields copyFields_;
  SplitFields splitFields_;
  SplitFields splitCopyFields_;
  std::vector<ItemRecord> workingItems_;    // in number order
  std::vector<SplitRecord> workingSplits_;  // in key order
};

Result Pass::plan() {
  for (const OwnCursor* cursor : {&items_, &itemCopies_, &splits_, &splitCopies_}) {
    if (cursor->status() != PXSUCCESS) return Result{cursor->status(), {}};
  }
  if (Result r = newIdUnused(); !r.done()) return r;
  PXCODE rc = walkWorkingAccount(items_, itemFields_.account, [this] {
    workingItems_.push_back(readItem(items_.record(), itemFields_));
  });
  if (rc == PXSUCCESS) {
    rc = walkWorkingAccount(splits_, splitFields_.account, [this] {
      workingSplits_.push_back(readSplit(splits_.record(), splitFields_));
    });
  }
  if (rc != PXSUCCESS) return Result{rc, {}};

  // Splits whose number no item has.
  std::set<int> orphans;
  std::size_t at = 0;
  for (const SplitRecord& split : workingSplits_) {
    while (at < workingItems_.size() && workingItems_[at].number < split.number) ++at;
    if (at == workingItems_.size() || workingItems_[at].number != split.number) orphans.insert(split.number);
  }
  for (ItemRecord& item : workingItems_) {
    item.removed = item.cleared.value != 0;
    item.target = item.removed ? item.number : takeNumber(item);
    if (item.target == item.number || orphans.count(item.target) == 0) continue;
    char text[81];
    std::snprintf(text, sizeof text, "Item %d cannot become %d: splits of no item hold it", item.number,
                  item.target);
    return refused(text);
  }
  if (nextOther > kLastNumber) return refused("Open items would be numbered past 32767");
  return Result{};
}

// Items or splits already on file under the new id would collide with the
// copies (an account deleted from the form leaves its items behind).
Result Pass::newIdUnused() {
  const std::pair<OwnCursor*, FIELDHANDLE> tables[] = {{&itemCopies_, copyFields_.account},
                                                       {&splitCopies_, splitCopyFields_.account}};
  for (const auto& [cursor, accountField] : tables) {
    PXCODE rc = putChar(cursor->record(), accountField, newAcct_);
    if (rc == PXSUCCESS) rc = cursor->search(1);
    if (rc == PXERR_RECNOTFOUND) continue;
    if (rc != PXSUCCESS) return Result{rc, {}};
    char text[81];
    std::snprintf(text, sizeof text, "Items of account %c are on file,try again", newAcct_);
    return refused(text);
  }
  return Result{};
}

// Open items number on from the start of their range; checks keep theirs.
int Pass::takeNumber(const ItemRecord& item) {
  if (item.number >= kFirstOther) return nextOther++;
  if (item.number >= kFirstOnline) return nextOnline++;
  return item.number;
}

// Three passes, so that no cursor walks a table another one writes: the
// copies first; then the cleared items and their splits removed on a walk
// of their own, where each delete leaves the cursor on the next record
// already read; then the open items renumbered, lowest first, after every
// number they could land on is free.
Result Pass::write() {
  PXCODE rc = writeCopies();
  if (rc == PXSUCCESS) rc = removeCleared(items_, itemFields_.account, itemFields_.number);
  if (rc == PXSUCCESS) rc = removeCleared(splits_, splitFields_.account, splitFields_.number);
  for (const ItemRecord& item : workingItems_) {
    if (rc != PXSUCCESS) break;
    if (!item.removed && item.target != item.number) rc = renumber(item);
  }
  return Result{rc, {}};
}

// The item's copy with its splits' copies, for every item. Splits of no
// item are not copied.
PXCODE Pass::writeCopies() {
  PXCODE rc = PXSUCCESS;
  std::size_t split = 0;
  for (const ItemRecord& item : workingItems_) {
    char progress[32];
    std::snprintf(progress, sizeof progress, "Processing %d", item.number);
    SetDlgItemText(dialog_, IDC_MESSAGE_LINE, progress);
    rc = putItem(itemCopies_.record(), copyFields_, item, newAcct_, item.number);
    if (rc == PXSUCCESS) rc = PXRecInsert(itemCopies_.table(), itemCopies_.record());
    while (split < workingSplits_.size() && workingSplits_[split].number < item.number) ++split;
    for (; rc == PXSUCCESS && split < workingSplits_.size() && workingSplits_[split].number == item.number; ++split) {
      const SplitRecord& part = workingSplits_[split];
      rc = putSplit(splitCopies_.record(), splitCopyFields_, part, newAcct_, part.number);
      if (rc == PXSUCCESS) rc = PXRecInsert(splitCopies_.table(), splitCopies_.record());
    }
    if (rc != PXSUCCESS) return rc;
  }
  return PXSUCCESS;
}

// The planned item of that number, or nullptr.
const ItemRecord* Pass::itemNumbered(int number) const {
  const auto at = std::lower_bound(workingItems_.begin(), workingItems_.end(), number,
                                   [](const ItemRecord& item, int n) { return item.number < n; });
  return at != workingItems_.end() && at->number == number ? &*at : nullptr;
}

// Walks the working account's records in the cursor's table, deleting those
// whose number is a removed item's.
PXCODE Pass::removeCleared(OwnCursor& cursor, FIELDHANDLE accountField, FIELDHANDLE numberField) {
  PXCODE rc = putChar(cursor.record(), accountField, currentAccount);
  if (rc == PXSUCCESS) rc = cursor.search(1);
  while (rc == PXSUCCESS) {
    rc = PXRecGet(cursor.table(), cursor.record());
    if (rc == PXERR_NOCURRREC) break;  // the last record was deleted
    if (rc != PXSUCCESS || getChar(cursor.record(), accountField) != currentAccount) break;
    std::int16_t number = 0;
    PXGetShort(cursor.record(), numberField, &number);
    const ItemRecord* item = itemNumbered(number);
    rc = item != nullptr && item->removed ? PXRecDelete(cursor.table()) : PXRecNext(cursor.table());
  }
  return rc == PXERR_NOCURRREC ? PXSUCCESS : walkEnded(rc);
}

// The open item and its splits under the item's new number.
PXCODE Pass::renumber(const ItemRecord& item) {
  PXCODE rc = findItem(item.number);
  if (rc == PXSUCCESS) rc = putItem(items_.record(), itemFields_, item, currentAccount, item.target);
  if (rc == PXSUCCESS) rc = PXRecUpdate(items_.table(), items_.record());
  const auto [first, last] = std::equal_range(
      workingSplits_.begin(), workingSplits_.end(), SplitRecord{item.number, '\0', {}},
      [](const SplitRecord& a, const SplitRecord& b) { return a.number < b.number; });
  for (auto part = first; rc == PXSUCCESS && part != last; ++part) {
    rc = findSplit(*part);
    if (rc == PXSUCCESS) rc = putSplit(splits_.record(), splitFields_, *part, currentAccount, item.target);
    if (rc == PXSUCCESS) rc = PXRecUpdate(splits_.table(), splits_.record());
  }
  return rc;
}

PXCODE Pass::findItem(int number) {
  PXCODE rc = putChar(items_.record(), itemFields_.account, currentAccount);
  if (rc == PXSUCCESS) rc = PXPutShort(items_.record(), itemFields_.number, static_cast<std::int16_t>(number));
  return rc == PXSUCCESS ? items_.search(2) : rc;
}

PXCODE Pass::findSplit(const SplitRecord& split) {
  PXCODE rc = putChar(splits_.record(), splitFields_.account, currentAccount);
  if (rc == PXSUCCESS) rc = PXPutShort(splits_.record(), splitFields_.number, split.number);
  if (rc == PXSUCCESS) rc = putChar(splits_.record(), splitFields_.category, split.category);
  return rc == PXSUCCESS ? splits_.search(3) : rc;
}

// The working account's record, current in Account and in the record variables.
PXCODE readWorkingAccount() {
  const char id[2] = {currentAccount, '\0'};
  PXCODE rc = PXFldHandle(hAccount, "account_default", &fHandle);
  if (rc == PXSUCCESS) rc = PXPutAlpha(rAccount, fHandle, id);
  if (rc == PXSUCCESS) rc = PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
  if (rc == PXSUCCESS) rc = PXRecGet(hAccount, rAccount);
  if (rc == PXSUCCESS) GetAccountData(rAccount);
  return rc;
}

// The new account's record: the working account's, with the new id and,
// when one is given, the new name.
Result insertNewAccount(char newAcct, const char* name) {
  PXCODE rc = readWorkingAccount();
  if (rc != PXSUCCESS) return Result{rc, {}};
  account_default = newAcct;
  if (name[0] != '\0') std::snprintf(account_name, sizeof account_name, "%s", name);
  rc = PutAccountData(rAccount);
  if (rc == PXSUCCESS) rc = PXRecInsert(hAccount, rAccount);
  if (rc == PXERR_KEYVIOL) return refused("Account cannot exist,try again");
  return Result{rc, {}};
}

PXCODE storeCounters(const Pass& pass) {
  PXCODE rc = readWorkingAccount();
  if (rc != PXSUCCESS) return rc;
  account_next_record = static_cast<std::int16_t>(pass.nextOther);
  account_last_OLB = static_cast<std::int16_t>(pass.nextOnline);
  rc = PutAccountData(rAccount);
  return rc == PXSUCCESS ? PXRecUpdate(hAccount, rAccount) : rc;
}

// The whole rollover as one unit of work.
Result rollOver(HWND dialog, char newAcct, const char* name) {
  PXCODE rc = PXUnitBegin();
  if (rc != PXSUCCESS) return Result{rc, {}};
  Result result = insertNewAccount(newAcct, name);
  if (result.done()) {
    Pass pass(dialog, newAcct);
    result = pass.plan();
    if (result.done()) result = pass.write();
    if (result.done()) result.status = storeCounters(pass);
  }
  if (result.done()) result.status = PXUnitCommit();
  if (!result.done()) PXUnitRollback();
  return result;
}

void onInit(HWND dialog) {
  LimitText(dialog, IDC_NEW_YEAR_ACCOUNT, 1);
  LimitText(dialog, IDC_NEW_YEAR_DESCRIPTION, 20);
  SetDlgItemText(dialog, IDC_NEW_YEAR_ACCOUNT, "");
  SetDlgItemText(dialog, IDC_NEW_YEAR_DESCRIPTION, "");
  setMessage(dialog, "");
}

void onOK(HWND dialog) {
  char id[2] = {};
  GetDlgItemText(dialog, IDC_NEW_YEAR_ACCOUNT, id, sizeof id);
  if (static_cast<unsigned char>(id[0]) <= ' ') {
    setMessage(dialog, "Enter the new account's id in Copy To");
    FocusControl(dialog, IDC_NEW_YEAR_ACCOUNT);
    return;
  }
  char name[sizeof account_name] = {};
  GetDlgItemText(dialog, IDC_NEW_YEAR_DESCRIPTION, name, sizeof name);

  SetCursor(hourglass);
  const Result result = rollOver(dialog, id[0], name);
  setMessage(dialog, "");
  // Balance, counters, caption and options follow the account as stored.
  if (result.done() && readWorkingAccount() == PXSUCCESS) LoadWorkingAccount();
  SetCursor(arrow);
  if (result.done()) {
    EndDialog(dialog, 1);
    return;
  }
  if (result.status != PXSUCCESS) return ParadoxError(result.status);
  setMessage(dialog, result.refusal);
  FocusControl(dialog, IDC_NEW_YEAR_ACCOUNT);
}

}  // namespace

bool NEWYEARPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(dialog);
      return true;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OK:
          onOK(dialog);
          return true;
        case IDC_CANCEL:
          EndDialog(dialog, 0);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}
