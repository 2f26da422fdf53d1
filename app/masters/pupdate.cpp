// The payee form: retrieve, add, modify and delete the working account's
// payees, step through them with Next and Previous, and see what each has
// been paid and the register items paid to it.
//
// One button does what the form's state (PU_Action) says: retrieve, add, or
// modify (delete when "Delete?" is ticked). The form remembers which payee it
// shows; modify and delete find that payee again by its key just before they
// act, so the amount paid that postings keep up is never written back from
// an older copy, and a payee deleted meanwhile is reported, not made anew.
// The walks (the activity list, the name list, Next, Previous, the test
// before a delete) use cursors of their own, opened for one walk and closed
// after it: they move no other window's current record, fill no shared
// record variable, and never hold a table that Initialize Data replaces.
#include "app/masters/pupdate.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

constexpr int kRetrieve = 1;
constexpr int kAdd = 2;
constexpr int kModify = 3;  // or delete, when "Delete?" is ticked

int PU_Action;
char PayeeMessage[81];

// The payee the form shows in the add and modify states: the account and
// name it was retrieved with.
char shownAccount;
char shownName[sizeof payee_name];

// The fields the form edits; each takes one character less than its
// variable holds.
struct EditField {
  int id;
  char* variable;
  int size;
};

const EditField kEditFields[] = {
    {IDC_PAYEE_DESCRIPTION, payee_description, sizeof payee_description},
    {IDC_PAYEE_ADDRESS, payee_address, sizeof payee_address},
    {IDC_PAYEE_CITY, payee_city, sizeof payee_city},
    {IDC_PAYEE_STATE, payee_state, sizeof payee_state},
    {IDC_PAYEE_ZIP, payee_zipcode, sizeof payee_zipcode},
    {IDC_PAYEE_PHONE, payee_phone, sizeof payee_phone},
};

// What the form's fields hold, as typed.
struct Edits {
  std::string text[std::size(kEditFields)];
};

// Room for any double printed with two decimals.
constexpr int kNumberRoom = 400;

void setMessage(HWND dialog, const char* text) {
  std::snprintf(PayeeMessage, sizeof PayeeMessage, "%s", text);
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, PayeeMessage);
}

void copyText(char* dest, int size, std::string_view text) {
  std::snprintf(dest, static_cast<std::size_t>(size), "%.*s", static_cast<int>(text.size()), text.data());
}

// A name of nothing but blanks names nobody.
bool isBlank(const char* name) { return name[std::strspn(name, " ")] == '\0'; }

void readName(HWND dialog, char (&name)[sizeof payee_name]) {
  GetDlgItemText(dialog, IDC_PAYEE_NAME, name, sizeof name);
}

Edits readEdits(HWND dialog) {
  Edits edits;
  for (std::size_t i = 0; i < std::size(kEditFields); ++i) {
    char text[sizeof payee_name] = {};
    GetDlgItemText(dialog, kEditFields[i].id, text, kEditFields[i].size);
    edits.text[i] = text;
  }
  return edits;
}

void putEdits(const Edits& edits) {
  for (std::size_t i = 0; i < std::size(kEditFields); ++i) {
    copyText(kEditFields[i].variable, kEditFields[i].size, edits.text[i]);
  }
}

// ---------------------------------------------------------------------------
// Walks with cursors of the form's own.

// A second cursor on a table, with its own record buffer, for one walk.
struct OwnCursor {
  explicit OwnCursor(const char* name) {
    status = PXTblOpen(name, &table, 0, 1);
    if (status == PXSUCCESS) status = PXRecBufOpen(table, &record);
  }
  ~OwnCursor() {
    if (table != 0) PXTblClose(table);  // its buffer goes with it
  }
  OwnCursor(const OwnCursor&) = delete;
  OwnCursor& operator=(const OwnCursor&) = delete;

  FIELDHANDLE field(const char* name) const {
    FIELDHANDLE handle = 0;
    PXFldHandle(table, name, &handle);
    return handle;
  }
  std::string text(const char* name) const {
    char value[256] = {};
    PXGetAlpha(record, field(name), sizeof value, value);
    return value;
  }
  char account(const char* name) const { return text(name)[0]; }
  void putAccount(const char* name, char account) {
    const char value[2] = {account, '\0'};
    PXPutAlpha(record, field(name), value);
  }

  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  PXCODE status = PXSUCCESS;
};

// One register item as the activity list shows it.
struct Item {
  std::int16_t number = 0;
  char date[9] = {};
  std::string payee;
  double amount = 0;
};

// Calls visit with each register item of the account, in item-number order,
// until it answers false. PXSUCCESS, or the engine status that stopped it.
template <class Visit>
PXCODE walkItems(char account, Visit visit) {
  OwnCursor checks("Checks");
  if (checks.status != PXSUCCESS) return checks.status;
  checks.putAccount("check_account", account);
  PXCODE rc = PXSrchKey(checks.table, checks.record, 1, SEARCHFIRST);
  for (; rc == PXSUCCESS; rc = PXRecNext(checks.table)) {
    rc = PXRecGet(checks.table, checks.record);
    if (rc != PXSUCCESS) return rc;
    if (checks.account("check_account") != account) return PXSUCCESS;
    Item item;
    PXGetShort(checks.record, checks.field("check_number"), &item.number);
    PXDATE date = BLANKDATE;
    PXGetDate(checks.record, checks.field("check_date"), &date);
    DateToText(date, item.date);
    item.payee = checks.text("check_payee");
    PXGetDoub(checks.record, checks.field("check_amount"), &item.amount);
    if (!visit(item)) return PXSUCCESS;
  }
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc;
}

// Likewise with the name of each payee of the account, in key order.
template <class Visit>
PXCODE walkPayees(char account, Visit visit) {
  OwnCursor payees("Payees");
  if (payees.status != PXSUCCESS) return payees.status;
  payees.putAccount("payee_account", account);
  PXCODE rc = PXSrchKey(payees.table, payees.record, 1, SEARCHFIRST);
  for (; rc == PXSUCCESS; rc = PXRecNext(payees.table)) {
    rc = PXRecGet(payees.table, payees.record);
    if (rc != PXSUCCESS) return rc;
    if (payees.account("payee_account") != account) return PXSUCCESS;
    if (!visit(payees.text("payee_name"))) return PXSUCCESS;
  }
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc;
}

// The payee of the working account next to name in key order (step 1 for
// the following one, -1 for the preceding one) into *found. PXSUCCESS;
// PXERR_RECNOTFOUND when name is not on file; PXERR_ENDOFTABLE when there is
// no such neighbour; or an engine error.
PXCODE neighbour(const char* name, int step, std::string* found) {
  OwnCursor payees("Payees");
  if (payees.status != PXSUCCESS) return payees.status;
  payees.putAccount("payee_account", currentAccount);
  PXPutAlpha(payees.record, payees.field("payee_name"), name);
  PXCODE rc = PXSrchKey(payees.table, payees.record, 2, SEARCHFIRST);
  if (rc != PXSUCCESS) return rc;
  rc = step > 0 ? PXRecNext(payees.table) : PXRecPrev(payees.table);
  if (rc == PXERR_STARTOFTABLE) return PXERR_ENDOFTABLE;
  if (rc == PXSUCCESS) rc = PXRecGet(payees.table, payees.record);
  if (rc != PXSUCCESS) return rc;
  if (payees.account("payee_account") != currentAccount) return PXERR_ENDOFTABLE;
  *found = payees.text("payee_name");
  return PXSUCCESS;
}

// The first payee of the working account whose name sorts after name, as
// the table's key orders texts: by their bytes, a shorter text first.
PXCODE firstAfter(std::string_view name, std::string* found) {
  found->clear();
  const PXCODE rc = walkPayees(currentAccount, [&](const std::string& each) {
    if (std::string_view(each) <= name) return true;
    *found = each;
    return false;
  });
  if (rc != PXSUCCESS) return rc;
  return found->empty() ? PXERR_ENDOFTABLE : PXSUCCESS;
}

// ---------------------------------------------------------------------------
// The shared Payees cursor, for what the form acts on.

PXCODE searchPayee(char account, const char* name) {
  const char text[2] = {account, '\0'};
  PXFldHandle(hPayee, "payee_account", &fHandle);
  PXPutAlpha(rPayee, fHandle, text);
  PXFldHandle(hPayee, "payee_name", &fHandle);
  PXPutAlpha(rPayee, fHandle, name);
  return PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST);
}

// Finds the payee the form shows and reads it into the record buffer; a
// payee no longer on file is said so on the message line.
bool findShown(HWND dialog) {
  pxError = searchPayee(shownAccount, shownName);
  if (pxError == PXSUCCESS) pxError = PXRecGet(hPayee, rPayee);
  if (pxError == PXSUCCESS) return true;
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(dialog, "Payee information not in database");
  } else {
    ParadoxError(pxError);
  }
  return false;
}

// ---------------------------------------------------------------------------
// The form's states.

void enableField(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable); }

void SetUpRetrieve(HWND dialog) {
  for (const EditField& field : kEditFields) {
    enableField(dialog, field.id, false);
    SetDlgItemText(dialog, field.id, "");
  }
  SetDlgItemText(dialog, IDC_PAYEE_PAID, "0");
  enableField(dialog, IDC_PAYEE_DELETE, false);
  CheckDlgButton(dialog, IDC_PAYEE_DELETE, 0);
  SetDlgItemText(dialog, IDC_RETRIEVE, "Retrieve");
  enableField(dialog, IDC_PAYEE_NAME, true);
  ListReset(dialog, IDC_PAYEE_ACTIVITY);
  FocusControl(dialog, IDC_PAYEE_NAME);
}

void listActivity(HWND dialog, const std::string& name) {
  const PXCODE rc = walkItems(currentAccount, [&](const Item& item) {
    if (item.payee == name) {
      char line[kNumberRoom];
      std::snprintf(line, sizeof line, "%04d %-8s $%-7.2lf", item.number, item.date, item.amount);
      ListAdd(dialog, IDC_PAYEE_ACTIVITY, line);
    }
    return true;
  });
  if (rc != PXSUCCESS) ParadoxError(rc);
}

void SetUpUpdate(HWND dialog) {
  enableField(dialog, IDC_PAYEE_NAME, true);
  for (const EditField& field : kEditFields) {
    enableField(dialog, field.id, true);
    SetDlgItemText(dialog, field.id, field.variable);
  }
  // The whole amount, however wide.
  char paid[kNumberRoom];
  std::snprintf(paid, sizeof paid, "%8.2lf", payee_balance);
  SetDlgItemText(dialog, IDC_PAYEE_PAID, paid);
  enableField(dialog, IDC_PAYEE_DELETE, true);
  CheckDlgButton(dialog, IDC_PAYEE_DELETE, 0);
  SetCursor(hourglass);
  ListReset(dialog, IDC_PAYEE_ACTIVITY);
  listActivity(dialog, payee_name);
  SetCursor(arrow);
  FocusControl(dialog, IDC_PAYEE_DESCRIPTION);
}

// ---------------------------------------------------------------------------
// The actions.

int GetPayee(HWND dialog) {
  readName(dialog, payee_name);
  if (isBlank(payee_name)) {
    setMessage(dialog, "Nothing entered to retrieve");
    PU_Action = 0;
    return 0;
  }
  payee_account = currentAccount;
  shownAccount = currentAccount;
  copyText(shownName, sizeof shownName, payee_name);
  pxError = searchPayee(payee_account, payee_name);
  if (pxError == PXSUCCESS) pxError = PXRecGet(hPayee, rPayee);
  if (pxError == PXSUCCESS) {
    GetPayeeData(rPayee);
    setMessage(dialog, "Payee information was retrieved");
    PU_Action = kModify;
    return 0;
  }
  if (pxError == PXERR_RECNOTFOUND) {
    setMessage(dialog, "Payee information not in database");
  } else {
    ParadoxError(pxError);
  }
  PU_Action = kAdd;
  return IDC_PAYEE_NAME;
}

void AddPayee(HWND dialog) {
  const Edits edits = readEdits(dialog);
  payee_account = shownAccount;
  copyText(payee_name, sizeof payee_name, shownName);
  putEdits(edits);
  payee_balance = 0;
  PutPayeeData(rPayee);
  pxError = PXRecInsert(hPayee, rPayee);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Payee data was added");
}

// Only what the form edits changes: the amount paid stays as stored now.
void ChangePayee(HWND dialog) {
  const Edits edits = readEdits(dialog);
  if (!findShown(dialog)) return;
  GetPayeeData(rPayee);
  putEdits(edits);
  PutPayeeData(rPayee);
  pxError = PXRecUpdate(hPayee, rPayee);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Payee data was modified");
}

void DeletePayee(HWND dialog) {
  bool paid = false;
  const std::string name = shownName;
  pxError = walkItems(shownAccount, [&](const Item& item) {
    paid = item.payee == name;
    return !paid;
  });
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  if (paid) return setMessage(dialog, "Payee has checks, cannot delete");
  if (!findShown(dialog)) return;
  pxError = PXRecDelete(hPayee);
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  setMessage(dialog, "Payee was deleted!!!");
}

void onRetrieve(HWND dialog) {
  const int result = GetPayee(dialog);
  SetDlgItemText(dialog, IDC_PAYEE_NAME, payee_name);
  if (result == IDC_PAYEE_NAME) {
    InitializeNewPayee();
    SetUpUpdate(dialog);
    SetDlgItemText(dialog, IDC_RETRIEVE, "  Add   ");
  } else if (PU_Action == kModify) {
    SetUpUpdate(dialog);
    SetDlgItemText(dialog, IDC_RETRIEVE, " Modify ");
  } else {
    FocusControl(dialog, IDC_PAYEE_NAME);
    PU_Action = kRetrieve;
  }
}

void onButton(HWND dialog) {
  switch (PU_Action) {
    case kAdd:
      AddPayee(dialog);
      break;
    case kModify:
      if (IsDlgButtonChecked(dialog, IDC_PAYEE_DELETE)) {
        DeletePayee(dialog);
      } else {
        ChangePayee(dialog);
      }
      break;
    default:
      return onRetrieve(dialog);
  }
  PU_Action = kRetrieve;
  SetUpRetrieve(dialog);
}

// Next and Previous end by retrieving the payee they arrive at.
void retrieveNamed(HWND dialog, const std::string& name) {
  SetDlgItemText(dialog, IDC_PAYEE_NAME, name);
  PU_Action = kRetrieve;
  onButton(dialog);
}

// With no name: the working account's first payee. After a name: the next
// payee in key order, whether the name is on file or not; at the end a beep,
// and the form stays as it was.
void onNext(HWND dialog) {
  char typed[sizeof payee_name];
  readName(dialog, typed);
  std::string found;
  if (isBlank(typed)) {
    pxError = walkPayees(currentAccount, [&](const std::string& name) {
      found = name;
      return false;
    });
    if (pxError == PXSUCCESS && found.empty()) pxError = PXERR_RECNOTFOUND;
  } else {
    pxError = neighbour(typed, 1, &found);
    if (pxError == PXERR_RECNOTFOUND) pxError = firstAfter(typed, &found);
    if (pxError == PXERR_ENDOFTABLE) return MessageBeep(0);
  }
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  retrieveNamed(dialog, found);
}

// Only from a name on file. At the first payee a beep, and that payee is
// retrieved again.
void onPrevious(HWND dialog) {
  char typed[sizeof payee_name];
  readName(dialog, typed);
  if (isBlank(typed)) return;
  std::string found;
  pxError = neighbour(typed, -1, &found);
  if (pxError == PXERR_RECNOTFOUND) return;
  if (pxError == PXERR_ENDOFTABLE) {
    MessageBeep(0);
    found = typed;
  } else if (pxError != PXSUCCESS) {
    return ParadoxError(pxError);
  }
  retrieveNamed(dialog, found);
}

// The list is filled afresh each time it drops down; the name typed stays.
void fillNames(HWND dialog) {
  char typed[sizeof payee_name];
  readName(dialog, typed);
  SetCursor(hourglass);
  ListReset(dialog, IDC_PAYEE_NAME);
  pxError = walkPayees(currentAccount, [&](const std::string& name) {
    ListAdd(dialog, IDC_PAYEE_NAME, name);
    return true;
  });
  SetDlgItemText(dialog, IDC_PAYEE_NAME, typed);
  SetCursor(arrow);
  if (pxError != PXSUCCESS) ParadoxError(pxError);
}

void onNameChosen(HWND dialog) {
  const std::string name = ListText(dialog, IDC_PAYEE_NAME, ListGetSel(dialog, IDC_PAYEE_NAME));
  if (name.empty()) return;
  PU_Action = kRetrieve;
  SetUpRetrieve(dialog);
  SetDlgItemText(dialog, IDC_PAYEE_NAME, name);
  const HWND button = GetDlgItem(dialog, IDC_RETRIEVE);
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_RETRIEVE, BN_CLICKED), static_cast<LPARAM>(button));
}

// A name typed over the one shown is a new retrieve; the other fields keep
// what they show until it is done.
void onNameTyped(HWND dialog) {
  if (PU_Action == kRetrieve) return;
  SetDlgItemText(dialog, IDC_RETRIEVE, "Retrieve");
  PU_Action = kRetrieve;
}

void onInit(HWND dialog) {
  TransactionInit(dialog);
  PayeeMessage[0] = '\0';
  SetDlgItemText(dialog, IDC_MESSAGE_LINE, "");
  LimitText(dialog, IDC_PAYEE_NAME, sizeof payee_name - 1);
  for (const EditField& field : kEditFields) LimitText(dialog, field.id, field.size - 1);
  ListReset(dialog, IDC_PAYEE_ACTIVITY);
  PU_Action = kRetrieve;
  SetUpRetrieve(dialog);
}

bool onCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_RETRIEVE:
      onButton(dialog);
      return true;
    case IDC_PAYEE_NEXT:
      onNext(dialog);
      return true;
    case IDC_PAYEE_PREVIOUS:
      onPrevious(dialog);
      return true;
    case IDC_PAYEE_DELETE:
      ToggleCheck(dialog, IDC_PAYEE_DELETE);
      return true;
    case IDC_PAYEE_NAME:
      if (HIWORD(wParam) == CBN_DROPDOWN) fillNames(dialog);
      if (HIWORD(wParam) == CBN_SELCHANGE) onNameChosen(dialog);
      if (HIWORD(wParam) == CBN_EDITCHANGE) onNameTyped(dialog);
      return true;
    case IDC_EXIT:
      TransactionExit(dialog, &PayeeOpen, &hPayeeWnd);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "PAYEES");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PAYEEWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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

void InitializeNewPayee() {
  for (const EditField& field : kEditFields) field.variable[0] = '\0';
  payee_balance = 0;
}
