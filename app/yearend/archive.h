// Archive of the working account's items to a floppy, with the whole split,
// category and payee tables; and what the archive and restore dialogs
// share: the drive list, the prompt for the disk, and the report of a drive
// that cannot be used.
#pragma once

#include "app/store/pxengine.h"
#include "platform/ui/ui.h"

bool ARCHIVEPROC(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Copies the working account's items to drive ('A' or 'B') with the split,
// category and payee tables, removes the items from the register when
// doDelete, and marks the account archived: A with the items removed, R
// with them kept. Progress goes to hDlg's message line; errors are reported
// here. The drive's database is backed up beside it before any of its
// tables is replaced; the register loses no item unless their copy is on
// the disk, and the removal and the mark are stored together.
void Archive(ui::HWND hDlg, char drive, bool doDelete);

// The drive list of both dialogs: "A:" and "B:", "B:" chosen.
void FillDriveList(ui::HWND dialog);
// The letter of the drive chosen in the list.
char ChosenDrive(ui::HWND dialog);
// "Insert floppy disk in drive B:" with OK and Cancel; true for OK.
bool AskForFloppy(ui::HWND dialog, const char* sDrive);
// A drive whose tables cannot be used: an "Error" box that names the drive,
// why (a missing folder set in [Drives] by its path), and that nothing was
// done ("archived", "restored").
void DriveError(ui::HWND dialog, char drive, PXCODE status, const char* notDone);
