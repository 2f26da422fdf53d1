// The category form: retrieve, add, update and delete the working account's
// categories. One default button does what the form's state says (retrieve,
// update, add or delete, in that order of precedence); the "Delete?" box
// switches between update and delete; the letter's list is filled each time
// it drops down. EditCategory is the test item entry applies to a letter.
#include "app/masters/category.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr int kLetter = 825;
constexpr int kDescription = 890;
constexpr int kDelete = 110;
constexpr int kButton = 1;
constexpr int kExit = 3;
constexpr int kHelp = 410;

int cRetrieve, cModify, cAdd, cDelete;
char CategoryMessage[81];

void setMessage(HWND dialog, const char* text) {
  std::snprintf(CategoryMessage, sizeof CategoryMessage, "%s", text);
  SetDlgItemText(dialog, kMessageLine, CategoryMessage);
}

void setState(HWND dialog, int* flag, const char* caption) {
  cRetrieve = cModify = cAdd = cDelete = 0;
  *flag = 1;
  SetDlgItemText(dialog, kButton, caption);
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
  SetDlgItemText(dialog, kDescription, category_name);
  EnableWindow(GetDlgItem(dialog, kDescription), true);
  setState(dialog, &cModify, "Update");
}

void showNew(HWND dialog, char letter) {
  const char text[2] = {letter, '\0'};
  SetDlgItemText(dialog, kLetter, text);
  EnableWindow(GetDlgItem(dialog, kDescription), true);
  SetDlgItemText(dialog, kDescription, "");
  setState(dialog, &cAdd, "Add");
}

void reset(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, kDescription), false);
  SetDlgItemText(dialog, kDescription, "");
  EnableWindow(GetDlgItem(dialog, kLetter), true);
  SetDlgItemText(dialog, kLetter, "");
  setState(dialog, &cRetrieve, "Retrieve");
  SetFocus(GetDlgItem(dialog, kLetter));
}

void retrieve(HWND dialog, char letter, PXCODE found) {
  if (found == PXSUCCESS) {
    const char text[2] = {letter, '\0'};
    SetDlgItemText(dialog, kLetter, text);
    showFound(dialog);
  } else if (found == PXERR_RECNOTFOUND) {
    showNew(dialog, letter);
  } else {
    ParadoxError(found);
    return;
  }
  SetFocus(GetDlgItem(dialog, kDescription));
}

void update(HWND dialog) {
  GetDlgItemText(dialog, kDescription, category_name, sizeof category_name);
  PutCategoryData(rCategory);
  pxError = PXRecUpdate(hCategory, rCategory);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Category was updated");
  reset(dialog);
}

void add(HWND dialog, char letter) {
  category_account = currentAccount;
  category = letter;
  GetDlgItemText(dialog, kDescription, category_name, sizeof category_name);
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
  CheckDlgButton(dialog, kDelete, 0);
  reset(dialog);
}

void onButton(HWND dialog) {
  char letter[2] = {};
  GetDlgItemText(dialog, kLetter, letter, sizeof letter);
  if (letter[0] == '\0' || letter[0] == ' ') {
    setMessage(dialog, "You must select or enter a Category");
    SetFocus(GetDlgItem(dialog, kDescription));
    return;
  }
  const PXCODE found = searchCategory(letter[0]);
  if (cRetrieve) return retrieve(dialog, letter[0], found);
  if (cAdd) return add(dialog, letter[0]);
  if (!cModify && !cDelete) return;
  // An update or delete acts only on the letter in the field: one not on
  // file is looked up instead, never some other category.
  if (found == PXERR_RECNOTFOUND) {
    CheckDlgButton(dialog, kDelete, 0);
    return retrieve(dialog, letter[0], found);
  }
  if (found != PXSUCCESS) return ParadoxError(found);
  if (cModify) return update(dialog);
  remove(dialog);
}

void onDeleteBox(HWND dialog) {
  if (IsDlgButtonChecked(dialog, kDelete)) {
    CheckDlgButton(dialog, kDelete, 0);
    SetDlgItemText(dialog, kButton, "Update");
    cModify = 1;
    cDelete = 0;
  } else {
    CheckDlgButton(dialog, kDelete, 1);
    SetDlgItemText(dialog, kButton, "Delete");
    cModify = 0;
    cDelete = 1;
  }
}

void fillList(HWND dialog) {
  SetCursor(hourglass);
  ListReset(dialog, kLetter);
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hCategory, "category_account", &fHandle);
  PXPutAlpha(rCategory, fHandle, account);
  for (PXCODE rc = PXSrchKey(hCategory, rCategory, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hCategory)) {
    if (PXRecGet(hCategory, rCategory) != PXSUCCESS) break;
    GetCategoryData(rCategory);
    if (category_account != currentAccount) break;
    const std::string entry = std::string(1, category) + " - " + category_name;
    ListAdd(dialog, kLetter, entry);
  }
  SetCursor(arrow);
}

void onSelection(HWND dialog) {
  SetCursor(hourglass);
  const std::string entry = ListText(dialog, kLetter, ListGetSel(dialog, kLetter));
  if (!entry.empty()) {
    const PXCODE found = searchCategory(entry[0]);
    if (found == PXSUCCESS) {
      showFound(dialog);
    } else {
      ParadoxError(found);
    }
  }
  SetCursor(arrow);
  SetFocus(GetDlgItem(dialog, kDescription));
}

void onInit(HWND dialog) {
  TransactionInit(dialog);
  CategoryMessage[0] = '\0';
  SetDlgItemText(dialog, kMessageLine, "");
  SetDlgItemText(dialog, kLetter, "");
  SetDlgItemText(dialog, kDescription, "");
  setState(dialog, &cRetrieve, "Retrieve");
  LimitText(dialog, kLetter, 1);
  LimitText(dialog, kDescription, 15);
  SetFocus(GetDlgItem(dialog, kLetter));
}

bool onCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case kButton:
      onButton(dialog);
      return true;
    case kExit:
      TransactionExit(dialog, &CategoryOpen, &hCategoryWnd);
      return true;
    case kDelete:
      onDeleteBox(dialog);
      return true;
    case kLetter:
      if (HIWORD(wParam) == CBN_DROPDOWN) fillList(dialog);
      if (HIWORD(wParam) == CBN_SELCHANGE) onSelection(dialog);
      return true;
    case kHelp:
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
      PostMessage(dialog, WM_COMMAND, kExit, 0);
      return true;
    case WM_COMMAND:
      return onCommand(dialog, wParam);
    default:
      return false;
  }
}

int EditCategory(char Category) {
  if (optionalCat) return 1;
  return searchCategory(Category) == PXSUCCESS ? 1 : 0;
}
