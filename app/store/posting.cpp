// The posting helpers. Every change of an item that moves money runs as one
// unit of work with the working account's record: the record is read inside
// the unit, changed and written back, and the in-memory Balance and counters
// are taken from it only once the unit has committed.
#include "app/store/posting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/base.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr std::int16_t kLastNumber = 32767;

void copyText(char* dest, std::size_t size, const char* text) { std::snprintf(dest, size, "%s", text); }

PXCODE findWorkingAccount() {
  const char id[2] = {currentAccount, '\0'};
  PXCODE status = PXFldHandle(hAccount, "account_default", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rAccount, fHandle, id);
  if (status == PXSUCCESS) status = PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
  if (status == PXSUCCESS) status = PXRecGet(hAccount, rAccount);
  if (status == PXSUCCESS) GetAccountData(rAccount);
  return status;
}

void loadWorkingValues() {
  Balance = account_balance;
  NextRecord = account_next_record;
  LastCheck = account_last_check;
  LastOLB = account_last_OLB;
}

// The payee of check_payee in the working account, found and current.
PXCODE findPayee(const char* name) {
  payee_account = currentAccount;
  copyText(payee_name, sizeof payee_name, name);
  const char account[2] = {payee_account, '\0'};
  PXCODE status = PXFldHandle(hPayee, "payee_account", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rPayee, fHandle, account);
  if (status == PXSUCCESS) status = PXFldHandle(hPayee, "payee_name", &fHandle);
  if (status == PXSUCCESS) status = PXPutAlpha(rPayee, fHandle, payee_name);
  if (status == PXSUCCESS) status = PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
  return status;
}

PXCODE addToPayee(const char* name, double amount) {
  PXCODE status = findPayee(name);
  if (status == PXSUCCESS) status = PXRecGet(hPayee, rPayee);
  if (status != PXSUCCESS) return status;
  GetPayeeData(rPayee);
  payee_balance = std::round((payee_balance + amount) * 100) / 100;
  status = PutPayeeData(rPayee);
  if (status == PXSUCCESS) status = PXRecUpdate(hPayee, rPayee);
  return status;
}

// A payee added automatically: empty but for its account and name. One that
// another writer added meanwhile is kept as it is.
PXCODE insertNewPayee(const char* name) {
  payee_account = currentAccount;
  copyText(payee_name, sizeof payee_name, name);
  payee_description[0] = payee_address[0] = payee_city[0] = '\0';
  payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
  payee_balance = 0;
  PXCODE status = PutPayeeData(rPayee);
  if (status == PXSUCCESS) status = PXRecInsert(hPayee, rPayee);
  return status == PXERR_KEYVIOL ? PXSUCCESS : status;
}

PXCODE insertSplits(std::span<const PendingSplit> splits) {
  for (const PendingSplit& part : splits) {
    split_account = currentAccount;
    split_number = check_number;
    split_category = part.category;
    split_amount = part.amount;
    PXCODE status = PutSplitData(rSplit);
    if (status == PXSUCCESS) status = PXRecInsert(hSplit, rSplit);
    if (status != PXSUCCESS) return status;
  }
  return PXSUCCESS;
}

std::int16_t* storedCounter(ItemCounter counter) {
  switch (counter) {
    case ItemCounter::Check:
      return &account_last_check;
    case ItemCounter::OnlineBanking:
      return &account_last_OLB;
    case ItemCounter::Other:
      return &account_next_record;
  }
  return &account_next_record;
}

void showNumbersUsedUp() {
  MessageBox(hWnd, "The item numbers of this kind are used up: 32767 is the last number an item can have.",
             "Error", MB_OK | MB_ICONSTOP);
}

}  // namespace

namespace posting_detail {

PXCODE BeginWithAccount() {
  const PXCODE status = PXUnitBegin();
  if (status != PXSUCCESS) return status;
  return findWorkingAccount();
}

// Ends the unit begun by BeginWithAccount: on success the account record
// takes the balance change (and the counter past number when advance; it
// never passes the last number), is
// written and the unit committed; any failure rolls the whole unit back.
PXCODE FinishWithAccount(PXCODE status, double balanceChange, ItemCounter counter, std::int16_t number,
                         bool advance) {
  if (status == PXSUCCESS) {
    account_balance = std::round((account_balance + balanceChange) * 100) / 100;
    if (advance) *storedCounter(counter) = number < kLastNumber ? static_cast<std::int16_t>(number + 1) : kLastNumber;
    status = PutAccountData(rAccount);
    if (status == PXSUCCESS) status = PXRecUpdate(hAccount, rAccount);
  }
  if (status == PXSUCCESS) status = PXUnitCommit();
  if (status != PXSUCCESS) {
    PXUnitRollback();
    ParadoxError(status);
    return status;
  }
  loadWorkingValues();
  return PXSUCCESS;
}

}  // namespace posting_detail

std::int16_t EditDate(const char* text) {
  int month = 0, day = 0, year = 0;
  if (text == nullptr || std::sscanf(text, "%2d/%2d/%2d", &month, &day, &year) != 3) return 1;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 99) return 1;
  return 0;
}

bool ReadPostingDate(const char* text, char out[9]) {
  if (EditDate(text) != 0) return false;
  int month = 0, day = 0, year = 0;
  int used = 0;
  if (std::sscanf(text, "%d/%d/%d%n", &month, &day, &year, &used) != 3) return false;
  if (year >= 1900 && year <= 1999) year -= 1900;
  if (year < 0 || year > 99) return false;
  PXDATE date = BLANKDATE;
  if (PXDateEncode(month, day, 1900 + year, &date) != PXSUCCESS) return false;
  std::snprintf(out, 9, "%02d/%02d/%02d", month, day, year);
  return true;
}

AmountText ReadAmount(const std::string& text, double* amount) {
  *amount = 0;
  if (text.empty()) return AmountText::Empty;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return AmountText::NotNumeric;
  }
  // The number ends at a second full stop, as a decimal conversion would.
  // It is rounded to the cent on its digits, half up: the binary value of
  // 1.005 lies below it and would round down.
  const std::size_t stop = text.find('.');
  const std::string whole = text.substr(0, stop);
  std::string fraction = stop == std::string::npos ? std::string() : text.substr(stop + 1);
  fraction = fraction.substr(0, fraction.find('.'));
  fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
  const std::string cents = whole + fraction.substr(0, 2);
  double value = std::strtod(cents.c_str(), nullptr);
  if (fraction[2] >= '5') value += 1;
  if (!std::isfinite(value)) return AmountText::NotNumeric;
  *amount = value / 100;
  return AmountText::Ok;
}

std::int16_t UpdatePayeeBalance(const char* name, double amount) {
  if (name[0] == '.') return 1;
  pxError = addToPayee(name, amount);
  if (pxError == PXSUCCESS) return 0;
  ParadoxError(pxError);
  return pxError;
}

int PRINTABORTPROC(HDC printer, int code) {
  (void)printer;
  (void)code;
  return 1;
}

// The first number from `from` on that no item of the working account has:
// a check typed with a number in the other items' range must not stop them.
static PXCODE firstFreeNumber(std::int16_t from, std::int16_t* number) {
  const char account[2] = {currentAccount, '\0'};
  FIELDHANDLE accountField = 0, numberField = 0;
  PXCODE status = PXFldHandle(hCheck, "check_account", &accountField);
  if (status == PXSUCCESS) status = PXFldHandle(hCheck, "check_number", &numberField);
  if (status == PXSUCCESS) status = PXPutAlpha(rCheck, accountField, account);
  for (*number = from; status == PXSUCCESS; ++*number) {
    status = PXPutShort(rCheck, numberField, *number);
    if (status == PXSUCCESS) status = PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST);
    if (status == PXERR_RECNOTFOUND) return PXSUCCESS;
    if (*number == kLastNumber) break;
  }
  return status == PXSUCCESS ? PXERR_KEYVIOL : status;
}

PXCODE PostItem(const Posting& posting) {
  PXCODE status = posting_detail::BeginWithAccount();
  if (status == PXSUCCESS && posting.counter == ItemCounter::Other) {
    status = firstFreeNumber(account_next_record, &check_number);
  }
  check_account = currentAccount;
  if (status == PXSUCCESS) status = PutCheckData(rCheck);
  if (status == PXSUCCESS) status = PXRecInsert(hCheck, rCheck);
  // The counter stays at the last number once it has been given, so finding
  // that number taken means the kind has no numbers left.
  if (status == PXERR_KEYVIOL && posting.counter == ItemCounter::Other && check_number == kLastNumber) {
    PXUnitRollback();
    showNumbersUsedUp();
    return status;
  }
  if (status == PXSUCCESS) status = insertSplits(posting.splits);
  if (status == PXSUCCESS && posting.addPayee) status = insertNewPayee(check_payee);
  if (status == PXSUCCESS && posting.countPayee) status = addToPayee(check_payee, check_amount);
  return posting_detail::FinishWithAccount(status, posting.balanceChange, posting.counter, check_number, true);
}

PXCODE SaveWorkingAccount() {
  const double balance = Balance;
  const std::int16_t next = NextRecord, check = LastCheck, online = LastOLB;
  return ChangeWithAccount(0, [&] {
    account_balance = balance;
    account_next_record = next;
    account_last_check = check;
    account_last_OLB = online;
    return PXSUCCESS;
  });
}
