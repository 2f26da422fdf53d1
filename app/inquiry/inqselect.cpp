// Selection of a register listing: the working account's items copied from
// Checks into the work table Sortab, one record per listed line, each with
// the key text of the order asked for. The table is made with its key, so
// the records land in order as they are inserted and nothing needs copying
// afterwards; making it and the whole walk are one unit of work, so that the
// inserts reach the file together rather than one commit each. By Category
// a split item is selected through its parts only, each part a copy of the
// item whose key names the part's category.
#include <cstdio>

#include "app/base/base.h"
#include "app/inquiry/inqshared.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

namespace {

constexpr ListingKind kListingKinds[] = {
    {IDM_BY_NUMBER, 1, kByNumber},         {IDM_BY_PAYEE, 2, kByPayee},
    {IDM_BY_DATE, 3, kByDate},             {IDM_BY_CREDIT_DEBIT, 4, kByCreditDebit},
    {IDM_BY_CATEGORY, 5, kByCategory},     {IDM_BY_TAX_ITEM, 6, kByTaxItem},
};

// Whether hSort and rSort belong to an open Sortab.
bool sortOpen;

FIELDHANDLE fieldOf(TABLEHANDLE table, const char* name) {
  FIELDHANDLE handle = 0;
  PXFldHandle(table, name, &handle);
  return handle;
}

// Makes Sortab anew and opens it with a record buffer.
PXCODE createSortTable() {
  const auto& fields = SortabLayout.fields;
  const char* names[12];
  const char* types[12];
  for (std::size_t i = 0; i < fields.size(); ++i) {
    names[i] = fields[i].name;
    types[i] = fields[i].type;
  }
  PXCODE rc = PXTblCreate(SortabLayout.name, static_cast<int>(fields.size()), names, types);
  if (rc != PXSUCCESS) return rc;
  const FIELDHANDLE keyFields[] = {1, 2, 3};
  rc = PXKeyAdd(SortabLayout.name, 3, keyFields, 0);
  if (rc != PXSUCCESS) return rc;
  // A work table: its changes need not reach the disk one by one.
  rc = PXTblOpen(SortabLayout.name, &hSort, 0, 0);
  if (rc != PXSUCCESS) return rc;
  rc = PXRecBufOpen(hSort, &rSort);
  if (rc != PXSUCCESS) {
    PXTblClose(hSort);
    return rc;
  }
  sortOpen = true;
  return PXSUCCESS;
}

// Stores the sort record variables with this key; false after the error box.
bool insertSort(const char* key) {
  std::snprintf(sort_field, sizeof sort_field, "%s", key);
  PutSortData(rSort);
  pxError = PXRecInsert(hSort, rSort);
  if (pxError == PXSUCCESS) return true;
  ParadoxError(pxError);
  return false;
}

// The key text of an item for the kinds with one record per item.
void keyOf(int theItem, char key[31]) {
  switch (theItem) {
    case kByNumber: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04d", check_number);
      std::snprintf(key, 31, "%-30s", digits);
      return;
    }
    case kByPayee:
      std::snprintf(key, 31, "%s", check_payee);
      return;
    case kByDate:
      // MM/DD/YY as YY/MM/DD.
      std::snprintf(key, 31, "%.2s/%.2s/%.2s", check_date + 6, check_date, check_date + 3);
      return;
    case kByTaxItem:
      std::snprintf(key, 31, "%1d", 1);
      return;
    case kByCreditDebit:
      std::snprintf(key, 31, "%1d", check_credit);
      return;
    case kByCategory:
    default:
      key[0] = check_category;
      key[1] = '\0';
      return;
  }
}

// By Category: one sort record per part of the split item just read, keyed
// by the part's category and the split marker. A failed insert ends only
// this item's parts.
void selectSplitParts() {
  const char account[2] = {check_account, '\0'};
  PXPutAlpha(rSplit, fieldOf(hSplit, "split_account"), account);
  PXPutShort(rSplit, fieldOf(hSplit, "split_number"), check_number);
  for (PXCODE rc = PXSrchKey(hSplit, rSplit, 2, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hSplit)) {
    PXRecGet(hSplit, rSplit);
    GetSplitData(rSplit);
    if (split_account != check_account || split_number != check_number) return;
    CheckToSort();
    const char key[3] = {split_category, kSplitMarker, '\0'};
    if (!insertSort(key)) return;
  }
}

}  // namespace

const ListingKind* FindListingKind(int command) {
  for (const ListingKind& kind : kListingKinds) {
    if (kind.command == command) return &kind;
  }
  return nullptr;
}

void CheckToSort() {
  sort_account = check_account;
  sort_number = check_number;
  std::snprintf(sort_payee, sizeof sort_payee, "%s", check_payee);
  sort_amount = check_amount;
  std::snprintf(sort_date, sizeof sort_date, "%s", check_date);
  std::snprintf(sort_memo, sizeof sort_memo, "%s", check_memo);
  sort_category = check_category;
  sort_tax = check_tax;
  sort_cleared = check_cleared;
  sort_credit = check_credit;
  sort_voided = check_voided;
}

void RemoveSortTable() {
  if (sortOpen) {
    PXRecBufClose(rSort);
    PXTblClose(hSort);
  }
  sortOpen = false;
  PXTblDelete(SortabLayout.name);
}

PXCODE OrderSortTable() {
  if (sortOpen) {
    PXRecBufClose(rSort);
    PXTblClose(hSort);
  }
  sortOpen = false;
  PXCODE rc = PXTblOpen(SortabLayout.name, &hSort, 0, 1);
  if (rc != PXSUCCESS) return rc;
  rc = PXRecBufOpen(hSort, &rSort);
  if (rc != PXSUCCESS) {
    PXTblClose(hSort);
    return rc;
  }
  sortOpen = true;
  return PXSUCCESS;
}

bool SelectItems(int command) {
  const ListingKind* kind = FindListingKind(command);
  if (kind == nullptr) return false;
  // The table, its key and its records reach the file together.
  const bool unit = PXUnitBegin() == PXSUCCESS;
  pxError = createSortTable();
  if (pxError != PXSUCCESS) {
    if (unit) PXUnitRollback();
    ui::SetCursor(arrow);
    ParadoxError(pxError);
    return false;
  }
  const char account[2] = {currentAccount, '\0'};
  PXPutAlpha(rCheck, fieldOf(hCheck, "check_account"), account);
  pxError = PXSrchKey(hCheck, rCheck, 1, SEARCHFIRST);
  inq_type = kind->inqType;
  while (pxError == PXSUCCESS) {
    PXRecGet(hCheck, rCheck);
    GetCheckData(rCheck);
    if (check_account != currentAccount) break;
    if (kind->theItem == kByCategory && check_category == kSplitMarker) {
      selectSplitParts();
    } else if (kind->theItem != kByTaxItem || check_tax == 1) {
      CheckToSort();
      char key[31];
      keyOf(kind->theItem, key);
      if (!insertSort(key)) break;
    }
    pxError = PXRecNext(hCheck);
  }
  if (unit) {
    const PXCODE rc = PXUnitCommit();
    if (rc != PXSUCCESS) {
      ui::SetCursor(arrow);
      ParadoxError(rc);
      return false;
    }
  }
  return true;
}
