// The account form and the working-account dialog.
//
// The form runs through three states in AU_Action: retrieve (1), add (2) and
// modify or delete (3); the one action button does what the state says and
// the form then goes back to retrieve. The form keeps the id it retrieved:
// add, modify and delete act on that id only, and typing another id returns
// the form to retrieve. Modify and delete find the record again just before
// acting and change only what the form edits, since the record variables
// and the table's current record are shared with every other window.
//
// The working-account dialog switches currentAccount and reloads the values
// all postings use (LoadWorkingAccount, shared with start-up).
#include "app/masters/aupdate.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr const char* kNotOnFile = "Account information not in database";

int AU_Action;
char AccountMessage[81];
// The id of the account on the form: the one retrieved, or the new one.
char retrievedId;

void setMessage(HWND dialog, const char* text) {
  std::snprintf(AccountMessage, sizeof AccountMessage, "%s", text);
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, AccountMessage);
}

std::string accountEntry(char id, const char* name) { return std::string(1, id) + " - " + name; }

PXCODE searchAccount(char id) {
  const char key[2] = {id, '\0'};
  PXFldHandle(hAccount, "account_default", &fHandle);
  PXPutAlpha(rAccount, fHandle, key);
  return PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
}

// Searches the account and reads it into the record variables.
PXCODE readAccount(char id) {
  PXCODE rc = searchAccount(id);
  if (rc == PXSUCCESS) rc = PXRecGet(hAccount, rAccount);
  if (rc == PXSUCCESS) GetAccountData(rAccount);
  return rc;
}

// Every account's list entry, read through a cursor of its own: the walk
// leaves the shared record variables and the table's current record to the
// windows that rely on them. The field keeps showing the account it showed.
void fillAccountList(HWND dialog) {
  SetCursor(hourglass);
  const std::string shown = WindowText(GetDlgItem(dialog, IDC_ACCOUNT_ID));
  ListReset(dialog, IDC_ACCOUNT_ID);
  SetDlgItemText(dialog, IDC_ACCOUNT_ID, shown);
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  pxError = PXTblOpen("Account", &table, 0, 1);
  if (pxError == PXSUCCESS) pxError = PXRecBufOpen(table, &record);
  if (pxError != PXSUCCESS) {
    if (table != 0) PXTblClose(table);
    SetCursor(arrow);
    return ParadoxError(pxError);
  }
  FIELDHANDLE idField = 0;
  FIELDHANDLE nameField = 0;
  PXFldHandle(table, "account_default", &idField);
  PXFldHandle(table, "account_name", &nameField);
  for (PXCODE rc = PXRecFirst(table); rc == PXSUCCESS; rc = PXRecNext(table)) {
    if (PXRecGet(table, record) != PXSUCCESS) break;
    char id[2] = {};
    char name[sizeof account_name] = {};
    PXGetAlpha(record, idField, sizeof id, id);
    PXGetAlpha(record, nameField, sizeof name, name);
    ListAdd(dialog, IDC_ACCOUNT_ID, accountEntry(id[0], name));
  }
  PXTblClose(table);
  SetCursor(arrow);
}

// ---------------------------------------------------------------------------
// The account form.

void InitializeNewAccount() {
  account_name[0] = account_bank[0] = account_number[0] = '\0';
  std::snprintf(account_version, sizeof account_version, " 7.0");
  account_archive = '\0';
  account_balance = 0;
  account_next_record = 6000;
  account_last_check = 100;
  account_last_OLB = 4000;
  account_triggers = 0;
  account_category_opt = 0;
}

void SetUpAcctRetrieve(HWND dialog) {
  for (int id : {IDC_ACCOUNT_NAME, IDC_ACCOUNT_BANK, IDC_ACCOUNT_NUMBER}) {
    EnableWindow(GetDlgItem(dialog, id), false);
    SetDlgItemText(dialog, id, "");
  }
  for (int id : {IDC_ACCOUNT_VERSION, IDC_ACCOUNT_ARCHIVED, IDC_ACCOUNT_NEXT_OLB, IDC_ACCOUNT_NEXT_RECORD}) {
    SetDlgItemText(dialog, id, "");
  }
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_DELETE), false);
  CheckDlgButton(dialog, IDC_ACCOUNT_DELETE, 0);
  SetDlgItemText(dialog, IDC_RETRIEVE, "Retrieve");
  SetDlgItemText(dialog, IDC_ACCOUNT_ID, "");
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_ID), true);
  FocusControl(dialog, IDC_ACCOUNT_ID);
}

const char* archivedText(char mark) {
  if (mark == 'A') return "Yes";
  if (mark == 'R') return "Restored";
  return "No";
}

void SetUpAcctUpdate(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_BANK), true);
  SetDlgItemText(dialog, IDC_ACCOUNT_BANK, account_bank);
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_NUMBER), true);
  SetDlgItemText(dialog, IDC_ACCOUNT_NUMBER, account_number);
  SetDlgItemText(dialog, IDC_ACCOUNT_VERSION, account_version);
  SetDlgItemText(dialog, IDC_ACCOUNT_ARCHIVED, archivedText(account_archive));
  SetDlgItemText(dialog, IDC_ACCOUNT_NEXT_OLB, std::to_string(account_last_OLB));
  SetDlgItemText(dialog, IDC_ACCOUNT_NEXT_RECORD, std::to_string(account_next_record));
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_DELETE), true);
  CheckDlgButton(dialog, IDC_ACCOUNT_DELETE, 0);
  EnableWindow(GetDlgItem(dialog, IDC_ACCOUNT_NAME), true);
  SetDlgItemText(dialog, IDC_ACCOUNT_NAME, account_name);
  FocusControl(dialog, IDC_ACCOUNT_NAME);
}

int GetAccount(HWND dialog) {
  char id[2] = {};
  GetDlgItemText(dialog, IDC_ACCOUNT_ID, id, sizeof id);
  account_default = id[0];
  if (static_cast<unsigned char>(id[0]) <= ' ') {
    setMessage(dialog, "Nothing entered to retrieve");
    AU_Action = 0;
    return 0;
  }
  retrievedId = id[0];
  pxError = readAccount(id[0]);
  if (pxError == PXSUCCESS) {
    setMessage(dialog, "Account information was retrieved");
    AU_Action = 3;
    return 0;
  }
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(dialog, kNotOnFile);
  } else {
    ParadoxError(pxError);
  }
  AU_Action = 2;
  return IDC_ACCOUNT_ID;
}

// A counter as typed: blanks around it are allowed, otherwise digits only,
// and no more than the 16-bit field holds. Empty leaves the value alone.
enum class Counter : std::uint8_t { Empty, Number, Bad };

Counter readCounter(HWND dialog, int id, std::int16_t* value) {
  const std::string text = WindowText(GetDlgItem(dialog, id));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return Counter::Empty;
  const std::size_t last = text.find_last_not_of(' ');
  long number = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return Counter::Bad;
    number = number * 10 + (text[i] - '0');
    if (number > 32767) return Counter::Bad;
  }
  *value = static_cast<std::int16_t>(number);
  return Counter::Number;
}

// 0, or the counter that cannot be stored, after saying so.
int EditCounters(HWND dialog) {
  struct Field {
    int id;
    const char* message;
  };
  static constexpr Field kCounters[] = {
      {IDC_ACCOUNT_NEXT_OLB, "Next OLB must be a whole number from 0 to 32767"},
      {IDC_ACCOUNT_NEXT_RECORD, "Next Non-check must be a whole number from 0 to 32767"},
  };
  for (const Field& field : kCounters) {
    std::int16_t ignored = 0;
    if (readCounter(dialog, field.id, &ignored) != Counter::Bad) continue;
    setMessage(dialog, field.message);
    FocusControl(dialog, field.id);
    return field.id;
  }
  return 0;
}

// What the form edits, over the record variables. The counters have passed
// EditCounters; an empty one keeps the value already there.
void readForm(HWND dialog) {
  GetDlgItemText(dialog, IDC_ACCOUNT_NAME, account_name, sizeof account_name);
  GetDlgItemText(dialog, IDC_ACCOUNT_BANK, account_bank, sizeof account_bank);
  GetDlgItemText(dialog, IDC_ACCOUNT_NUMBER, account_number, sizeof account_number);
  readCounter(dialog, IDC_ACCOUNT_NEXT_OLB, &account_last_OLB);
  readCounter(dialog, IDC_ACCOUNT_NEXT_RECORD, &account_next_record);
}

// The account on the form, as stored now, in the record variables and
// current in the table; false, after saying why, when it cannot be had.
bool findRetrieved(HWND dialog) {
  pxError = readAccount(retrievedId);
  if (pxError == PXSUCCESS) return true;
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(dialog, kNotOnFile);
  } else {
    ParadoxError(pxError);
  }
  return false;
}

void AddAccount(HWND dialog) {
  // The defaults again: other windows may have used the variables since.
  InitializeNewAccount();
  account_default = retrievedId;
  readForm(dialog);
  PutAccountData(rAccount);
  pxError = PXRecInsert(hAccount, rAccount);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Account data was added");
}

void ChangeAccount(HWND dialog) {
  if (!findRetrieved(dialog)) return;
  readForm(dialog);
  PutAccountData(rAccount);
  pxError = PXRecUpdate(hAccount, rAccount);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Account data was modified");
  if (account_default != currentAccount) return;
  // Postings use the new numbers (and the caption the new name) at once.
  LoadWorkingAccount();
  DisplayBalance();
}

void DeleteAccount(HWND dialog) {
  if (retrievedId == '0') return setMessage(dialog, "You cant delete the default account!!!");
  // Every posting goes to the working account's record: it must stay.
  if (retrievedId == currentAccount) return setMessage(dialog, "You cant delete the working account!!!");
  if (!findRetrieved(dialog)) return;
  if (account_archive == 'A' || account_archive == 'R') {
    return setMessage(dialog, "You cant delete an archived account!!!");
  }
  pxError = PXRecDelete(hAccount);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Account was deleted!!!");
}

void onRetrieve(HWND dialog) {
  if (GetAccount(dialog) == IDC_ACCOUNT_ID) {
    InitializeNewAccount();
    SetUpAcctUpdate(dialog);
    SetDlgItemText(dialog, IDC_RETRIEVE, "Add");
    return;
  }
  if (AU_Action == 3) {
    SetUpAcctUpdate(dialog);
    SetDlgItemText(dialog, IDC_RETRIEVE, "Modify");
    return;
  }
  FocusControl(dialog, IDC_ACCOUNT_ID);
  AU_Action = 1;
}

// A counter that cannot be stored keeps the form as it is, to be corrected.
void onButton(HWND dialog) {
  switch (AU_Action) {
    case 1:
      return onRetrieve(dialog);
    case 2:
      if (EditCounters(dialog) != 0) return;
      AddAccount(dialog);
      break;
    case 3:
      if (IsDlgButtonChecked(dialog, IDC_ACCOUNT_DELETE)) {
        DeleteAccount(dialog);
      } else {
        if (EditCounters(dialog) != 0) return;
        ChangeAccount(dialog);
      }
      break;
    default:
      return;
  }
  AU_Action = 1;
  SetUpAcctRetrieve(dialog);
}

// The box only names what the button does in the modify state; the add
// state adds whatever it shows.
void onDeleteBox(HWND dialog) {
  const bool tick = IsDlgButtonChecked(dialog, IDC_ACCOUNT_DELETE) == 0;
  CheckDlgButton(dialog, IDC_ACCOUNT_DELETE, tick ? 1 : 0);
  SetDlgItemText(dialog, IDC_RETRIEVE, tick ? "Delete" : "Modify");
}

void onSelection(HWND dialog) {
  const std::string entry = ListText(dialog, IDC_ACCOUNT_ID, ListGetSel(dialog, IDC_ACCOUNT_ID));
  if (entry.empty()) return;
  AU_Action = 1;
  SetUpAcctRetrieve(dialog);
  SetDlgItemText(dialog, IDC_ACCOUNT_ID, entry.substr(0, 1));
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_RETRIEVE, BN_CLICKED), 0);
}

// Another id typed over the account on the form starts a new retrieve, so
// that no action applies to an account other than the one shown.
void onIdTyped(HWND dialog) {
  if (AU_Action == 1) return;
  char id[2] = {};
  GetDlgItemText(dialog, IDC_ACCOUNT_ID, id, sizeof id);
  AU_Action = 1;
  SetUpAcctRetrieve(dialog);
  SetDlgItemText(dialog, IDC_ACCOUNT_ID, id);
}

void onInit(HWND dialog) {
  TransactionInit(dialog);
  AccountMessage[0] = '\0';
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, "");
  LimitText(dialog, IDC_ACCOUNT_ID, 1);
  LimitText(dialog, IDC_ACCOUNT_NAME, 20);
  LimitText(dialog, IDC_ACCOUNT_NUMBER, 20);
  LimitText(dialog, IDC_ACCOUNT_BANK, 20);
  AU_Action = 1;
  SetUpAcctRetrieve(dialog);
}

void onIdNotice(HWND dialog, UINT notification) {
  switch (notification) {
    case CBN_DROPDOWN:
      return fillAccountList(dialog);
    case CBN_SELCHANGE:
      return onSelection(dialog);
    case CBN_EDITCHANGE:
      return onIdTyped(dialog);
    default:
      return;
  }
}

bool onCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_RETRIEVE:
      onButton(dialog);
      return true;
    case IDC_EXIT:
      TransactionExit(dialog, &AccountOpen, &hAccountWnd);
      return true;
    case IDC_ACCOUNT_DELETE:
      onDeleteBox(dialog);
      return true;
    case IDC_ACCOUNT_ID:
      onIdNotice(dialog, HIWORD(wParam));
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "ACCOUNTS");
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// The working-account dialog.

void showWorkingAccount(HWND dialog) {
  if (readAccount(currentAccount) == PXSUCCESS) {
    SetDlgItemText(dialog, IDC_ACCOUNT_ID, accountEntry(account_default, account_name));
  }
  AccountMessage[0] = '\0';
}

// An engine error leaves the dialog open and the working account as it was.
void chooseWorkingAccount(HWND dialog) {
  const std::string entry = ListText(dialog, IDC_ACCOUNT_ID, ListGetSel(dialog, IDC_ACCOUNT_ID));
  if (entry.empty()) return;
  SetCursor(hourglass);
  pxError = readAccount(entry[0]);
  if (pxError != PXSUCCESS) {
    SetCursor(arrow);
    return ParadoxError(pxError);
  }
  LoadWorkingAccount();
  SetCursor(arrow);
  EndDialog(dialog, 1);
}

}  // namespace

bool ACCOUNTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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

// Only a successful choice ends the dialog; every other command is ignored.
bool ACCOUNTCHGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      showWorkingAccount(dialog);
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_ACCOUNT_ID) return true;
      if (HIWORD(wParam) == CBN_DROPDOWN) fillAccountList(dialog);
      if (HIWORD(wParam) == CBN_SELCHANGE) chooseWorkingAccount(dialog);
      return true;
    default:
      return false;
  }
}

void SetAccountCaption() { SetWindowText(hWnd, std::string("Vantory - ") + account_name); }

void LoadWorkingAccount() {
  currentAccount = account_default;
  SetAccountCaption();
  Balance = account_balance;
  NextRecord = account_next_record;
  LastCheck = account_last_check;
  LastOLB = account_last_OLB;
  hMenu = GetMenu(hWnd);
  CheckMenuItem(hMenu, IDM_CATEGORIES_OPTIONAL, MF_BYCOMMAND | MF_UNCHECKED);
  optionalCat = 0;
  if (account_category_opt != 0) {
    CheckMenuItem(hMenu, IDM_CATEGORIES_OPTIONAL, MF_BYCOMMAND | MF_CHECKED);
    optionalCat = 1;
  }
}
