// The listing stage: DoInquiry walks the keyed Sortab once and writes the
// listing file, item lines with their split lines, group totals with
// averages and a closing balance line; PayeeInquiry writes the payee report
// from the payee table. Both write through the stream's buffer and close the
// file when done. Also the headings of both, for the screen and the printer.
#include <cstdio>
#include <string>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inqshared.h"
#include "app/inquiry/inquiry.h"
#include "app/store/pdox.h"

using namespace ui;

namespace {

// Amount texts are widened with blanks to this width in the display font,
// so that the amounts of a column end at the same place.
constexpr int kAmountWidth = 65;
constexpr int kFirstOnlineNumber = 4000;  // numbers below are paper checks
constexpr const char* kNotWritten = "The listing file Temp could not be written";

constexpr const char* kKindHeadings[] = {
    "(by Number)   ", "(by Payee)    ", "(by Date)     ", "(by Category) ", "(by DB/CR)    ", "(by Tax Item) ",
};

std::string format(const char* fmt, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

// value in fmt with blanks before it until it measures kAmountWidth on dc,
// but never longer than room characters, so that its line fits a record.
std::string amountText(HDC dc, const char* fmt, double value, std::size_t room) {
  std::string text = format(fmt, value);
  while (text.size() < room && GetTextExtent(dc, text).cx < kAmountWidth) text.insert(0, 1, ' ');
  return text;
}

// A line with an amount column: the amount padded as far as the record
// leaves room for it.
std::string withAmount(HDC dc, const std::string& before, const char* fmt, double value, const std::string& after) {
  const std::size_t used = before.size() + after.size();
  const std::size_t room = used < kListingMaxText ? kListingMaxText - used : 0;
  return before + amountText(dc, fmt, value, room) + after;
}

// The listing file being written. Every record but the closing line adds
// to LineNo; a failed write is remembered.
class ListingWriter {
 public:
  ListingWriter() : file_(std::fopen(kListingFileName, "wb")) {}
  ~ListingWriter() {
    if (file_ != nullptr) std::fclose(file_);
  }
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;

  bool opened() const { return file_ != nullptr; }
  void line(const std::string& text, COLORREF colour) {
    closing(text, colour);
    ++LineNo;
  }
  void closing(const std::string& text, COLORREF colour) { ok_ = WriteListingRecord(file_, text, colour) && ok_; }
  // False when anything failed to reach the file.
  bool close() {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && ok_;
  }

 private:
  std::FILE* file_;
  bool ok_ = true;
};

bool notWritten() {
  SetCursor(arrow);
  MessageBox(hWnd, kNotWritten, "Error", kErrorBox);
  return false;
}

FIELDHANDLE fieldOf(TABLEHANDLE table, const char* name) {
  FIELDHANDLE handle = 0;
  PXFldHandle(table, name, &handle);
  return handle;
}

// Positions Splits on the first split of an item (fields 2) or on one of its
// parts (fields 3); the engine's status.
PXCODE searchSplit(char account, std::int16_t number, char category, int fields) {
  const char accountText[2] = {account, '\0'};
  const char categoryText[2] = {category, '\0'};
  PXPutAlpha(rSplit, fieldOf(hSplit, "split_account"), accountText);
  PXPutShort(rSplit, fieldOf(hSplit, "split_number"), number);
  PXPutAlpha(rSplit, fieldOf(hSplit, "split_category"), categoryText);
  return PXSrchKey(hSplit, rSplit, fields, SEARCHFIRST);
}

// Group totals and the month runs within a group.
struct Group {
  bool started = false;
  std::string HoldKey;
  double Total = 0;
  int Count = 0;
  int MCount = 0;
  int HoldMonth = 0;

  std::string totalLine() const {
    const double Average = Count != 0 ? Total / Count : 0;
    const double MAverage = MCount != 0 ? Total / MCount : 0;
    return format("%-14s%10.2lf %12s%10.2lf %15s%10.2lf", "Group Tot  ==>", Total, "Average ==>", Average,
                  "Monthly Avg ==>", MAverage);
  }
  void restart(const std::string& key) {
    Count = MCount = HoldMonth = 0;
    Total = 0;
    HoldKey = key;
  }
};

// The group of the sort record in the variables. The kinds that never break
// share one group.
std::string groupOf(int theItem) {
  switch (theItem) {
    case kByPayee:
      return sort_payee;
    case kByCategory:
      return std::string(1, sort_category);
    case kByCreditDebit:
      return sort_credit != 0 ? "1" : "0";
    case kByTaxItem:
      return sort_tax == 1 ? "1" : "0";
    default:
      return " ";
  }
}

bool hasGroupTotals(int theItem) { return theItem != kByNumber && theItem != kByDate; }

int monthOf(const char* date) {
  if (date[0] < '0' || date[0] > '9' || date[1] < '0' || date[1] > '9') return 0;
  return (date[0] - '0') * 10 + (date[1] - '0');
}

// A split part by Category: its own category and its own amount, or the
// item's whole amount when the part is not found.
void takeSplitPart() {
  if (sort_category != kSplitMarker || sort_field[1] != kSplitMarker) return;
  sort_category = sort_field[0];
  if (searchSplit(sort_account, sort_number, sort_category, 3) != PXSUCCESS) return;
  PXRecGet(hSplit, rSplit);
  GetSplitData(rSplit);
  sort_amount = split_amount;
}

std::string itemLine(HDC dc, const char* gap, bool showPayee) {
  const char cleared = sort_voided != 0 ? '*' : sort_cleared != 0 ? 'Y' : 'N';
  const char sign = sort_credit != 0 ? '+' : '-';
  const char category = sort_category == kSplitMarker ? '@' : sort_category == '\0' ? ' ' : sort_category;
  const char tax = sort_tax == 1 ? 'Y' : 'N';
  const std::string before =
      format("%4d%s\t%-8s\t%-25s\t", sort_number, gap, sort_date, showPayee ? sort_payee : "");
  const std::string after = format("\t%c%c%c%c\t%-30s", cleared, sign, category, tax, sort_memo);
  return withAmount(dc, before, "%7.2lf", sort_amount, after);
}

// The split lines of the split item in the variables.
void writeSplitLines(HDC dc, ListingWriter& out) {
  for (PXCODE rc = searchSplit(sort_account, sort_number, '\0', 2); rc == PXSUCCESS; rc = PXRecNext(hSplit)) {
    PXRecGet(hSplit, rSplit);
    GetSplitData(rSplit);
    if (split_account != sort_account || split_number != sort_number) return;
    const std::string before = format("%-5s\t%-8s\t%-25s\t", " ", " ", " ");
    out.line(withAmount(dc, before, "%7.2lf", split_amount, format("\t%c\t", split_category)), kBlack);
  }
}

}  // namespace

bool DoInquiry(HDC dc, int theItem, char* type) {
  ListingWriter out;
  if (!out.opened()) return notWritten();
  pxError = OrderSortTable();
  if (pxError != PXSUCCESS) {
    SetCursor(arrow);
    ParadoxError(pxError);
    return false;
  }
  if (theItem < kByNumber || theItem > kByTaxItem) theItem = kByNumber;
  std::snprintf(type, 21, "%s", kKindHeadings[theItem]);

  Group group;
  bool haveOld = false;
  std::int16_t oldNumber = 0;
  for (PXCODE rc = PXRecFirst(hSort); rc == PXSUCCESS; rc = PXRecNext(hSort)) {
    PXRecGet(hSort, rSort);
    GetSortData(rSort);
    takeSplitPart();

    const bool gap =
        theItem == kByNumber && haveOld && sort_number != oldNumber + 1 && sort_number < kFirstOnlineNumber;
    haveOld = true;
    oldNumber = sort_number;

    const std::string key = groupOf(theItem);
    const bool cbreak = group.started && key != group.HoldKey;
    const bool showPayee = theItem != kByPayee || !group.started || cbreak;
    if (!group.started) {
      group.started = true;
      group.HoldKey = key;
    }
    if (cbreak) {
      out.line(group.totalLine(), kBlue);
      out.line(" ", kBlack);
      group.restart(key);
    }
    const int Month = monthOf(sort_date);
    if (Month != group.HoldMonth) {
      ++group.MCount;
      group.HoldMonth = Month;
    }

    out.line(itemLine(dc, gap ? "*" : " ", showPayee), sort_cleared == 0 ? kRed : kBlack);
    if (sort_category == kSplitMarker) writeSplitLines(dc, out);
    if (sort_voided == 0) group.Total += sort_amount;
    ++group.Count;
  }
  if (hasGroupTotals(theItem)) out.line(group.totalLine(), kBlue);
  out.closing(format("%-14s%10.2lf", "Balance =====>", Balance), kBlue);
  if (!out.close()) return notWritten();
  return true;
}

bool PayeeInquiry() {
  ListingWriter out;
  if (!out.opened()) return notWritten();
  double TotalDebt = 0;
  const char account[2] = {currentAccount, '\0'};
  PXPutAlpha(rPayee, fieldOf(hPayee, "payee_account"), account);
  for (PXCODE rc = PXSrchKey(hPayee, rPayee, 1, SEARCHFIRST); rc == PXSUCCESS; rc = PXRecNext(hPayee)) {
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    if (payee_account != currentAccount) break;
    TotalDebt += payee_balance;
    out.line(withAmount(hDC, format("%-25s\t", payee_name), "%8.2lf", payee_balance,
                        format("\t%-30s", payee_description)),
             kBlack);
  }
  out.line("\t========\t", kBlue);
  out.closing(withAmount(hDC, "Total Debt:\t", "%8.2lf", TotalDebt, "\t"), kBlue);
  if (!out.close()) return notWritten();
  return true;
}

// ---------------------------------------------------------------------------
// Headings.

namespace {

const std::vector<int> kTitleTabs = {200, 450};
constexpr int kRuleEnd = 675;

// Screen form: the listing area cleared, then the two lines in blue and the
// rule under them.
void screenHeadings(HDC dc, const std::string& title, const std::string& columns, const std::vector<int>& tabs) {
  FillRect(dc, &destRect, wBrush);
  SetTextColor(dc, kBlue);
  TabbedTextOut(dc, 1, 1, title, kTitleTabs);
  TabbedTextOut(dc, 1, 2 * TextHeight, columns, tabs);
  MoveTo(dc, 1, 3 * TextHeight);
  LineTo(dc, kRuleEnd, 3 * TextHeight);
  HeadingOffset = 3 * TextHeight;
  destRect.top += HeadingOffset;
}

void printedHeadings(HDC dc, const std::string& title, const std::string& columns, int dashes) {
  TextOut(dc, 1, 1, title);
  TextOut(dc, 1, 2 * TextHeight, columns);
  const std::string rule(static_cast<std::size_t>(dashes), '-');
  TextOut(dc, 1, 3 * TextHeight, format("%s%-80s", LeftMargin, rule.c_str()));
  HeadingOffset = 3 * TextHeight;
  ++PageNo;
}

}  // namespace

void InquiryHeadings1(HDC dc) {
  if (hardcopy == 0) {
    screenHeadings(dc, format("Date:%-8s\tCheck Register %-23s\tPage:  N/A", sDate, theType),
                   format("%-5s\t%-8s\t%-25s\t%7s\t%-4s\t%-30s", "Num", "Date", "Payee", "Amount", "CCCT", "Memo"),
                   tabsx);
    return;
  }
  printedHeadings(dc, format("%sDate:%-22s Check Register %-23s Page:%5d", LeftMargin, sDate, theType, PageNo),
                  format("%s%-5s%-8s %-25s %7s %-4s    %-30s", LeftMargin, "Numbr", "  Date", "Payee", "Amount",
                         "CCCT", "Memo"),
                  79);
}

void InquiryHeadings2(HDC dc) {
  if (hardcopy == 0) {
    screenHeadings(dc, format("Date:%-8s\tPayee Report\tPage:   N/A", sDate),
                   format("%-25s\t%10s\t%-30s", "Payee Name", "Amt Paid", "Description"), tabsy);
    return;
  }
  printedHeadings(dc, format("%s%-5s%-30s %-30s %-5s%5d", LeftMargin, "Date:", sDate, "Payee Report", "Page:", PageNo),
                  format("%s%-25s    %10s %-30s", LeftMargin, "Payee Name", "Amt Paid", "Description"), 80);
}
