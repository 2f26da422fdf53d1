// What every module of the program shares: the main window and its
// resources, the working account's balance and counters, the options, the
// transaction windows' open flags and handles, the window list, the balance
// line, the kinds of message box, and the conventions every transaction
// window follows. The shell's own wiring (the message loop, the main
// window's procedure and commands) stays in the shell.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

extern char sDate[9];
extern ui::HCURSOR hourglass;
extern ui::HCURSOR arrow;
extern ui::HINSTANCE hInst;
extern ui::HWND hWnd;
extern ui::HMENU hMenu;
extern ui::HFONT displayFont;

extern double Balance;
extern std::int16_t NextRecord;
extern std::int16_t LastCheck;
extern std::int16_t LastOLB;
extern std::int16_t optionalCat;
extern std::int16_t autoPayeeAdd;

// Transaction windows: open flag and handle per kind.
extern std::int16_t AccountOpen, CategoryOpen, PayeeOpen, DepositOpen, WdrawalOpen, CorrectOpen, VoidOpen,
    ClearOpen, BalanceOpen;
extern ui::HWND hAccountWnd, hCategoryWnd, hPayeeWnd, hDepositWnd, hWdrawalWnd, hCorrectWnd, hVoidWnd, hClearWnd,
    hBalanceWnd;

// Entry 0 is the main window; 1 to openWindows the open transaction
// windows, the most recently activated on top.
inline constexpr int kWindowListSize = 15;
extern ui::HWND windowList[kWindowListSize];
extern int openWindows;

inline constexpr const char* kHelpFile = "talvern.hlp";

// The message boxes the program shows, by their caption: refusals and
// engine errors ("Error", "Paradox Error"), confirmations of a setting
// ("Note"), and questions before data is destroyed ("Warning!!!"), whose
// Cancel stops the command.
inline constexpr unsigned kErrorBox = ui::MB_OK | ui::MB_ICONSTOP;
inline constexpr unsigned kNoteBox = ui::MB_OK | ui::MB_ICONINFORMATION;
inline constexpr unsigned kWarningBox = ui::MB_OKCANCEL | ui::MB_ICONSTOP;

bool AnyTransactionOpen();

// The balance line along the bottom of the main window; the rest of the
// client area is cleared to the window colour.
void DisplayBalance();

// The conventions every transaction window follows: registering itself in
// the window list with its help menu on initialisation, moving to the top
// of the list on activation, and leaving it on Exit.
void TransactionInit(ui::HWND window);
void TransactionActivate(ui::HWND window, ui::WPARAM wParam);
void TransactionExit(ui::HWND window, std::int16_t* openFlag, ui::HWND* handle);

// Small helpers the forms share.
void FocusControl(ui::HWND window, int id);
void ToggleCheck(ui::HWND window, int id);  // the procedure sets a box's tick itself
// The answer to WM_CTLCOLOR that draws the message line in red on the
// window colour; false for any other control.
bool RedMessageLine(ui::WPARAM wParam, ui::LPARAM lParam);
