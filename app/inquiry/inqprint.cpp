// Printing a listing. Every record of the listing file is printed, MaxLines
// to a page under the printer form of the headings. A printed line is the
// record's text behind the printer's left margin, with its amount column cut
// back to seven characters: the screen widened it with blanks to a measure
// of the display font, which means nothing on paper.
//
// While printing, hardcopy, LeftMargin and TextHeight hold the printer's
// values, which the headings use; the screen's are put back before anything
// else can draw, so a repaint behind an error box draws the screen form.
#include "app/inquiry/inqprint.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inquiry.h"
#include "app/store/posting.h"
#include "platform/ui/profile.h"

using namespace ui;

namespace {

constexpr int kLinesKeptFree = 14;  // of a page's lines: the headings and the margins
constexpr std::size_t kPrintedWidth = 80;
constexpr int kRegisterAmountTab = 3;
constexpr int kPayeeAmountTab = 1;

// The profile's printer entry, "device,driver,port".
struct PrinterEntry {
  std::string pPrintType;
  std::string pPrintDriver;
  std::string pPrintPort;
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

PrinterEntry splitEntry(std::string_view pPrintInfo) {
  std::string fields[3];
  for (std::string& field : fields) {
    const std::size_t comma = pPrintInfo.find(',');
    field = trimmed(pPrintInfo.substr(0, comma));
    pPrintInfo = comma == std::string_view::npos ? std::string_view{} : pPrintInfo.substr(comma + 1);
  }
  PrinterEntry entry{fields[0], fields[1], upper(fields[2])};
  if (entry.pPrintPort == "NONE") entry.pPrintPort = "LPT1:";
  return entry;
}

// The characters between tab amtTab and the next, blanks dropped, become a
// seven-character column again (a longer text stays whole). Lines without
// tabs, the totals, come out as they are.
std::string rebuiltLine(std::string_view xLine, int amtTab) {
  std::string theLine;
  std::string tAmount;
  int tabCount = 0;
  for (const char c : xLine) {
    if (c == '\t') {
      ++tabCount;
      if (tabCount == amtTab + 1) {
        theLine.append(tAmount.size() < 7 ? 7 - tAmount.size() : 0, ' ');
        theLine += tAmount;
      }
      theLine += c;
    } else if (tabCount == amtTab) {
      if (c != ' ') tAmount += c;
    } else {
      theLine += c;
    }
  }
  return theLine;
}

std::string failure() {
  std::string why = PrintErrorText();
  return why.empty() ? "The printer gave no reason." : why;
}

// The job on a printer's context: why it failed, or nothing. A job left
// unended goes with the context.
std::optional<std::string> printJob(HDC hPR, const PrinterEntry& entry, std::FILE* listing) {
  std::snprintf(LeftMargin, sizeof LeftMargin, "%s", upper(entry.pPrintDriver) == "PSCRIPT" ? "     " : "");
  TEXTMETRIC metrics;
  POINT sheet{};
  if (!GetTextMetrics(hPR, &metrics) || metrics.tmHeight + metrics.tmExternalLeading <= 0 ||
      Escape(hPR, GETPHYSPAGESIZE, {}, &sheet) <= 0) {
    return "The printer does not tell the size of its page or its font.";
  }
  TextHeight = metrics.tmHeight + metrics.tmExternalLeading;
  const int MaxLines = sheet.y / TextHeight - kLinesKeptFree;
  int LineCnt = 999;
  PageNo = 1;
  Escape(hPR, SETABORTPROC, PRINTABORTPROC);
  if (Escape(hPR, STARTDOC, theType) <= 0) return failure();

  const int amtTab = inq_type == kPayeeReport ? kPayeeAmountTab : kRegisterAmountTab;
  std::string text;
  COLORREF colour = 0;
  for (int II = 0; II <= LineNo; ++II) {
    if (LineCnt > MaxLines) {
      if (PageNo != 1 && Escape(hPR, NEWFRAME) <= 0) return failure();
      if (inq_type == kPayeeReport) {
        InquiryHeadings2(hPR);
      } else {
        InquiryHeadings1(hPR);
      }
      LineCnt = 1;
    }
    if (!ReadListingRecord(listing, II, &text, &colour)) return "The listing file Temp could not be read.";
    std::string theLine = rebuiltLine(LeftMargin + text, amtTab);
    if (theLine.size() < kPrintedWidth) theLine.resize(kPrintedWidth, ' ');
    TabbedTextOut(hPR, 1, LineCnt * TextHeight + HeadingOffset, theLine, tabsx, 1);
    ++LineCnt;
  }
  if (Escape(hPR, NEWFRAME) <= 0 || Escape(hPR, ENDDOC) <= 0) return failure();
  return std::nullopt;
}

std::optional<std::string> printWhole(std::FILE* listing) {
  const std::string pPrintInfo = GetProfileString("windows", "device", "");
  if (pPrintInfo.empty()) return std::nullopt;
  const PrinterEntry entry = splitEntry(pPrintInfo);
  const HDC hPR = CreateDC(entry.pPrintDriver, entry.pPrintType, entry.pPrintPort);
  if (hPR == 0) return failure();
  std::optional<std::string> why = printJob(hPR, entry, listing);
  DeleteDC(hPR);
  return why;
}

void restoreScreenValues() {
  hardcopy = 0;
  LeftMargin[0] = '\0';
  TEXTMETRIC metrics;
  if (GetTextMetrics(hDC, &metrics)) TextHeight = metrics.tmHeight;
  HeadingOffset = 3 * TextHeight;
}

}  // namespace

void PrintListing(std::FILE* listing) {
  const int screenHeight = TextHeight;
  hardcopy = 1;
  SetCursor(hourglass);
  const std::optional<std::string> why = printWhole(listing);
  TextHeight = screenHeight;
  restoreScreenValues();
  SetCursor(arrow);
  if (why) MessageBox(hWnd, "The listing was not printed. " + *why, "Error", kErrorBox);
}
