// The category form: retrieve, add, update and delete the working account's
// categories. One default button does what the form's state says (retrieve,
// update, add or delete, in that order of precedence); the "Delete?" box
// switches between update and delete; the letter's list is filled each time
// it drops down. An update or delete of a letter not on file looks it up
// instead. EditCategory is the test item entry applies to a letter.
#include "app/masters/category.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

int cRetrieve, cModify, cAdd, cDelete;
char CategoryMessage[81];

void setMessage(HWND dialog, const char* text) {
  std::snprintf(CategoryMessage, sizeof CategoryMessage, "%s", text);
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, CategoryMessage);
}

void setState(HWND dialog, int* flag, const char* caption) {
  cRetrieve = cModify = cAdd = cDelete = 0;
  *flag = 1;
  SetDlgItemText(dialog, IDC_CATEGORY_ACTION, caption);
}

// Searches the working account's category of this letter; the status.
PXCODE searchCategory(char letter) {
  category_account = currentAccount;
  category = letter;
  const char account[2] = {category_account, '\0'};
  const char text[2] = {category, '\0'};
  PXFldHandle(hCategory, "category_account", &fHandle);
  PXPutAlpha(rCategory, fHandle, account);
  PXFldHandle(hCategory, "category", &fHandle);
  PXPutAlpha(rCategory, fHandle, text);
  return PXSrchKey(hCategory, rCategory, 2, SEARCHFIRST);
}

void showFound(HWND dialog) {
  PXRecGet(hCategory, rCategory);
  GetCategoryData(rCategory);
  SetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, category_name);
  EnableWindow(GetDlgItem(dialog, IDC_CATEGORY_DESCRIPTION), true);
  setState(dialog, &cModify, "Update");
}

// A letter not on file: the form offers to add it.
void offerAdd(HWND dialog, char letter) {
  const char text[2] = {letter, '\0'};
  SetDlgItemText(dialog, IDC_CATEGORY_LETTER, text);
  EnableWindow(GetDlgItem(dialog, IDC_CATEGORY_DESCRIPTION), true);
  setState(dialog, &cAdd, "Add");
}

void reset(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_CATEGORY_DESCRIPTION), false);
  SetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, "");
  EnableWindow(GetDlgItem(dialog, IDC_CATEGORY_LETTER), true);
  SetDlgItemText(dialog, IDC_CATEGORY_LETTER, "");
  setState(dialog, &cRetrieve, "Retrieve");
  FocusControl(dialog, IDC_CATEGORY_LETTER);
}

void retrieve(HWND dialog, char letter, PXCODE found) {
  if (found == PXSUCCESS) {
    const char text[2] = {letter, '\0'};
    SetDlgItemText(dialog, IDC_CATEGORY_LETTER, text);
    showFound(dialog);
  } else if (found == PXERR_RECNOTFOUND) {
    offerAdd(dialog, letter);
    SetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, "");
  } else {
    ParadoxError(found);
    return;
  }
  FocusControl(dialog, IDC_CATEGORY_DESCRIPTION);
}

void update(HWND dialog) {
  GetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, category_name, sizeof category_name);
  PutCategoryData(rCategory);
  pxError = PXRecUpdate(hCategory, rCategory);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Category was updated");
  reset(dialog);
}

void add(HWND dialog, char letter) {
  category_account = currentAccount;
  category = letter;
  GetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, category_name, sizeof category_name);
  PutCategoryData(rCategory);
  pxError = PXRecInsert(hCategory, rCategory);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Category was added");
  reset(dialog);
}

void remove(HWND dialog) {
  pxError = PXRecDelete(hCategory);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Category was deleted");
  CheckDlgButton(dialog, IDC_CATEGORY_DELETE, 0);
  reset(dialog);
}

// An update or delete acts only on the letter in the field. One not on file
// is looked up instead, never some other category, and the form says so
// and keeps the description typed, ready to be added.
void notOnFile(HWND dialog, char letter) {
  CheckDlgButton(dialog, IDC_CATEGORY_DELETE, 0);
  offerAdd(dialog, letter);
  setMessage(dialog, "Category not on file");
  FocusControl(dialog, IDC_CATEGORY_DESCRIPTION);
}

// The letter's category must be on file for an update or a delete.
bool onFile(HWND dialog, char letter, PXCODE found) {
  if (found == PXERR_RECNOTFOUND) {
    notOnFile(dialog, letter);
    return false;
  }
  if (found != PXSUCCESS) {
    ParadoxError(found);
    return false;
  }
  return true;
}

// The first flag set wins, in the order retrieve, update, add, delete: the
// "Delete?" box sets update or delete without clearing the others.
void onButton(HWND dialog) {
  char letter[2] = {};
  GetDlgItemText(dialog, IDC_CATEGORY_LETTER, letter, sizeof letter);
  // A control character (the split marker among them) is no letter.
  if (static_cast<unsigned char>(letter[0]) <= ' ') {
    setMessage(dialog, "You must select or enter a Category");
    FocusControl(dialog, IDC_CATEGORY_DESCRIPTION);
    return;
  }
  const PXCODE found = searchCategory(letter[0]);
  if (cRetrieve) return retrieve(dialog, letter[0], found);
  if (cModify) {
    if (onFile(dialog, letter[0], found)) update(dialog);
    return;
  }
  if (cAdd) return add(dialog, letter[0]);
  if (cDelete && onFile(dialog, letter[0], found)) remove(dialog);
}

void onDeleteBox(HWND dialog) {
  if (IsDlgButtonChecked(dialog, IDC_CATEGORY_DELETE)) {
    CheckDlgButton(dialog, IDC_CATEGORY_DELETE, 0);
    SetDlgItemText(dialog, IDC_CATEGORY_ACTION, "Update");
    cModify = 1;
    cDelete = 0;
  } else {
    CheckDlgButton(dialog, IDC_CATEGORY_DELETE, 1);
    SetDlgItemText(dialog, IDC_CATEGORY_ACTION, "Delete");
    cModify = 0;
    cDelete = 1;
  }
}

void fillList(HWND dialog) {
  SetCursor(hourglass);
  ListReset(dialog, IDC_CATEGORY_LETTER);
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hCategory, "category_account", &fHandle);
  PXPutAlpha(rCategory, fHandle, account);
  for (PXCODE rc = PXSrchKey(hCategory, rCategory, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hCategory)) {
    if (PXRecGet(hCategory, rCategory) != PXSUCCESS) break;
    GetCategoryData(rCategory);
    if (category_account != currentAccount) break;
    const std::string entry = std::string(1, category) + " - " + category_name;
    ListAdd(dialog, IDC_CATEGORY_LETTER, entry);
  }
  SetCursor(arrow);
}

void onSelection(HWND dialog) {
  SetCursor(hourglass);
  const std::string entry = ListText(dialog, IDC_CATEGORY_LETTER, ListGetSel(dialog, IDC_CATEGORY_LETTER));
  if (!entry.empty()) {
    const PXCODE found = searchCategory(entry[0]);
    if (found == PXSUCCESS) {
      showFound(dialog);
    } else {
      ParadoxError(found);
    }
  }
  SetCursor(arrow);
  FocusControl(dialog, IDC_CATEGORY_DESCRIPTION);
}

void onInit(HWND dialog) {
  TransactionInit(dialog);
  CategoryMessage[0] = '\0';
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, "");
  SetDlgItemText(dialog, IDC_CATEGORY_LETTER, "");
  SetDlgItemText(dialog, IDC_CATEGORY_DESCRIPTION, "");
  setState(dialog, &cRetrieve, "Retrieve");
  LimitText(dialog, IDC_CATEGORY_LETTER, 1);
  LimitText(dialog, IDC_CATEGORY_DESCRIPTION, 15);
  FocusControl(dialog, IDC_CATEGORY_LETTER);
}

bool onCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_CATEGORY_ACTION:
      onButton(dialog);
      return true;
    case IDC_EXIT:
      TransactionExit(dialog, &CategoryOpen, &hCategoryWnd);
      return true;
    case IDC_CATEGORY_DELETE:
      onDeleteBox(dialog);
      return true;
    case IDC_CATEGORY_LETTER:
      if (HIWORD(wParam) == CBN_DROPDOWN) fillList(dialog);
      if (HIWORD(wParam) == CBN_SELCHANGE) onSelection(dialog);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "CATEGORIES");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CATEGORYWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(dialog);
      return false;  // the focus is set
    case WM_ACTIVATE:
      TransactionActivate(dialog, wParam);
      return false;
    case WM_CLOSE:
      PostMessage(dialog, WM_COMMAND, IDC_EXIT, 0);
      return true;
    case WM_COMMAND:
      return onCommand(dialog, wParam);
    default:
      return false;
  }
}

int EditCategory(char Category) {
  // The split marker typed by hand would make a split item without parts.
  if (Category != '\0' && static_cast<unsigned char>(Category) < ' ') return 0;
  if (optionalCat) return 1;
  return searchCategory(Category) == PXSUCCESS ? 1 : 0;
}

namespace {

PXCODE addCategoryLines(HWND window, int comboId) {
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  PXCODE rc = PXTblOpen("Category", &table, 0, 1);
  if (rc != PXSUCCESS) return rc;
  FIELDHANDLE accountField = 0, letterField = 0, nameField = 0;
  rc = PXRecBufOpen(table, &record);
  if (rc == PXSUCCESS) rc = PXFldHandle(table, "category_account", &accountField);
  if (rc == PXSUCCESS) rc = PXFldHandle(table, "category", &letterField);
  if (rc == PXSUCCESS) rc = PXFldHandle(table, "category_name", &nameField);
  const char key[2] = {currentAccount, '\0'};
  if (rc == PXSUCCESS) rc = PXPutAlpha(record, accountField, key);
  if (rc == PXSUCCESS) rc = PXSrchKey(table, record, 1, SEARCHFIRST);
  for (; rc == PXSUCCESS; rc = PXRecNext(table)) {
    rc = PXRecGet(table, record);
    if (rc != PXSUCCESS) break;
    char account[2] = {}, letter[2] = {}, name[sizeof category_name] = {};
    PXGetAlpha(record, accountField, sizeof account, account);
    if (account[0] != currentAccount) break;
    PXGetAlpha(record, letterField, sizeof letter, letter);
    PXGetAlpha(record, nameField, sizeof name, name);
    ListAdd(window, comboId, std::string(letter) + " - " + name);
  }
  PXTblClose(table);  // its buffer goes with it
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc;
}

}  // namespace

std::string CategoryEntry(char letter, const char* fallback) {
  if (letter == '\0') return fallback != nullptr ? fallback : "";
  if (searchCategory(letter) == PXSUCCESS && PXRecGet(hCategory, rCategory) == PXSUCCESS) {
    GetCategoryData(rCategory);
    return std::string(1, letter) + " - " + category_name;
  }
  return fallback != nullptr ? std::string(fallback) : std::string(1, letter);
}

void FillCategoryList(HWND window, int comboId) {
  // Emptying the list empties the box too: what it showed stays.
  char shown[64] = {};
  GetDlgItemText(window, comboId, shown, sizeof shown);
  ListReset(window, comboId);
  pxError = addCategoryLines(window, comboId);
  SetDlgItemText(window, comboId, shown);
  if (pxError != PXSUCCESS) ParadoxError(pxError);
}
