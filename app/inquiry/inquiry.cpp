// The inquiry window. Inquiry puts INQWNDPROC in place of the main window's
// procedure, the inquiry menu in place of the main menu, and runs a nested
// message loop with the inquiry's keys until the user leaves; then the main
// window gets its procedure and menu back and repaints itself.
//
// While a listing is shown the file "Temp" stays open for reading and each
// page reads only its own records. Print and Copy are offered only then:
// a listing that could not be made leaves them greyed, so they never read a
// missing or closed file.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inqprint.h"
#include "app/inquiry/inqshared.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"

using namespace ui;

// The kind of listing shown; kPayeeReport picks the payee headings and tabs here and the payee
// amount column when printing, and any other value picks the register form.
int inq_type;
// The index of the listing record drawn on the first listing line below the headings; scrolling
// and paging move it between 0 and LineNo.
int currtop;
// WindowSettings sets this to the window's height below the headings divided by TextHeight, at
// least 1; a page shows one line fewer than this.
int MaxInqLines = 30;
int TextHeight = 10;
int HeadingOffset = 30;
// 0 draws the headings in their screen form, 1 in their printer form.
int hardcopy;
char LeftMargin[6];
char theType[21];
const std::vector<int> tabsx = {50, 125, 340, 420, 470};
const std::vector<int> tabsy = {250, 350};

HDC hDC;
HBRUSH wBrush;
RECT destRect;
RECT scrollRect;
// The listing file, open for reading only while a listing is shown; nullptr otherwise, and
// listingShown tests exactly this.
std::FILE* tFile;

namespace {

// The procedure Inquiry replaced, put back when the nested loop ends.
WNDPROC mainProcedure;
HACCEL hInqAcc;
DLGPROC aboutProcedure;
HBRUSH oldBrush;
HFONT oldFont;

bool listingShown() { return tFile != nullptr; }

// Resetting to nullptr matters: listingShown, painting and scrolling all take a null tFile as "no
// listing".
void closeListing() {
  if (tFile != nullptr) std::fclose(tFile);
  tFile = nullptr;
}

// Print and Copy read tFile, so they are enabled only after the listing file has been reopened for
// reading.
void enableOutput(bool enable) {
  hMenu = GetMenu(hWnd);
  const unsigned state = enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
  EnableMenuItem(hMenu, IDM_PRINT_REPORT, MF_BYCOMMAND | state);
  EnableMenuItem(hMenu, IDM_COPY, MF_BYCOMMAND | state);
  DrawMenuBar(hWnd);
}

const std::vector<int>& listingTabs() { return inq_type == kPayeeReport ? tabsy : tabsx; }

// Record index as a listing line, padded so that it covers what the line
// showed before; a blank line past the end.
void drawRecord(int index, int y) {
  // Past LineNo the blank is drawn; the colour changes only on a successful read, otherwise the
  // text colour already set on hDC stays.
  std::string text = " ";
  COLORREF colour = kBlack;
  if (index <= LineNo && ReadListingRecord(tFile, index, &text, &colour)) SetTextColor(hDC, colour);
  char line[256];
  // Padding to 250 characters overwrites whatever the earlier record left on that line; longer
  // text is cut at 255.
  std::snprintf(line, sizeof line, "%-250s", text.c_str());
  TabbedTextOut(hDC, 1, y, line, listingTabs());
}

// ---------------------------------------------------------------------------
// Making a listing.

void makeListing(HWND window, int command) {
  // Everything of the previous listing goes first, so a failure at any later step leaves tFile
  // null and Print and Copy greyed, with the message of the failing step shown by that step.
  RemoveSortTable();
  closeListing();
  enableOutput(false);
  GetClientRect(window, &destRect);
  FillRect(hDC, &destRect, wBrush);
  SetCursor(hourglass);
  // The writers add one to LineNo for each line, so it must start from zero here.
  LineNo = 0;
  hardcopy = 0;
  SetTextColor(hDC, kBlack);
  TextOut(hDC, 10, 10, "Retrieving data...");
  if (command == IDM_PAYEE_INQUIRY) {
    inq_type = kPayeeReport;
    if (!PayeeInquiry()) return;
  } else {
    const ListingKind* kind = FindListingKind(command);
    if (kind == nullptr || !SelectItems(command)) return;
    if (!DoInquiry(hDC, kind->theItem, theType)) return;
  }
  TextOut(hDC, 10, 10, "Data retrieval completed...");
  // Opened for reading only after the writer has closed the file.
  tFile = std::fopen(kListingFileName, "rb");
  SetCursor(arrow);
  if (tFile == nullptr) return;
  // Draws the headings and the first page from record 0, and sets the scroll range to the new
  // LineNo.
  WindowSettings(window, 0);
  enableOutput(true);
}

void copyPage() {
  if (!listingShown()) return;
  SetCursor(hourglass);
  std::string text;
  // The page copied starts at the record on top of the window.
  ClipboardFill(currtop, MaxInqLines, &text);
  SetClipboardText(text);
  SetCursor(arrow);
}

void onCommand(HWND window, int command) {
  switch (command) {
    case IDM_INQUIRY_EXIT:
      PostMessage(window, WM_CLOSE, 1, 0);
      return;
    case IDM_TRANSACTION_HELP:
      WinHelp(window, kHelpFile, HELP_KEY, "INQUIRIES");
      return;
    // The scroll commands are posted as WM_VSCROLL, so keys, menu and scroll bar all go through
    // onScroll.
    case IDM_PAGE_UP:
      PostMessage(window, WM_VSCROLL, SB_PAGEUP, 0);
      return;
    case IDM_PAGE_DOWN:
      PostMessage(window, WM_VSCROLL, SB_PAGEDOWN, 0);
      return;
    case IDM_TOP:
      PostMessage(window, WM_VSCROLL, SB_TOP, 0);
      return;
    case IDM_BOTTOM:
      PostMessage(window, WM_VSCROLL, SB_BOTTOM, 0);
      return;
    case IDM_LINE_UP:
      PostMessage(window, WM_VSCROLL, SB_LINEUP, 0);
      return;
    case IDM_LINE_DOWN:
      PostMessage(window, WM_VSCROLL, SB_LINEDOWN, 0);
      return;
    case IDM_BY_NUMBER:
    case IDM_BY_PAYEE:
    case IDM_BY_DATE:
    case IDM_BY_TAX_ITEM:
    case IDM_BY_CREDIT_DEBIT:
    case IDM_BY_CATEGORY:
    case IDM_PAYEE_INQUIRY:
      makeListing(window, command);
      return;
    case IDM_PRINT_REPORT:
      if (listingShown()) PrintListing(tFile);
      return;
    case IDM_COPY:
      copyPage();
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Scrolling.

void lineUp(HWND window) {
  // Shifts the drawn lines down by one and draws only the record that comes into the top line;
  // when MaxInqLines is 1 no listing line is shown, so only currtop moves.
  if (currtop != 0) {
    if (MaxInqLines > 1) {
      ScrollDC(hDC, 0, TextHeight, &scrollRect, &scrollRect);
      drawRecord(currtop - 1, TextHeight + HeadingOffset);
    }
    --currtop;
  }
  SetScrollPos(window, SB_VERT, currtop, true);
}

void lineDown(HWND window) {
  if (currtop + 1 > LineNo) {
    currtop = LineNo;
  } else {
    if (MaxInqLines > 1) {
      ScrollDC(hDC, 0, -TextHeight, &scrollRect, &scrollRect);
      drawRecord(currtop + MaxInqLines - 1, (MaxInqLines - 1) * TextHeight + HeadingOffset);
    }
    ++currtop;
  }
  SetScrollPos(window, SB_VERT, currtop, true);
}

// The step is clamped: with LineNo 60, currtop 40 and step 29 the sum passes 60, so the page
// starts at record 60 and the lines after it are blank. InquiryFill stores the new top in currtop.
void page(HWND window, int step) {
  if (currtop + step <= 0) {
    currtop = 0;
    step = 0;
  } else if (currtop + step >= LineNo) {
    currtop = LineNo;
    step = 0;
  }
  InquiryFill(currtop + step, MaxInqLines);
  SetScrollPos(window, SB_VERT, currtop, true);
}

void onScroll(HWND window, WPARAM code, int thumb) {
  // Without a listing there is nothing to scroll, and currtop keeps its value.
  if (!listingShown()) return;
  switch (code) {
    case SB_LINEUP:
      return lineUp(window);
    case SB_LINEDOWN:
      return lineDown(window);
    case SB_PAGEUP:
      // The step equals the number of listing lines a page shows, so a page moves by exactly one
      // page of records.
      return page(window, 1 - MaxInqLines);
    case SB_PAGEDOWN:
      return page(window, MaxInqLines - 1);
    // The thumb's position is taken as the new top record; the scroll range is 0 to LineNo.
    case SB_THUMBPOSITION:
      currtop = thumb;
      return page(window, 0);
    case SB_TOP:
      currtop = 0;
      return page(window, 0);
    case SB_BOTTOM:
      currtop = LineNo;
      return page(window, 0);
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Entering and leaving.

void onSetup(HWND window, WPARAM defaultInq) {
  SetMenu(window, LoadMenu(hInst, "InquiryMenu"));
  enableOutput(false);
  // The window's context stays in hDC for the whole inquiry with the window-colour brush and the
  // display font selected; onClose puts the old brush and font back and releases it.
  hDC = GetDC(window);
  wBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  SetBkColor(hDC, GetSysColor(COLOR_WINDOW));
  oldBrush = SelectBrush(hDC, wBrush);
  oldFont = SelectFont(hDC, displayFont);
  TEXTMETRIC metrics;
  GetTextMetrics(hDC, &metrics);
  TextHeight = metrics.tmHeight;
  LeftMargin[0] = '\0';
  closeListing();
  // The listing file starts out empty before any listing is made.
  std::remove(kListingFileName);
  if (std::FILE* empty = std::fopen(kListingFileName, "wb")) std::fclose(empty);
  LineNo = 0;
  currtop = 0;
  // The default listing is posted as a command, so it is made the same way as a menu choice.
  if (defaultInq != IDM_INQUIRY_NO_DEFAULT) PostMessage(window, WM_COMMAND, defaultInq, 0);
}

// The main menu as it was, with the marks of the two options.
void restoreMainMenu(HWND window) {
  const HMENU inquiryMenu = GetMenu(window);
  hMenu = LoadMenu(hInst, "MainMenu");
  CheckMenuItem(hMenu, IDM_CATEGORIES_OPTIONAL, MF_BYCOMMAND | (optionalCat != 0 ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(hMenu, IDM_AUTO_ADD_PAYEES, MF_BYCOMMAND | (autoPayeeAdd != 0 ? MF_CHECKED : MF_UNCHECKED));
  SetMenu(window, hMenu);
  // The inquiry menu is destroyed only after the main menu has replaced it on the window.
  DestroyMenu(inquiryMenu);
  DrawMenuBar(window);
}

void onClose(HWND window) {
  // Nothing is shown any more, so that nothing repaints it while the
  // window changes back.
  closeListing();
  GetClientRect(window, &destRect);
  destRect.top = 1;
  FillRect(hDC, &destRect, wBrush);
  SetScrollPos(window, SB_VERT, 0, true);
  SelectBrush(hDC, oldBrush);
  SelectFont(hDC, oldFont);
  DeleteObject(wBrush);
  ReleaseDC(window, hDC);
  hDC = 0;
  restoreMainMenu(window);
  RemoveSortTable();
  std::remove(kListingFileName);
  // Ends the nested message loop in Inquiry.
  PostQuitMessage(0);
}

void onSysCommand(HWND window, WPARAM command, LPARAM lParam) {
  if (command == IDM_ABOUT) {
    if (aboutProcedure != nullptr) DialogBox(hInst, "AboutBox", window, aboutProcedure);
    InvalidateRect(window, nullptr, true);
    return;
  }
  if (command == IDM_NEW_FEATURES) {
    WinHelp(window, kHelpFile, HELP_KEY, "WHATS NEW");
    InvalidateRect(window, nullptr, true);
    return;
  }
  DefWindowProc(window, WM_SYSCOMMAND, command, lParam);
}

}  // namespace

// ---------------------------------------------------------------------------

void Inquiry(int defaultInq, DLGPROC about) {
  aboutProcedure = about;
  // SetWindowProc gives back the procedure it replaced; it is restored after the loop.
  mainProcedure = SetWindowProc(hWnd, INQWNDPROC);
  hInqAcc = LoadAccelerators(hInst, "InquiryAcc");
  SetFocus(hWnd);
  LineNo = 0;
  // Posted, not called, so setup runs inside the nested loop with INQWNDPROC already in place.
  PostMessage(hWnd, WM_INQUIRY_SETUP, static_cast<WPARAM>(defaultInq), 0);
  MSG msg;
  while (GetMessage(&msg)) {
    // An accelerator key becomes a WM_COMMAND and is not translated or dispatched again.
    if (TranslateAccelerator(hWnd, hInqAcc, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  FreeResource(hInqAcc);
  SetWindowProc(hWnd, mainProcedure);
  InvalidateRect(hWnd, nullptr, true);
}

LRESULT INQWNDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INQUIRY_SETUP:
      onSetup(hDlg, wParam);
      return 1;
    case WM_COMMAND:
      onCommand(hDlg, static_cast<int>(LOWORD(wParam)));
      return 0;
    case WM_VSCROLL:
      onScroll(hDlg, LOWORD(wParam), static_cast<int>(LOWORD(static_cast<WPARAM>(lParam))));
      return 0;
    case WM_ACTIVATE:
      // Only an activation by a mouse click while the window is not minimized redraws the listing;
      // other activations go to the default procedure.
      if (LOWORD(wParam) != WA_CLICKACTIVE || HIWORD(wParam) != 0) return DefWindowProc(hDlg, message, wParam, lParam);
      [[fallthrough]];
    case WM_PAINT:
    case WM_SIZE:
      // WindowSettings redraws the whole client area, so ValidateRect then marks all of it as
      // painted.
      if (!listingShown()) return DefWindowProc(hDlg, message, wParam, lParam);
      WindowSettings(hDlg, currtop);
      ValidateRect(hDlg, nullptr);
      return 0;
    case WM_SYSCOMMAND:
      onSysCommand(hDlg, wParam, lParam);
      return 0;
    case WM_CLOSE:
      onClose(hDlg);
      return 0;
    default:
      return DefWindowProc(hDlg, message, wParam, lParam);
  }
}

void WindowSettings(HWND hDlg, int topvalue) {
  GetClientRect(hDlg, &destRect);
  FillRect(hDC, &destRect, wBrush);
  // The headings go first: they set HeadingOffset and move destRect.top below themselves, and
  // MaxInqLines is taken from the area left. With a 400-high area, TextHeight 10 and 30 of
  // headings, that is 37 lines, 36 of them listing lines.
  if (inq_type == kPayeeReport) {
    InquiryHeadings2(hDC);
  } else {
    InquiryHeadings1(hDC);
  }
  // Too low a window shows no listing lines, and then pages by no line.
  MaxInqLines = std::max((destRect.bottom - destRect.top) / TextHeight, 1);
  scrollRect = destRect;
  scrollRect.top += TextHeight;
  // The area ScrollDC shifts covers exactly the MaxInqLines - 1 listing lines below the headings.
  scrollRect.bottom = scrollRect.top + (MaxInqLines - 1) * TextHeight;
  currtop = topvalue;
  SetTextColor(hDC, kBlack);
  InquiryFill(topvalue, MaxInqLines);
  SetScrollRange(hDlg, SB_VERT, 0, LineNo, false);
  SetScrollPos(hDlg, SB_VERT, topvalue, true);
}

void InquiryFill(int StartLine, int PageSize) {
  currtop = StartLine;
  // Line j shows record StartLine + j - 1; records past LineNo come out as blank lines.
  for (int j = 1; j <= PageSize - 1; ++j) drawRecord(StartLine + j - 1, j * TextHeight + HeadingOffset);
}

void ClipboardFill(int StartLine, int PageSize, std::string* theScreen) {
  theScreen->clear();
  std::string text;
  COLORREF colour = 0;
  for (int j = 1; j <= PageSize - 1; ++j) {
    const int index = StartLine + j - 1;
    // Copying stops at the first record past LineNo or the first that cannot be read.
    if (index > LineNo || !ReadListingRecord(tFile, index, &text, &colour)) break;
    // Whole lines only, and room for the block's ending zero.
    if (theScreen->size() + text.size() + 2 > kClipboardBlock - 1) break;
    *theScreen += text;
    *theScreen += "\r\n";
  }
}
