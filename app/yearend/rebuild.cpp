// The payee balance rebuild. One walk over the working account's items
// sums, in cents, the amounts of those that count by the payee they name;
// one walk over the account's payees then gives each its sum, 0 when no
// counted item names it; the names left over become new payees. An item
// counts unless it is voided or names no payee: a payee text beginning
// with "." is a kind of item, and an empty one names nobody.
//
// The whole rebuild is one unit of work: an engine error leaves every
// amount paid as it was, and running it again starts from the register.
// It walks cursors and buffers of its own, so the shared record variables
// and current records of Checks and Payees stay as they were. That lets it
// run while other windows are open: those that hold an item or a payee keep
// their own copy and find the record again by its key before they write,
// and no window writes an amount paid from its copy.
#include "app/yearend/rebuild.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

// Amounts paid by payee name, in cents.
using Sums = std::map<std::string, std::int64_t>;

std::int64_t cents(double amount) { return std::llround(amount * 100); }

void drawProgress(int line, const char* text) {
  const HDC dc = GetDC(hWnd);
  TextOut(dc, 10, 10 + 20 * line, text);
  ReleaseDC(hWnd, dc);
}

// A cursor of the rebuild's own over a table, with its record buffer and
// the handles of the fields it reads.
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
  std::string text(FIELDHANDLE field) const {
    char value[32] = {};
    PXGetAlpha(record_, field, sizeof value, value);
    return value;
  }

  // Puts the cursor on the working account's first record (its account is
  // the first field of the key). RecNotFound when it has none.
  PXCODE findWorkingAccount() {
    const char id[2] = {currentAccount, '\0'};
    const PXCODE rc = PXPutAlpha(record_, 1, id);
    return rc == PXSUCCESS ? PXSrchKey(table_, record_, 1, SEARCHFIRST) : rc;
  }

  // Reads the current record; false past the working account's records,
  // and on an error, which *rc then holds.
  bool readWorkingAccount(PXCODE* rc) {
    *rc = PXRecGet(table_, record_);
    return *rc == PXSUCCESS && text(1) == std::string(1, currentAccount);
  }

 private:
  PXCODE status_ = PXSUCCESS;
  TABLEHANDLE table_ = 0;
  RECORDHANDLE record_ = 0;
};

// The end of a walk is no error.
PXCODE walkEnded(PXCODE rc) { return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc; }

PXCODE sumItems(Sums* sums) {
  OwnCursor items("Checks");
  if (items.status() != PXSUCCESS) return items.status();
  const FIELDHANDLE payee = items.field("check_payee");
  const FIELDHANDLE amount = items.field("check_amount");
  const FIELDHANDLE voided = items.field("check_voided");
  PXCODE rc = items.findWorkingAccount();
  for (; rc == PXSUCCESS && items.readWorkingAccount(&rc); rc = PXRecNext(items.table())) {
    std::int16_t isVoided = 0;
    PXGetShort(items.record(), voided, &isVoided);
    const std::string name = items.text(payee);
    if (isVoided != 0 || name.empty() || name[0] == '.') continue;
    double value = 0;
    PXGetDoub(items.record(), amount, &value);
    (*sums)[name] += cents(value);
  }
  return walkEnded(rc);
}

// Gives every payee of the working account its sum, 0 when sums has none,
// and makes a payee of every name left in sums. The payees are read first
// and written after, so that the walk over them stays cheap.
PXCODE writePayees(Sums sums) {
  OwnCursor payees("Payees");
  if (payees.status() != PXSUCCESS) return payees.status();
  const FIELDHANDLE name = payees.field("payee_name");
  const FIELDHANDLE balance = payees.field("payee_balance");
  std::vector<std::pair<std::string, std::int64_t>> changes;
  PXCODE rc = payees.findWorkingAccount();
  for (; rc == PXSUCCESS && payees.readWorkingAccount(&rc); rc = PXRecNext(payees.table())) {
    std::string payee = payees.text(name);
    std::int64_t paid = 0;
    if (const auto it = sums.find(payee); it != sums.end()) {
      paid = it->second;
      sums.erase(it);
    }
    double stored = 0;
    PXGetDoub(payees.record(), balance, &stored);
    if (cents(stored) != paid) changes.emplace_back(std::move(payee), paid);
  }
  rc = walkEnded(rc);

  const char id[2] = {currentAccount, '\0'};
  for (const auto& [payee, paid] : changes) {
    if (rc == PXSUCCESS) rc = PXPutAlpha(payees.record(), 1, id);
    if (rc == PXSUCCESS) rc = PXPutAlpha(payees.record(), name, payee.c_str());
    if (rc == PXSUCCESS) rc = PXSrchKey(payees.table(), payees.record(), 2, SEARCHFIRST);
    if (rc == PXSUCCESS) rc = PXRecGet(payees.table(), payees.record());
    if (rc == PXSUCCESS) rc = PXPutDoub(payees.record(), balance, static_cast<double>(paid) / 100);
    if (rc == PXSUCCESS) rc = PXRecUpdate(payees.table(), payees.record());
  }
  // Payees named by items but not on file: empty but for account, name and
  // amount paid.
  for (const auto& [payee, paid] : sums) {
    if (rc == PXSUCCESS) rc = PXRecBufEmpty(payees.record());
    if (rc == PXSUCCESS) rc = PXPutAlpha(payees.record(), 1, id);
    if (rc == PXSUCCESS) rc = PXPutAlpha(payees.record(), name, payee.c_str());
    if (rc == PXSUCCESS) rc = PXPutDoub(payees.record(), balance, static_cast<double>(paid) / 100);
    if (rc == PXSUCCESS) rc = PXRecInsert(payees.table(), payees.record());
  }
  return rc;
}

}  // namespace

void RebuildPayees() {
  SetCursor(hourglass);
  drawProgress(0, "Zeroing balances...");
  PXCODE rc = PXUnitBegin();
  if (rc == PXSUCCESS) {
    Sums sums;
    rc = sumItems(&sums);
    if (rc == PXSUCCESS) {
      drawProgress(1, "Rebuilding balances...");
      rc = writePayees(std::move(sums));
    }
    if (rc == PXSUCCESS) rc = PXUnitCommit();
    if (rc != PXSUCCESS) PXUnitRollback();
  }
  if (rc == PXSUCCESS) drawProgress(2, "Payee balances sucessfully recalculated...");
  SetCursor(arrow);
  if (rc != PXSUCCESS) ParadoxError(rc);
}
