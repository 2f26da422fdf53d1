// Archive to floppy. The archive dialog asks for the drive and whether the
// items go from the register; Archive then works in three steps:
//
// 1. The drive's database, as it is, is copied to a dated backup beside it,
//    so that an archive made there before (perhaps of another account) is
//    never lost by this one.
// 2. In one unit of work on the drive: the register table made anew, the
//    working account's items copied into it in key order, and the split,
//    category and payee tables copied whole. The unit commits before the
//    register is touched, so the copy is on the disk first; a failure
//    leaves the drive as it was.
// 3. In one unit of work on the register: the items removed (when asked)
//    and the archive mark written, together.
//
// A drive whose folder is set but missing, or whose database cannot be
// used, stops the archive before anything is changed.
#include "app/yearend/archive.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/profile.h"

using namespace ui;

namespace {

constexpr const char* kDrives[] = {"A:", "B:"};
constexpr int kDefaultDrive = 1;  // "B:"
// The key fields lead the register's layout.
constexpr FIELDHANDLE kAccountField = 1;
constexpr FIELDHANDLE kNumberField = 2;

void setMessage(HWND dialog, const std::string& text) { SetDlgItemText(dialog, IDC_MESSAGE_LINE, text); }

std::string driveText(char drive) { return std::string(1, drive) + ":"; }

// vantory-backup-YYYY-MM-DD-HHMMSS.db, numbered -2, -3 ... before ".db"
// when that second has its copy already. PXSUCCESS, or the engine status:
// PXERR_TABLENOTFOUND when the drive has no tables to keep.
PXCODE backUpDrive(char drive) {
  const std::tm now = LocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "vantory-backup-%04d-%02d-%02d-%02d%02d%02d", now.tm_year + 1900,
                now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  const std::string base = stamp;
  PXCODE rc = PXBackupDrive(drive, (base + ".db").c_str());
  for (long n = 2; rc == PXERR_TABLEEXISTS; ++n) {
    rc = PXBackupDrive(drive, (base + "-" + std::to_string(n) + ".db").c_str());
  }
  return rc;
}

// The floppy's register table and its record buffer (xTable, xRecord).
struct FloppyTable {
  TABLEHANDLE xTable = 0;
  RECORDHANDLE xRecord = 0;

  PXCODE open(const std::string& name) {
    PXCODE rc = PXTblOpen(name.c_str(), &xTable, 0, 1);
    if (rc == PXSUCCESS) rc = PXRecBufOpen(xTable, &xRecord);
    return rc;
  }
  ~FloppyTable() {
    if (xTable != 0) PXTblClose(xTable);  // its buffer goes with it
  }
};

// Positions hCheck on the working account's first item; PXERR_RECNOTFOUND
// when it has none.
PXCODE findFirstItem() {
  const char account[2] = {currentAccount, '\0'};
  PXPutAlpha(rCheck, kAccountField, account);
  return PXSrchKey(hCheck, rCheck, 1, SEARCHFIRST);
}

// Reads the item hCheck is on into rCheck: PXSUCCESS when it is the working
// account's, PXERR_RECNOTFOUND past them, or the status of a failed read,
// which must end a walk rather than pass for its end.
PXCODE readOwnItem() {
  const PXCODE rc = PXRecGet(hCheck, rCheck);
  if (rc == PXERR_NOCURRREC) return PXERR_RECNOTFOUND;
  if (rc != PXSUCCESS) return rc;
  char account[2] = {};
  PXGetAlpha(rCheck, kAccountField, sizeof account, account);
  return account[0] == currentAccount ? PXSUCCESS : PXERR_RECNOTFOUND;
}

// Copies the working account's items into the floppy table; PXSUCCESS or the
// status of the failed step.
PXCODE copyItems(HWND dialog, const FloppyTable& floppy) {
  PXCODE rc = findFirstItem();
  while (rc == PXSUCCESS) {
    rc = readOwnItem();
    if (rc != PXSUCCESS) break;
    std::int16_t number = 0;
    PXGetShort(rCheck, kNumberField, &number);
    char text[32];
    std::snprintf(text, sizeof text, "Processing %d", number);
    setMessage(dialog, text);
    rc = PXRecBufCopy(rCheck, floppy.xRecord);
    if (rc == PXSUCCESS) rc = PXRecInsert(floppy.xTable, floppy.xRecord);
    if (rc == PXSUCCESS) rc = PXRecNext(hCheck);
  }
  return rc == PXERR_RECNOTFOUND || rc == PXERR_ENDOFTABLE ? PXSUCCESS : rc;
}

PXCODE copyTables(HWND dialog, const std::string& sDrive) {
  static constexpr const char* kTables[][2] = {{"Splits", "Copying splits table..."},
                                               {"Category", "Copying category table..."},
                                               {"Payees", "Copying payee table..."}};
  for (const auto& [table, message] : kTables) {
    setMessage(dialog, message);
    if (PXCODE rc = PXTblCopy(table, (sDrive + table).c_str()); rc != PXSUCCESS) return rc;
  }
  return PXSUCCESS;
}

// Ends a unit of work: a commit after success, else a rollback. The first
// failure is shown; true when the unit was stored.
bool finishUnit(PXCODE status) {
  pxError = status;
  if (pxError == PXSUCCESS) {
    pxError = PXUnitCommit();
  } else {
    PXUnitRollback();
  }
  if (pxError != PXSUCCESS) ParadoxError(pxError);
  return pxError == PXSUCCESS;
}

// Step 2: the drive's tables, all of them or none.
bool writeFloppy(HWND dialog, char drive) {
  const std::string sDrive = driveText(drive);
  pxError = PXUnitBegin();
  if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  // Reports its own failure; the open below then fails as well.
  InitializeMaster((sDrive + "Checks").c_str());
  SetCursor(hourglass);  // it ends with the arrow
  PXCODE rc = PXSUCCESS;
  {
    FloppyTable floppy;
    rc = floppy.open(sDrive + "Checks");
    if (rc == PXSUCCESS) rc = copyItems(dialog, floppy);
  }
  if (rc == PXSUCCESS) rc = copyTables(dialog, sDrive);
  return finishUnit(rc);
}

// Each delete makes the next item current.
PXCODE removeItems() {
  PXCODE rc = findFirstItem();
  while (rc == PXSUCCESS) {
    rc = readOwnItem();
    if (rc == PXSUCCESS) rc = PXRecDelete(hCheck);
  }
  return rc == PXERR_RECNOTFOUND ? PXSUCCESS : rc;
}

PXCODE writeMark(char mark) {
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hAccount, "account_default", &fHandle);
  PXPutAlpha(rAccount, fHandle, account);
  PXCODE rc = PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
  if (rc == PXERR_RECNOTFOUND) return PXSUCCESS;  // items of an account deleted since: nothing to mark
  if (rc != PXSUCCESS) return rc;
  rc = PXRecGet(hAccount, rAccount);
  if (rc != PXSUCCESS) return rc;
  GetAccountData(rAccount);
  account_archive = mark;
  PutAccountData(rAccount);
  return PXRecUpdate(hAccount, rAccount);
}

// Step 3: the register's items go and the mark comes together.
void writeRegister(bool doDelete) {
  pxError = PXUnitBegin();
  if (pxError != PXSUCCESS) return ParadoxError(pxError);
  PXCODE rc = doDelete ? removeItems() : PXSUCCESS;
  if (rc == PXSUCCESS) rc = writeMark(doDelete ? 'A' : 'R');
  finishUnit(rc);
}

void onInit(HWND dialog) {
  CheckDlgButton(dialog, IDC_ARCHIVE_DELETE, 0);
  setMessage(dialog, "");
  FillDriveList(dialog);
}

}  // namespace

void FillDriveList(HWND dialog) {
  ListReset(dialog, IDC_DRIVE);
  for (const char* drive : kDrives) ListAdd(dialog, IDC_DRIVE, drive);
  ListSetSel(dialog, IDC_DRIVE, kDefaultDrive);
}

char ChosenDrive(HWND dialog) {
  const int chosen = ListGetSel(dialog, IDC_DRIVE);
  const std::string entry = ListText(dialog, IDC_DRIVE, chosen < 0 ? kDefaultDrive : chosen);
  return entry.empty() ? kDrives[kDefaultDrive][0] : entry[0];
}

bool AskForFloppy(HWND dialog, const char* sDrive) {
  const std::string text = std::string("Insert floppy disk in drive ") + sDrive;
  return MessageBox(dialog, text, "Insert floppy disk", MB_OKCANCEL) == IDOK;
}

void DriveError(HWND dialog, char drive, PXCODE status, const char* notDone) {
  const std::string sDrive = driveText(drive);
  std::string text;
  if (status == PXERR_TABLENOTFOUND) {
    text = "There is no archive on the disk in drive " + sDrive;
  } else if (status == PXERR_DRIVENOTREADY) {
    const std::string folder = GetProfileString("Drives", std::string(1, drive), "");
    text = "There is no disk in drive " + sDrive + "\nThe folder " + folder + " set for it in [Drives] does not exist.";
  } else {
    text = "The disk in drive " + sDrive + " cannot be used.\n" + PXErrMsg(status);
  }
  text += std::string("\nNothing was ") + notDone + ".";
  MessageBox(dialog, text, "Error", kErrorBox);
}

void Archive(HWND hDlg, char drive, bool doDelete) {
  const std::string sDrive = driveText(drive);
  if (!AskForFloppy(hDlg, sDrive.c_str())) return;
  SetCursor(hourglass);
  char text[64];
  std::snprintf(text, sizeof text, "Archiving %c to drive %s", currentAccount, sDrive.c_str());
  setMessage(hDlg, text);

  pxError = backUpDrive(drive);
  if (pxError == PXERR_TABLENOTFOUND) pxError = PXSUCCESS;  // an empty disk: nothing to keep
  if (pxError != PXSUCCESS) {
    SetCursor(arrow);
    return DriveError(hDlg, drive, pxError, "archived");
  }
  if (writeFloppy(hDlg, drive)) writeRegister(doDelete);
  setMessage(hDlg, "");
  SetCursor(arrow);
}

bool ARCHIVEPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(dialog);
      return true;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ARCHIVE_DELETE:
          ToggleCheck(dialog, IDC_ARCHIVE_DELETE);
          return true;
        case IDC_OK:
          Archive(dialog, ChosenDrive(dialog), IsDlgButtonChecked(dialog, IDC_ARCHIVE_DELETE) != 0);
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
