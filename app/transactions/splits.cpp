// The split dialog: spreads the amount of the item being entered in the
// withdrawal or deposit window over the working account's categories.
//
// The list holds one line per category. A category line ("W Withdrawals")
// takes the Split Amount when chosen and becomes a split line
// ("W-60.00    (Withdrawals)"), whose second character is "-"; choosing a
// split line gives its part back. The amount not yet given lives only as
// the text of the Remaining Amt, read again whenever it is needed. "Done"
// keeps the parts in PendingSplits; the posting that follows stores them
// with the item, so nothing is written here.
#include "app/transactions/splits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

std::vector<PendingSplit> PendingSplits;

namespace {

constexpr int kAmountCharacters = 8;   // as the entry windows' Amount box admits
constexpr int kNumberCharacters = 5;   // item numbers are read whole
constexpr int kPayeeCharacters = 30;
constexpr long long kMostCents = 100'000'000'000LL;  // far above anything a box can hold

std::string boxText(HWND window, int id, int characters) {
  std::string text(static_cast<std::size_t>(characters) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetDlgItemText(window, id, text.data(), characters + 1)));
  return text;
}

// An amount in cents; 0 for a text that is no amount. The dialog pads the
// amounts it shows with blanks, so blanks around one are not part of it.
long long cents(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::string trimmed = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') + 1 - first);
  double amount = 0;
  if (ReadAmount(trimmed, &amount) != AmountText::Ok || amount * 100 > static_cast<double>(kMostCents)) return 0;
  return std::llround(amount * 100);
}

std::string format(const char* pattern, long long amount) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, static_cast<double>(amount) / 100);
  return text;
}

std::string categoryLine(char letter, const char* name) {
  char line[64];
  std::snprintf(line, sizeof line, "%c %-15s", letter, name);
  return line;
}

std::string splitLine(char letter, long long part, const char* name) {
  char line[64];
  std::snprintf(line, sizeof line, "%c-%-8.2lf (%-s)", letter, static_cast<double>(part) / 100, name);
  return line;
}

bool isSplitLine(const std::string& line) { return line.size() > 1 && line[1] == '-'; }

// A split line's part: from its third character up to the first blank.
long long partOf(const std::string& line) { return cents(line.substr(2, line.find(' ', 2) - 2)); }

// The working account's category of this letter, read into the category
// variables; reported and false when it cannot be read.
bool readCategory(char letter) {
  category_account = currentAccount;
  category = letter;
  const char account[2] = {category_account, '\0'};
  const char text[2] = {category, '\0'};
  PXFldHandle(hCategory, "category_account", &fHandle);
  PXPutAlpha(rCategory, fHandle, account);
  PXFldHandle(hCategory, "category", &fHandle);
  PXPutAlpha(rCategory, fHandle, text);
  pxError = PXSrchKey(hCategory, rCategory, 2, SEARCHFIRST);
  if (pxError == PXSUCCESS) pxError = PXRecGet(hCategory, rCategory);
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  GetCategoryData(rCategory);
  return true;
}

// The list is sorted and a line keeps its letter, so the new line takes the
// old one's place.
void replaceLine(HWND dialog, int index, const std::string& line) {
  ListDelete(dialog, IDC_ITEM_CATEGORY, index);
  ListAdd(dialog, IDC_ITEM_CATEGORY, line);
}

void setMessage(HWND dialog, const char* text) { SetDlgItemText(dialog, IDC_MESSAGE_LINE, text); }

void showRemaining(HWND dialog, const char* pattern, long long remaining) {
  const std::string text = format(pattern, remaining);
  SetDlgItemText(dialog, IDC_SPLIT_REMAINING, text);
  SetDlgItemText(dialog, IDC_SPLIT_AMOUNT, text);
}

long long remaining(HWND dialog) { return cents(boxText(dialog, IDC_SPLIT_REMAINING, 32)); }

// The next part is typed over the amount the box offers.
void focusSplitAmount(HWND dialog) {
  FocusControl(dialog, IDC_SPLIT_AMOUNT);
  EditSetSel(dialog, IDC_SPLIT_AMOUNT, 0, -1);
}

void readCaller(HWND dialog, HWND caller) {
  split_account = currentAccount;
  const std::string number = boxText(caller, IDC_ITEM_NUMBER, kNumberCharacters);
  const long value = std::strtol(number.c_str(), nullptr, 10);
  split_number = static_cast<std::int16_t>(value > 0 && value <= 32767 ? value : 0);
  const std::string payee = boxText(caller, IDC_ITEM_PAYEE, kPayeeCharacters);
  SetDlgItemText(dialog, IDC_ITEM_NUMBER, number + "; " + payee);
  const std::string amount = boxText(caller, IDC_ITEM_AMOUNT, kAmountCharacters);
  SetDlgItemText(dialog, IDC_ITEM_AMOUNT, amount);
  SetDlgItemText(dialog, IDC_SPLIT_AMOUNT, amount);
  SetDlgItemText(dialog, IDC_SPLIT_REMAINING, amount);
}

void listCategories(HWND dialog) {
  ListReset(dialog, IDC_ITEM_CATEGORY);
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hCategory, "category_account", &fHandle);
  PXPutAlpha(rCategory, fHandle, account);
  for (PXCODE rc = PXSrchKey(hCategory, rCategory, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hCategory)) {
    if (PXRecGet(hCategory, rCategory) != PXSUCCESS) break;
    GetCategoryData(rCategory);
    if (category_account != currentAccount) break;
    ListAdd(dialog, IDC_ITEM_CATEGORY, categoryLine(category, category_name));
  }
}

void onInit(HWND dialog) {
  PendingSplits.clear();
  const HWND caller = GetParent(dialog);
  if (caller != 0 && (caller == hWdrawalWnd || caller == hDepositWnd)) readCaller(dialog, caller);
  LimitText(dialog, IDC_SPLIT_AMOUNT, kAmountCharacters);
  listCategories(dialog);
  setMessage(dialog, "");
}

void giveBack(HWND dialog, int index, const std::string& line) {
  if (!readCategory(line[0])) return;
  replaceLine(dialog, index, categoryLine(category, category_name));
  showRemaining(dialog, "%-8.2lf", remaining(dialog) + partOf(line));
}

void assign(HWND dialog, int index, const std::string& line) {
  const long long part = cents(boxText(dialog, IDC_SPLIT_AMOUNT, kAmountCharacters));
  const long long left = remaining(dialog);
  if (part <= 0) return setMessage(dialog, "Amount was 0 or invalid, ignored!!!");
  if (left - part < 0) return setMessage(dialog, "You can't split more than the original amount!!!");
  if (!readCategory(line[0])) return;
  showRemaining(dialog, "%-6.2lf", left - part);
  replaceLine(dialog, index, splitLine(category, part, category_name));
  setMessage(dialog, "");
}

void onChoose(HWND dialog) {
  const int index = ListGetSel(dialog, IDC_ITEM_CATEGORY);
  const std::string line = ListText(dialog, IDC_ITEM_CATEGORY, index);
  if (isSplitLine(line)) {
    giveBack(dialog, index, line);
  } else if (!line.empty()) {
    assign(dialog, index, line);
  }
  // Choosing a line is an action, not a place to stay: a refused line must
  // be choosable again once the amount is mended.
  ListSetSel(dialog, IDC_ITEM_CATEGORY, -1);
  focusSplitAmount(dialog);
}

void onDone(HWND dialog) {
  if (remaining(dialog) > 0) {
    setMessage(dialog, "You must completely exhaust the remaining amount!!!");
    focusSplitAmount(dialog);
    return;
  }
  PendingSplits.clear();
  for (int i = 0, n = ListCount(dialog, IDC_ITEM_CATEGORY); i < n; ++i) {
    const std::string line = ListText(dialog, IDC_ITEM_CATEGORY, i);
    if (isSplitLine(line)) PendingSplits.push_back({line[0], static_cast<double>(partOf(line)) / 100});
  }
  EndDialog(dialog, 0);
}

bool onCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_ITEM_CATEGORY:
      if (HIWORD(wParam) == LBN_SELCHANGE) onChoose(dialog);
      return true;
    case IDC_SPLIT_DONE:
      onDone(dialog);
      return true;
    case IDC_CANCEL:
      PendingSplits.clear();
      EndDialog(dialog, -1);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "SPLITS");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool SPLITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR:
      return RedMessageLine(wParam, lParam);
    case WM_INITDIALOG:
      onInit(dialog);
      return true;  // the list takes the focus
    case WM_COMMAND:
      return onCommand(dialog, wParam);
    default:
      return false;
  }
}
