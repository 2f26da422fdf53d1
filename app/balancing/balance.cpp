// The balancing window ("Bank Balance"). "Process" reads the statement's
// balance, walks the working account's outstanding items (those not yet
// cleared, voided or not) on a cursor of its own over Checks, sums the
// credits and the debits among them that are not voided, and sets the
// result against the register balance in six lines: on screen in the main
// window, or printed after the items as the "Item Balancing Report", each
// page under its headings and the summary on a page of its own.
//
// The summary on screen is kept while the window is open, so that the main
// window draws it again whenever it draws its client area anew. A report
// that cannot be printed is reported and its summary shown on screen.
#include "app/balancing/balance.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/balancing/clear.h"
#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"
#include "platform/ui/profile.h"

using namespace ui;

std::int16_t BalanceHardCopy;
double TotalPlus;
double TotalMinus;
HDC hPR;
int LineSpace;
int MaxLines;
char theLine[255];

namespace {

constexpr char kSplitMarker = '\x01';
constexpr int kStatementCharacters = 12;
// Summary columns, in average character widths: where labels and values end.
constexpr int kLabelEnd = 22;
constexpr int kValueEnd = 35;
// On screen the summary stands on lines 3 to 8, above the balance line.
constexpr int kScreenFirstLine = 3;
constexpr int kBalanceLineHeight = 25;

constexpr std::array<const char*, 6> kSummaryLabels = {
    "Bank Balance =====>", " + Outstanding + =>", " - Outstanding - =>",
    " = Balancing Amt =>", "Vantory Bal. ===>",   "Discrepancy ======>",
};
using Summary = std::array<double, kSummaryLabels.size()>;

// The summary standing in the main window, for its repaints.
bool summaryOnScreen;
Summary screenSummary;

// Why the report under way can no longer come out whole; "" while it can.
std::string printProblem;

void notePrintProblem() {
  if (!printProblem.empty()) return;
  printProblem = PrintErrorText();
  if (printProblem.empty()) printProblem = "The printer did not take a page.";
}

int lineHeight(const TEXTMETRIC& tm) { return std::max(1, tm.tmHeight + tm.tmExternalLeading); }

// An amount as shown: to the cent, and never "-0.00" for a sum of amounts
// that only misses 0 by the binary fractions of its cents.
double cents(double value) { return std::round(value * 100) / 100 + 0.0; }

void printAtLine(const char* text) { TextOut(hPR, 1, (LineNo - 1) * LineSpace, text); }

// The six lines from line firstLine on, labels ending at 22 and values at
// 35 average characters; a line that would reach below bottom is left out.
void drawSummary(HDC dc, int aveCharWidth, int lineSpace, int firstLine, const Summary& values, int bottom) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int y = (firstLine + static_cast<int>(i) - 1) * lineSpace;
    if (y + lineSpace > bottom) return;
    const char* label = kSummaryLabels[i];
    TextOut(dc, kLabelEnd * aveCharWidth - GetTextExtent(dc, label).cx, y, label);
    char value[48];
    std::snprintf(value, sizeof value, "%9.2lf", values[i]);
    TextOut(dc, kValueEnd * aveCharWidth - GetTextExtent(dc, value).cx, y, value);
  }
}

// The summary in the main window, over its band cleared first so that a
// shorter value leaves nothing of a longer one. Lines that would reach into
// the balance line are left out: the balance line is drawn over them.
void drawScreenSummary(HDC dc) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int lineSpace = lineHeight(tm);
  RECT client;
  GetClientRect(hWnd, &client);
  const int bottom = client.bottom - kBalanceLineHeight;
  const int lines = static_cast<int>(screenSummary.size());
  RECT band{0, (kScreenFirstLine - 1) * lineSpace, client.right,
            std::min(bottom, (kScreenFirstLine - 1 + lines) * lineSpace)};
  if (band.bottom > band.top) {
    const HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &band, background);
    DeleteObject(background);
  }
  drawSummary(dc, tm.tmAveCharWidth, lineSpace, kScreenFirstLine, screenSummary, bottom);
}

// ---------------------------------------------------------------------------
// The output: the printer of the profile, or the main window.

struct PrinterEntry {
  std::string device;
  std::string driver;
  std::string port;
};

// "name,driver,port": the port up to a third comma, in capitals, "NONE"
// standing for the first parallel port.
PrinterEntry splitPrinterEntry(std::string_view entry) {
  PrinterEntry parts;
  std::string* fields[] = {&parts.device, &parts.driver, &parts.port};
  for (std::string* field : fields) {
    const std::size_t comma = entry.find(',');
    *field = std::string(entry.substr(0, comma));
    if (comma == std::string_view::npos) break;
    entry.remove_prefix(comma + 1);
  }
  for (char& c : parts.port) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (parts.port == "NONE") parts.port = "LPT1:";
  return parts;
}

// Makes the printer's DC and starts the report on it; false, with the
// reason in printProblem and no DC left, when the job cannot be made.
bool startReport(const PrinterEntry& entry, int* aveCharWidth) {
  hPR = CreateDC(entry.driver, entry.device, entry.port);
  if (hPR == 0) {
    notePrintProblem();
    return false;
  }
  TEXTMETRIC tm;
  GetTextMetrics(hPR, &tm);
  LineSpace = lineHeight(tm);
  *aveCharWidth = tm.tmAveCharWidth;
  POINT page;
  Escape(hPR, GETPHYSPAGESIZE, {}, &page);
  MaxLines = page.y / LineSpace - 8;
  Escape(hPR, SETABORTPROC, PRINTABORTPROC);
  if (Escape(hPR, STARTDOC, "Balancing Report") > 0) return true;
  notePrintProblem();
  DeleteDC(hPR);
  hPR = 0;
  return false;
}

// Ends the report and its DC; false when it did not come out whole.
bool endReport() {
  if (printProblem.empty() && Escape(hPR, NEWFRAME) <= 0) notePrintProblem();
  if (printProblem.empty() && Escape(hPR, ENDDOC) <= 0) notePrintProblem();
  DeleteDC(hPR);  // a job not ended is dropped whole
  hPR = 0;
  return printProblem.empty();
}

void reportPrintProblem(HWND window) {
  const std::string text = "The balancing report cannot be printed.\n" + printProblem +
                           "\nThe summary is shown on screen instead.";
  SetCursor(arrow);
  MessageBox(window, text, "Error", kErrorBox);
}

// Output goes to the screen from now on, and "Display?" says so.
void displayInstead(HWND window) {
  BalanceHardCopy = 0;
  CheckDlgButton(window, IDC_BALANCE_DISPLAY, 1);
}

// hPR for the report: the printer of the profile, or the main window when
// there is none or its job cannot be made.
int openOutput(HWND window) {
  int aveCharWidth = 0;
  if (BalanceHardCopy != 0) {
    const std::string entry = GetProfileString("windows", "device", "");
    if (entry.empty()) {
      displayInstead(window);
    } else if (!startReport(splitPrinterEntry(entry), &aveCharWidth)) {
      reportPrintProblem(window);
      displayInstead(window);
      SetCursor(hourglass);
    }
  }
  if (BalanceHardCopy == 0) {
    hPR = GetDC(hWnd);
    TEXTMETRIC tm;
    GetTextMetrics(hPR, &tm);
    LineSpace = lineHeight(tm);
    aveCharWidth = tm.tmAveCharWidth;
  }
  return aveCharWidth;
}

// ---------------------------------------------------------------------------
// The walk and its sums.

// The statement's balance as typed, whole: a sign, then digits with one
// decimal point, rounded to the cent; what follows the number is not looked
// at. 0 when no number begins the text.
double readStatementBalance(HWND window) {
  char text[kStatementCharacters + 1] = "";
  GetDlgItemText(window, IDC_BALANCE_AMOUNT, text, sizeof text);
  std::string_view rest(text);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())) != 0) rest.remove_prefix(1);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  std::size_t length = 0;
  bool point = false;
  for (; length < rest.size(); ++length) {
    const char c = rest[length];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      break;
    }
  }
  const std::string number(rest.substr(0, length));
  if (number.find_first_of("0123456789") == std::string::npos) return 0;
  double amount = 0;
  if (ReadAmount(number, &amount) != AmountText::Ok) return 0;
  return negative ? cents(-amount) : amount;
}

// The working account's outstanding items, from its first, each through
// DoActivity. PXSUCCESS when the walk came to the account's end, else the
// engine's status of the step that failed.
PXCODE walkOutstandingItems(HWND window) {
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  PXCODE rc = PXTblOpen("Checks", &table, 0, 1);
  if (rc != PXSUCCESS) return rc;
  rc = PXRecBufOpen(table, &record);
  if (rc == PXSUCCESS) {
    check_account = currentAccount;
    const char account[2] = {currentAccount, '\0'};
    FIELDHANDLE field = 0;
    PXFldHandle(table, "check_account", &field);
    PXPutAlpha(record, field, account);
    PXFldHandle(table, "check_number", &field);
    PXPutShort(record, field, 0);
    pxError = PXSrchKey(table, record, 1, SEARCHFIRST);
    for (;;) {
      FindOpenItem(table, record);
      if (DoActivity(window, kBalanceItem) != 0) break;
      pxError = PXRecNext(table);
    }
    rc = pxError == PXERR_RECNOTFOUND || pxError == PXERR_ENDOFTABLE ? PXSUCCESS : pxError;
  }
  PXTblClose(table);
  return rc;
}

Summary summaryOf(double bankBalance) {
  const double balancing = cents(bankBalance + TotalPlus - TotalMinus);
  return {bankBalance, cents(TotalPlus), cents(TotalMinus), balancing, cents(Balance), cents(balancing - Balance)};
}

// ---------------------------------------------------------------------------
// The window's commands.

void onInit(HWND window) {
  TransactionInit(window);
  LimitText(window, IDC_BALANCE_AMOUNT, kStatementCharacters);
  CheckDlgButton(window, IDC_BALANCE_DISPLAY, 1);
  BalanceHardCopy = 0;
  summaryOnScreen = false;
}

void onDisplay(HWND window) {
  const bool marked = IsDlgButtonChecked(window, IDC_BALANCE_DISPLAY) != 0;
  CheckDlgButton(window, IDC_BALANCE_DISPLAY, marked ? 0 : 1);
  BalanceHardCopy = marked ? 1 : 0;
}

// The summary on hPR, the main window's DC, which goes back; it stays there
// while the window is open.
void showOnScreen(HWND window, const Summary& summary) {
  screenSummary = summary;
  summaryOnScreen = true;
  drawScreenSummary(hPR);
  ReleaseDC(hWnd, hPR);
  hPR = 0;
  SetFocus(window);
  ValidateRect(hWnd, nullptr);
  SetCursor(arrow);
}

// A walk the engine broke off: its sums say nothing, so neither summary
// nor report comes out.
void abandon(HWND window, PXCODE status) {
  if (BalanceHardCopy != 0) {
    DeleteDC(hPR);
  } else {
    ReleaseDC(hWnd, hPR);
    SetFocus(window);
  }
  hPR = 0;
  SetCursor(arrow);
  ParadoxError(status);
}

void onProcess(HWND window) {
  SetCursor(hourglass);
  printProblem.clear();
  const int aveCharWidth = openOutput(window);
  PageNo = 1;
  LineNo = 99;  // the first printed item starts a page
  TotalPlus = 0;
  TotalMinus = 0;
  const double bankBalance = readStatementBalance(window);
  if (BalanceHardCopy == 0) SetFocus(hWnd);
  if (const PXCODE rc = walkOutstandingItems(window); rc != PXSUCCESS) return abandon(window, rc);
  PageOverflow();
  LineNo += 2;
  const Summary summary = summaryOf(bankBalance);
  if (BalanceHardCopy == 0) return showOnScreen(window, summary);

  drawSummary(hPR, aveCharWidth, LineSpace, LineNo, summary, INT_MAX);
  LineNo += static_cast<int>(summary.size());
  if (endReport()) {
    SetCursor(arrow);
    PostMessage(window, WM_COMMAND, IDC_EXIT, 0);
    return;
  }
  reportPrintProblem(window);
  displayInstead(window);
  hPR = GetDC(hWnd);
  showOnScreen(window, summary);
}

void onExit(HWND window) {
  TransactionExit(window, &BalanceOpen, &hBalanceWnd);
  summaryOnScreen = false;
  DisplayBalance();  // it fills the whole client area first: the summary goes
}

bool onCommand(HWND window, WPARAM wParam) {
  switch (static_cast<int>(LOWORD(wParam))) {
    case IDC_BALANCE_PROCESS:
      onProcess(window);
      return true;
    case IDC_BALANCE_DISPLAY:
      onDisplay(window);
      return true;
    case IDC_EXIT:
      onExit(window);
      return true;
    case IDM_TRANSACTION_HELP:
      WinHelp(hWnd, kHelpFile, HELP_KEY, "BALANCING");
      return true;
    default:
      return false;
  }
}

}  // namespace

void PageOverflow() {
  LineNo = 1;
  if (BalanceHardCopy == 0) return;
  if (PageNo != 1 && Escape(hPR, NEWFRAME) <= 0) notePrintProblem();
  std::snprintf(theLine, sizeof theLine, "%-5s %-22s %-38s %-5s %5d", "Date:", sDate, " Item Balancing Report",
                "Page:", PageNo);
  printAtLine(theLine);
  LineNo += 2;
  std::snprintf(theLine, sizeof theLine, " %-6s%-6s %-26s %8s %-3s %-4s", "No", "Date", "Payee", "Amount", "CCC",
                "Memo");
  printAtLine(theLine);
  printAtLine(std::string(79, '_').c_str());
  LineNo += 1;
  PageNo += 1;
}

void BalanceOutstandingItem() {
  if (BalanceHardCopy != 0) {
    if (LineNo > MaxLines) PageOverflow();
    // An item without a category (they may be optional) shows a blank.
    const char mark = check_category == kSplitMarker ? '@' : check_category == '\0' ? ' ' : check_category;
    std::snprintf(theLine, sizeof theLine, "%4d %-8s %-26s %8.2lf %c%c%c %-30s", check_number, check_date,
                  check_payee, check_amount, check_cleared != 0 ? 'Y' : 'N', check_credit != 0 ? '+' : '-',
                  mark, check_memo);
    printAtLine(theLine);
    LineNo += 1;
  }
  if (check_voided != 0) return;
  if (check_credit != 0) {
    TotalPlus += check_amount;
  } else {
    TotalMinus += check_amount;
  }
}

void RedrawBalanceSummary() {
  if (!summaryOnScreen || hBalanceWnd == 0) return;
  const HDC dc = GetDC(hWnd);
  drawScreenSummary(dc);
  ReleaseDC(hWnd, dc);
}

bool BALANCEWNDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      onInit(hDlg);
      return true;
    case WM_ACTIVATE:
      TransactionActivate(hDlg, wParam);
      return false;
    case WM_CLOSE:
      PostMessage(hDlg, WM_COMMAND, IDC_EXIT, 0);
      return true;
    case WM_COMMAND:
      return onCommand(hDlg, wParam);
    default:
      return false;
  }
}
