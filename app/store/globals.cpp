// Table creation. Each Initialize operation draws its progress on the main
// window, closes and deletes the table, creates it from its layout with its
// key, seeds it, and leaves it open in the global handles. A table's seeding
// is one unit of work, rolled back at its first failure, so a failure never
// leaves half a seed behind.
#include "app/store/globals.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

class Progress {
 public:
  explicit Progress(const char* firstLine) : dc_(GetDC(hWnd)) {
    SetCursor(hourglass);
    line(1, firstLine);
  }
  ~Progress() { ReleaseDC(hWnd, dc_); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void line(int number, const char* text) { TextOut(dc_, 10, 25 + 20 * (number - 1), text); }

 private:
  HDC dc_;
};

// Creates the table with its layout and key; false after reporting a
// failure (the key's failure only when reportKey).
bool createTable(const char* name, const TableLayout& layout, bool reportKey) {
  std::vector<const char*> names;
  std::vector<const char*> types;
  for (const FieldLayout& f : layout.fields) {
    names.push_back(f.name);
    types.push_back(f.type);
  }
  pxError = PXTblCreate(name, static_cast<int>(names.size()), names.data(), types.data());
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  std::vector<FIELDHANDLE> keys;
  for (int i = 1; i <= layout.keyFields; ++i) keys.push_back(static_cast<FIELDHANDLE>(i));
  pxError = PXKeyAdd(name, layout.keyFields, keys.data(), 0);
  if (pxError != PXSUCCESS) {
    if (reportKey) ParadoxError(pxError);
    return false;
  }
  return true;
}

void reopen(const char* name, TABLEHANDLE* table, RECORDHANDLE* record) {
  pxError = PXTblOpen(name, table, 0, 1);
  if (pxError == PXSUCCESS) pxError = PXRecBufOpen(*table, record);
  SetCursor(arrow);
  InvalidateRect(hWnd, nullptr, true);
}

void discard(const char* name, TABLEHANDLE* table, RECORDHANDLE* record) {
  PXRecBufClose(*record);
  PXTblClose(*table);
  *record = 0;
  *table = 0;
  PXTblDelete(name);
}

// Opens a freshly made table for seeding; false after reporting.
bool openForSeeding(const char* name, TABLEHANDLE* table, RECORDHANDLE* record) {
  pxError = PXTblOpen(name, table, 0, 1);
  if (pxError == PXSUCCESS) pxError = PXRecBufOpen(*table, record);
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  return true;
}

void closeAfterSeeding(TABLEHANDLE* table, RECORDHANDLE* record) {
  PXRecBufClose(*record);
  PXTblClose(*table);
  *record = 0;
  *table = 0;
}

void copyText(char* dest, size_t size, const char* text) { std::snprintf(dest, size, "%s", text); }

// Runs a table's seeding as one unit of work: the table keeps all of its
// seed, or none of it. seed reports its own failure and returns false; a
// unit that cannot begin or commit is reported here. True when committed.
template <typename Seed>
bool seedInOneUnit(Seed seed) {
  pxError = PXUnitBegin();
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  if (!seed()) {
    PXUnitRollback();
    return false;
  }
  pxError = PXUnitCommit();
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  return true;
}

// An insert or update of seeding; false after reporting its failure.
bool stored(PXCODE status) {
  pxError = status;
  if (pxError == PXSUCCESS) return true;
  ParadoxError(pxError);
  return false;
}

void seedAccount(Progress& progress) {
  if (!openForSeeding("Account", &hAccount, &rAccount)) return;
  progress.line(2, "Building default record...");
  account_default = '0';
  copyText(account_name, sizeof account_name, "Checking Account");
  account_number[0] = '\0';
  account_bank[0] = '\0';
  copyText(account_version, sizeof account_version, " 7.0");
  account_archive = '\0';
  account_balance = 0;
  account_next_record = 6000;
  account_last_check = 100;
  account_last_OLB = 4000;
  account_triggers = 0;
  account_category_opt = 0;
  const bool created = seedInOneUnit([] {
    PutAccountData(rAccount);
    return stored(PXRecInsert(hAccount, rAccount));
  });
  if (created) progress.line(3, "Default account was successfully created");
  closeAfterSeeding(&hAccount, &rAccount);
}

void seedCategories(Progress& progress) {
  if (!openForSeeding("Category", &hCategory, &rCategory)) return;
  progress.line(2, "Loading default categories...");
  struct Seed {
    char letter;
    const char* name;
  };
  static constexpr Seed kSeeds[] = {
      {'A', "DB Adjustment"}, {'D', "Deposit"}, {'J', "CR Adjustment"}, {'S', "Service Chgs"}, {'W', "Withdrawals"}};
  seedInOneUnit([] {
    for (const Seed& seed : kSeeds) {
      category_account = '0';
      category = seed.letter;
      copyText(category_name, sizeof category_name, seed.name);
      PutCategoryData(rCategory);
      if (!stored(PXRecInsert(hCategory, rCategory))) return false;
    }
    return true;
  });
  closeAfterSeeding(&hCategory, &rCategory);
}

// One item's amount onto its payee, making the payee when it is new; false
// after reporting a failure.
bool addToPayee(FIELDHANDLE accountField, FIELDHANDLE nameField) {
  const char account[2] = {check_account, '\0'};
  PXPutAlpha(rPayee, accountField, account);
  PXPutAlpha(rPayee, nameField, check_payee);
  pxError = PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
  if (pxError == PXERR_RECNOTFOUND) {
    payee_account = check_account;
    copyText(payee_name, sizeof payee_name, check_payee);
    payee_description[0] = payee_address[0] = payee_city[0] = '\0';
    payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
    payee_balance = check_amount;
    PutPayeeData(rPayee);
    return stored(PXRecInsert(hPayee, rPayee));
  }
  if (pxError == PXSUCCESS) pxError = PXRecGet(hPayee, rPayee);
  if (pxError != PXSUCCESS) return stored(pxError);
  GetPayeeData(rPayee);
  payee_balance += check_amount;
  PutPayeeData(rPayee);
  return stored(PXRecUpdate(hPayee, rPayee));
}

// The payees are rebuilt whole or not at all: the walk stops at the first
// failure, which undoes what it had made.
void seedPayees(Progress& progress) {
  if (!openForSeeding("Payees", &hPayee, &rPayee)) return;
  FIELDHANDLE accountField = 0;
  FIELDHANDLE nameField = 0;
  PXFldHandle(hPayee, "payee_account", &accountField);
  PXFldHandle(hPayee, "payee_name", &nameField);
  seedInOneUnit([&] {
    for (PXCODE move = PXRecFirst(hCheck); move == PXSUCCESS; move = PXRecNext(hCheck)) {
      if (PXRecGet(hCheck, rCheck) != PXSUCCESS) continue;
      GetCheckData(rCheck);
      if (check_payee[0] == '.' || check_voided != 0) continue;
      char text[96];
      std::snprintf(text, sizeof text, "Loading %-s %-50s", check_payee, " ");
      progress.line(2, text);
      if (!addToPayee(accountField, nameField)) return false;
    }
    return true;
  });
  closeAfterSeeding(&hPayee, &rPayee);
}

}  // namespace

void InitializeAccount() {
  Progress progress("Creating new account table...");
  discard("Account", &hAccount, &rAccount);
  if (createTable("Account", AccountLayout, true)) seedAccount(progress);
  reopen("Account", &hAccount, &rAccount);
}

void InitializeMaster(const char* tableName) {
  Progress progress("Creating new check table...");
  PXRecBufClose(rCheck);
  PXTblClose(hCheck);
  rCheck = 0;
  hCheck = 0;
  PXTblDelete(tableName);
  createTable(tableName, ChecksLayout, true);
  // The working register stays open, whatever table was made.
  reopen("Checks", &hCheck, &rCheck);
}

void InitializeSplits() {
  Progress progress("Creating new category split table...");
  discard("Splits", &hSplit, &rSplit);
  createTable("Splits", SplitsLayout, true);
  reopen("Splits", &hSplit, &rSplit);
}

void InitializeCategory() {
  Progress progress("Creating new category table...");
  discard("Category", &hCategory, &rCategory);
  if (createTable("Category", CategoryLayout, true)) seedCategories(progress);
  reopen("Category", &hCategory, &rCategory);
}

void InitializePayee() {
  Progress progress("Creating new payee table...");
  discard("Payees", &hPayee, &rPayee);
  // A key that cannot be added is not reported: the table is reopened as it is.
  if (createTable("Payees", PayeesLayout, false)) seedPayees(progress);
  reopen("Payees", &hPayee, &rPayee);
}

bool BackupDatabase() {
  const std::tm now = LocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                now.tm_hour, now.tm_min, now.tm_sec);
  const std::string base = std::string("vantory-backup-") + stamp;
  PXCODE rc = PXBackup((base + ".db").c_str());
  // Numbered only when that second already has its copy; no limit, so a
  // destroying command is never refused for want of a name.
  for (long n = 2; rc == PXERR_TABLEEXISTS; ++n) rc = PXBackup((base + "-" + std::to_string(n) + ".db").c_str());
  if (rc == PXSUCCESS) return true;
  const std::string text = std::string("The register could not be backed up, so nothing was changed.\n") + PXErrMsg(rc);
  MessageBox(hWnd, text, "Error", MB_OK | MB_ICONSTOP);
  return false;
}
