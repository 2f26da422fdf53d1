// Restore from floppy. The restore dialog asks for the drive; Restore reads
// the floppy's register table twice: once to check it, then to add its
// items to the register.
//
// The check comes first so that a damaged or foreign archive changes
// nothing: the engine refuses a database that is not ours or is damaged
// when it opens it, and here the table must have the register's fields in
// the register's order and every item must hold values this program makes
// (a number of 0 to 32767, a date of the 1900s, an amount above zero in
// whole cents, flags of 0 or 1), one item per key, in key order.
//
// The items then go in with one add of the engine, which skips those whose
// keys the register has already (after an archive that kept them) and adds
// the rest in one unit of work. Their splits never left the split table.
#include "app/yearend/restore.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/yearend/archive.h"

using namespace ui;

namespace {

// Fields of the register's layout, by their place in it.
enum ItemField : FIELDHANDLE {
  kAccount = 1,
  kNumber = 2,
  kDate = 4,
  kAmount = 5,
  kTax = 8,
  kCleared = 9,
  kCredit = 10,
  kVoided = 11,
};

constexpr double kLargestAmount = 999'999'999.99;  // more than any amount box takes

void setMessage(HWND dialog, const std::string& text) { SetDlgItemText(dialog, IDC_MESSAGE_LINE, text); }

// The floppy's register table, open for the check.
struct FloppyRegister {
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  ~FloppyRegister() {
    if (table != 0) PXTblClose(table);
  }
};

// "" when the table has the register's fields in order, else why not.
std::string checkLayout(const FloppyRegister& archive) {
  for (std::size_t i = 0; i < ChecksLayout.fields.size(); ++i) {
    FIELDHANDLE field = 0;
    const char* name = ChecksLayout.fields[i].name;
    if (PXFldHandle(archive.table, name, &field) != PXSUCCESS || field != static_cast<FIELDHANDLE>(i + 1)) {
      return std::string("its register table has no field ") + name + " in its place";
    }
  }
  // A buffer copies into one of a table with the same field types and widths only.
  RECORDHANDLE like = 0;
  if (PXRecBufOpen(hCheck, &like) != PXSUCCESS) return "the register cannot be read";
  const PXCODE rc = PXRecBufCopy(archive.record, like);
  PXRecBufClose(like);
  if (rc != PXSUCCESS) return "its register table's fields are not of the register's types";
  return "";
}

bool blank(RECORDHANDLE record, FIELDHANDLE field) {
  std::int16_t isBlank = 1;
  PXFldBlank(record, field, &isBlank);
  return isBlank != 0;
}

bool flag(RECORDHANDLE record, FIELDHANDLE field) {
  std::int16_t value = -1;
  PXGetShort(record, field, &value);
  return value == 0 || value == 1;
}

// "" when the item in the buffer holds sane values, else what is wrong.
std::string checkValues(RECORDHANDLE record, std::int16_t number) {
  if (blank(record, kAccount) || blank(record, kNumber)) return "has no account or no number";
  if (number < 0) return "has a number below 0";
  PXDATE date = BLANKDATE;
  int month = 0, day = 0, year = 0;
  if (blank(record, kDate) || PXGetDate(record, kDate, &date) != PXSUCCESS ||
      PXDateDecode(date, &month, &day, &year) != PXSUCCESS || year < 1900 || year > 1999) {
    return "has no date of the 1900s";
  }
  double amount = 0;
  PXGetDoub(record, kAmount, &amount);
  const double cents = amount * 100;
  if (!std::isfinite(amount) || amount <= 0 || amount > kLargestAmount || std::fabs(cents - std::round(cents)) > 1e-6) {
    return "has no amount above 0 in whole cents";
  }
  for (FIELDHANDLE field : {kTax, kCleared, kCredit, kVoided}) {
    if (!flag(record, field)) return "has a flag that is neither 0 nor 1";
  }
  return "";
}

// Walks the table: "" when every item is sane and the keys rise, else the
// first fault, naming the item.
std::string checkItems(const FloppyRegister& archive) {
  bool first = true;
  char lastAccount = '\0';
  std::int16_t lastNumber = 0;
  for (PXCODE rc = PXRecFirst(archive.table); rc == PXSUCCESS; rc = PXRecNext(archive.table)) {
    if (PXRecGet(archive.table, archive.record) != PXSUCCESS) return "its register table cannot be read";
    char account[2] = {};
    std::int16_t number = 0;
    PXGetAlpha(archive.record, kAccount, sizeof account, account);
    PXGetShort(archive.record, kNumber, &number);
    const std::string item = std::string("item ") + std::to_string(number) + " of account " + account;
    const std::string fault = checkValues(archive.record, number);
    if (!fault.empty()) return item + " " + fault;
    const auto key = static_cast<unsigned char>(account[0]);
    const auto lastKey = static_cast<unsigned char>(lastAccount);
    if (!first && (key < lastKey || (key == lastKey && number <= lastNumber))) {
      return item + " is there twice or out of order";
    }
    first = false;
    lastAccount = account[0];
    lastNumber = number;
  }
  return "";
}

// Opens and checks the floppy's register table. PXSUCCESS with problem
// empty when it may be restored; an engine status, or PXSUCCESS with the
// problem, when not.
PXCODE checkArchive(const std::string& name, std::string* problem) {
  FloppyRegister archive;
  PXCODE rc = PXTblOpen(name.c_str(), &archive.table, 0, 1);
  if (rc == PXSUCCESS) rc = PXRecBufOpen(archive.table, &archive.record);
  if (rc != PXSUCCESS) return rc;
  *problem = checkLayout(archive);
  if (problem->empty()) *problem = checkItems(archive);
  return PXSUCCESS;
}

void refuse(HWND dialog, char drive, const std::string& problem) {
  const std::string text = std::string("The archive on drive ") + drive + ": is damaged or was not made by Vantory:\n" +
                           problem + ".\nNothing was restored.";
  MessageBox(dialog, text, "Error", kErrorBox);
}

void onInit(HWND dialog) {
  FillDriveList(dialog);
  setMessage(dialog, "");
}

}  // namespace

void Restore(HWND hDlg, char drive) {
  const std::string sDrive = std::string(1, drive) + ":";
  if (!AskForFloppy(hDlg, sDrive.c_str())) return;
  SetCursor(hourglass);
  setMessage(hDlg, "Restoring from drive " + sDrive);
  const std::string table = sDrive + "Checks";
  std::string problem;
  pxError = checkArchive(table, &problem);
  if (pxError != PXSUCCESS || !problem.empty()) {
    SetCursor(arrow);
    if (pxError != PXSUCCESS) return DriveError(hDlg, drive, pxError, "restored");
    return refuse(hDlg, drive, problem);
  }
  pxError = PXUnitBegin();
  if (pxError == PXSUCCESS) {
    pxError = PXTblAdd(table.c_str(), "Checks");
    if (pxError == PXSUCCESS) {
      pxError = PXUnitCommit();
    } else {
      PXUnitRollback();
    }
  }
  if (pxError != PXSUCCESS) {
    SetCursor(arrow);
    return ParadoxError(pxError);
  }
  setMessage(hDlg, "");
  SetCursor(arrow);
}

bool RESTOREPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(dialog);
      return true;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_OK:
          Restore(dialog, ChosenDrive(dialog));
          EndDialog(dialog, 1);
          return true;
        case IDC_CANCEL:
          EndDialog(dialog, 0);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}
