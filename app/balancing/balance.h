// The balancing window ("Bank Balance"): the register against a bank
// statement's balance, with the six-line summary in the main window or the
// printed "Item Balancing Report". The walk over the outstanding items is
// the clearing window's (FindOpenItem, DoActivity with kBalanceItem), on a
// cursor of the balancing's own.
#pragma once

#include <cstdint>

#include "platform/ui/ui.h"

// 0: "Process" shows the summary on screen ("Display?" marked); 1: it prints.
extern std::int16_t BalanceHardCopy;
// The amounts of the outstanding credits and debits that are not voided.
extern double TotalPlus;
extern double TotalMinus;
// What the report and the summary are drawn on: the printer's DC, or the
// main window's on screen. Shared with the listing's printing.
extern ui::HDC hPR;
// Line height of hPR's font, and the last line of a printed page that may
// carry an item.
extern int LineSpace;
extern int MaxLines;
// The line being written.
extern char theLine[255];

bool BALANCEWNDPROC(ui::HWND hDlg, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Starts a page: LineNo back to 1 and, when printing, the previous page
// ended (unless this is the first) and the headings written.
void PageOverflow();

// The balancing's share of the walk, for the outstanding item in the check
// record variables: its line on the report when printing, and its amount
// added to TotalPlus or TotalMinus unless it is voided.
void BalanceOutstandingItem();

// Draws the summary of the last "Process" on screen again in the main
// window, as long as the balancing window that made it is open. The main
// window calls it whenever it has drawn its client area anew.
void RedrawBalanceSummary();
