// The inquiry: register listings of the working account in six orders and
// the payee report, shown page by page in the main window, whose procedure,
// menu and accelerators the inquiry takes over until the user leaves it.
//
// A listing is made in two stages. The selection copies the account's items
// into the keyed work table Sortab, each with a key text for the order asked
// for; DoInquiry walks the table once in key order and writes the listing
// file "Temp" (app/base/listing.h) with group totals and averages. The window then reads
// only the records of the page it shows. The payee report writes the same
// file straight from the payee table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

// The kinds of register listing as DoInquiry numbers them (theItem).
inline constexpr int kByNumber = 0;
inline constexpr int kByPayee = 1;
inline constexpr int kByDate = 2;
inline constexpr int kByCategory = 3;
inline constexpr int kByCreditDebit = 4;
inline constexpr int kByTaxItem = 5;
// inq_type of the payee report; 1 to 6 are the register listings.
inline constexpr int kPayeeReport = 7;

// The set-up message the inquiry posts to itself on entering.
inline constexpr ui::UINT WM_INQUIRY_SETUP = ui::WM_USER + 1;

extern int inq_type;       // kind of the listing shown
extern int currtop;        // record shown on the first listing line
extern int MaxInqLines;    // text lines of the listing area; a page shows one less
extern int TextHeight;     // height of one text line
extern int HeadingOffset;  // height of the headings, three text lines
extern int hardcopy;       // 1 while printing: the headings take their printer form
extern char LeftMargin[6]; // put before every printed line
extern char theType[21];   // kind heading of the last register listing
extern const std::vector<int> tabsx;  // tab stops of register listings
extern const std::vector<int> tabsy;  // tab stops of the payee report on screen

// The main window's drawing context, kept for the whole inquiry with the
// display font and the window-coloured brush selected.
extern ui::HDC hDC;
extern ui::HBRUSH wBrush;
extern ui::RECT destRect;   // the listing area, below the headings
extern ui::RECT scrollRect; // the listing lines
// The listing file, open for reading while a listing is shown; none else.
extern std::FILE* tFile;

// Runs the inquiry in the main window, starting with the listing of the
// menu command that chose it (none for "No Default"); returns when the user
// has left it. about is the about box's dialog procedure.
void Inquiry(int defaultInq, ui::DLGPROC about);
ui::LRESULT INQWNDPROC(ui::HWND hDlg, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// Selection: fills Sortab with the working account's items for a listing
// command (700 to 720) and sets inq_type. False, after the engine's error
// box, when the table could not be made; no listing then.
bool SelectItems(int command);
// Fills the sort record variables, all but the key, from the check record
// variables.
void CheckToSort();
// Drops Sortab, open or not, existing or not.
void RemoveSortTable();

// Walks Sortab in key order and writes the listing of kind theItem into
// "Temp", adding to LineNo for every record but the closing line; dc
// measures the amounts, type receives the kind heading. False when no
// listing could be made (the reason has been shown).
bool DoInquiry(ui::HDC dc, int theItem, char* type);
// Writes the payee report into "Temp", amounts measured on hDC. False when
// the file could not be written (the reason has been shown).
bool PayeeInquiry();

// The headings of register listings and of the payee report, on screen
// (hardcopy 0: drawn over destRect, which then starts below them) or on a
// printed page (hardcopy 1: PageNo printed and advanced).
void InquiryHeadings1(ui::HDC dc);
void InquiryHeadings2(ui::HDC dc);

// Lays out the listing area under fresh headings and shows the page that
// begins with record topvalue.
void WindowSettings(ui::HWND hDlg, int topvalue);
// Draws PageSize - 1 listing lines from record StartLine, blank lines past
// the last record; StartLine becomes currtop.
void InquiryFill(int StartLine, int PageSize);
// The texts of the records a page of PageSize lines from StartLine shows,
// each followed by a carriage return and a line feed, as many whole lines
// as fit the clipboard block.
void ClipboardFill(int StartLine, int PageSize, std::string* theScreen);
inline constexpr std::size_t kClipboardBlock = 65535;  // bytes, the ending zero included
