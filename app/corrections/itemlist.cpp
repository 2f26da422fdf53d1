// The Number list: every item of the working account, read through a cursor
// of the list's own so that no window's current record moves.
#include "app/corrections/itemlist.h"

#include <cstdint>
#include <cstdio>

#include "app/base/base.h"
#include "app/store/pdox.h"

using namespace ui;

void FillItemNumberList(HWND dialog, int comboId) {
  SetCursor(hourglass);
  // Emptying the list empties the box: what it shows stays.
  char shown[256] = {};
  GetDlgItemText(dialog, comboId, shown, sizeof shown);
  ListReset(dialog, comboId);
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  if (PXTblOpen("Checks", &table, 0, 1) == PXSUCCESS && PXRecBufOpen(table, &record) == PXSUCCESS) {
    FIELDHANDLE account = 0, number = 0, amount = 0, payee = 0;
    PXFldHandle(table, "check_account", &account);
    PXFldHandle(table, "check_number", &number);
    PXFldHandle(table, "check_amount", &amount);
    PXFldHandle(table, "check_payee", &payee);
    const char key[2] = {currentAccount, '\0'};
    PXPutAlpha(record, account, key);
    for (PXCODE rc = PXSrchKey(table, record, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(table)) {
      if (PXRecGet(table, record) != PXSUCCESS) break;
      char owner[2] = {};
      PXGetAlpha(record, account, sizeof owner, owner);
      if (owner[0] != currentAccount) break;
      std::int16_t itemNumber = 0;
      double itemAmount = 0;
      char name[sizeof check_payee] = {};
      PXGetShort(record, number, &itemNumber);
      PXGetDoub(record, amount, &itemAmount);
      PXGetAlpha(record, payee, sizeof name, name);
      char line[128];
      std::snprintf(line, sizeof line, "%04d-(%5.2lf)%-20.20s", itemNumber, itemAmount, name);
      ListAdd(dialog, comboId, line);
    }
  }
  if (table != 0) PXTblClose(table);
  SetDlgItemText(dialog, comboId, shown);
  SetCursor(arrow);
}

int ReadItemNumber(const std::string& text) {
  int number = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (digits == 5) return 0;
    number = number * 10 + (text[digits] - '0');
    ++digits;
  }
  return number;
}
