// The Number list walks the Checks table through a cursor opened for the
// walk alone, so no other window's current record or record variables move
// while the list fills.
#include "app/corrections/itemlist.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "app/base/base.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

// Room for any double printed with two decimals.
constexpr int kLineRoom = 400;
constexpr int kMostDigits = 5;

struct ChecksCursor {
  ChecksCursor() {
    status = PXTblOpen("Checks", &table, 0, 1);
    if (status == PXSUCCESS) status = PXRecBufOpen(table, &record);
    if (status == PXSUCCESS) status = PXFldHandle(table, "check_account", &account);
    if (status == PXSUCCESS) status = PXFldHandle(table, "check_number", &number);
    if (status == PXSUCCESS) status = PXFldHandle(table, "check_amount", &amount);
    if (status == PXSUCCESS) status = PXFldHandle(table, "check_payee", &payee);
  }
  ~ChecksCursor() {
    if (table != 0) PXTblClose(table);  // its buffer goes with it
  }
  ChecksCursor(const ChecksCursor&) = delete;
  ChecksCursor& operator=(const ChecksCursor&) = delete;

  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  FIELDHANDLE account = 0, number = 0, amount = 0, payee = 0;
  PXCODE status = PXSUCCESS;
};

PXCODE addLines(HWND dialog, int comboId) {
  ChecksCursor checks;
  if (checks.status != PXSUCCESS) return checks.status;
  const char key[2] = {currentAccount, '\0'};
  PXPutAlpha(checks.record, checks.account, key);
  PXCODE rc = PXSrchKey(checks.table, checks.record, 1, SEARCHFIRST);
  for (; rc == PXSUCCESS; rc = PXRecNext(checks.table)) {
    rc = PXRecGet(checks.table, checks.record);
    if (rc != PXSUCCESS) return rc;
    char account[2] = {};
    PXGetAlpha(checks.record, checks.account, sizeof account, account);
    if (account[0] != currentAccount) return PXSUCCESS;
    std::int16_t number = 0;
    double amount = 0;
    char payee[sizeof check_payee] = {};
    PXGetShort(checks.record, checks.number, &number);
    PXGetDoub(checks.record, checks.amount, &amount);
    PXGetAlpha(checks.record, checks.payee, sizeof payee, payee);
    char line[kLineRoom];
    std::snprintf(line, sizeof line, "%04d-(%5.2lf)%-20.20s", number, amount, payee);
    ListAdd(dialog, comboId, line);
  }
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc;
}

}  // namespace

void FillItemNumberList(HWND dialog, int comboId) {
  SetCursor(hourglass);
  // Emptying the list empties the box too: what it showed stays.
  char shown[64] = {};
  GetDlgItemText(dialog, comboId, shown, sizeof shown);
  ListReset(dialog, comboId);
  const PXCODE rc = addLines(dialog, comboId);
  SetDlgItemText(dialog, comboId, shown);
  SetCursor(arrow);
  if (rc != PXSUCCESS) ParadoxError(rc);
}

// Blanks before the number are passed over; a sixth digit makes the text
// name no item rather than some other item.
int ReadItemNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  int number = 0;
  int digits = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    if (++digits > kMostDigits) return 0;
    number = number * 10 + (text[at] - '0');
  }
  return number;
}
