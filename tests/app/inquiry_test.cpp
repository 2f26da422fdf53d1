// The inquiry where a scenario cannot reach: items no window of this program
// makes (voided, numbers past 9999, split items without their parts, other
// accounts'), a display font whose blanks are narrow, pages too long for the
// clipboard, and listings that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// Keeps the message boxes and the clipboard; blanks may be made narrower
// than other characters, as in a proportional font.
class Backend : public ui::headless::QuietBackend {
 public:
  void waitForInput() override { ui::PostQuitMessage(1); }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }
  void clipboard(const std::string& text) override { copied.push_back(text); }
  int textWidth(const ui::FontSpec& font, std::string_view text) override {
    if (blankWidth < 0) return QuietBackend::textWidth(font, text);
    int width = 0;
    for (char c : text) width += c == ' ' ? blankWidth : ui::headless::kCharWidth;
    return width;
  }
  int blankWidth = -1;  // as wide as the others
  std::vector<std::string> boxes;
  std::vector<std::string> copied;
};

struct Item {
  char account;
  int number;
  double amount = 10;
  const char* payee = "Acme Hardware";
  char category = 'W';
  std::int16_t voided = 0;
  std::int16_t cleared = 0;
  const char* memo = "";
};

struct Line {
  std::string text;
  ui::COLORREF colour;
};

constexpr ui::COLORREF kRed = ui::RGB(255, 0, 0);
constexpr ui::COLORREF kBlack = ui::RGB(0, 0, 0);

class InquiryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend);
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "InquiryTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("InquiryTest", "test", ui::WS_OVERLAPPEDWINDOW | ui::WS_VSCROLL, 0, 0, 964, 708, 0,
                            ui::LoadMenu(hInst, "MainMenu"), hInst);
    ASSERT_NE(hWnd, 0u);
    ui::ShowWindow(hWnd, ui::SW_SHOW);
    displayFont = ui::CreateFont(-12, 0, 400, false, "System");
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    Balance = 0;
    std::snprintf(sDate, sizeof sDate, "12/01/92");
  }

  void TearDown() override {
    if (tFile != nullptr) std::fclose(tFile);
    tFile = nullptr;
    RemoveSortTable();
    PXExit();
    ui::ResetModel();
    ui::SetBackend(nullptr);
    hWnd = 0;
    hDC = 0;
  }

  static void add(const Item& item) {
    check_account = item.account;
    check_number = static_cast<std::int16_t>(item.number);
    std::snprintf(check_payee, sizeof check_payee, "%s", item.payee);
    std::snprintf(check_date, sizeof check_date, "12/01/92");
    check_amount = item.amount;
    std::snprintf(check_memo, sizeof check_memo, "%s", item.memo);
    check_category = item.category;
    check_tax = 0;
    check_cleared = item.cleared;
    check_credit = 0;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  static void addSplit(char account, int number, char category, double amount) {
    split_account = account;
    split_number = static_cast<std::int16_t>(number);
    split_category = category;
    split_amount = amount;
    PutSplitData(rSplit);
    ASSERT_EQ(PXRecInsert(hSplit, rSplit), PXSUCCESS);
  }

  // The listing file as written.
  static std::vector<Line> temp() {
    std::vector<Line> lines;
    std::FILE* file = std::fopen(kListingFileName, "rb");
    if (file == nullptr) return lines;
    Line line;
    while (ReadListingRecord(file, static_cast<int>(lines.size()), &line.text, &line.colour)) lines.push_back(line);
    std::fclose(file);
    return lines;
  }

  static std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& line : lines) out.push_back(line.text);
    return out;
  }

  // A register listing made as the window makes it; the listing file.
  std::vector<Line> listing(int command, int theItem) {
    RemoveSortTable();
    LineNo = 0;
    if (hDC == 0) {
      hDC = ui::GetDC(hWnd);
      ui::SelectFont(hDC, displayFont);
    }
    EXPECT_TRUE(SelectItems(command));
    EXPECT_TRUE(DoInquiry(hDC, theItem, theType));
    return temp();
  }

  // The inquiry in the main window, without its loop: the test dispatches.
  static void enterInquiry() {
    ui::SetWindowProc(hWnd, INQWNDPROC);
    ui::SendMessage(hWnd, WM_INQUIRY_SETUP, IDM_INQUIRY_NO_DEFAULT, 0);
    pump();
  }

  static void command(int id) {
    ui::PostMessage(hWnd, ui::WM_COMMAND, static_cast<ui::WPARAM>(id), 0);
    pump();
  }

  static void pump() {
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) {
      if (msg.message != ui::WM_QUIT) ui::DispatchMessage(&msg);
    }
  }

  // MF_GRAYED or 0 for an item of the main window's menu.
  static unsigned greyed(int id) {
    const unsigned before = static_cast<unsigned>(ui::EnableMenuItem(ui::GetMenu(hWnd), id, ui::MF_GRAYED));
    ui::EnableMenuItem(ui::GetMenu(hWnd), id, before & ui::MF_GRAYED);
    return before & ui::MF_GRAYED;
  }

  // The texts on the main window from top to bottom, trailing blanks dropped.
  static std::vector<std::string> drawn() {
    std::vector<ui::DrawOp> ops = ui::FindWindow(hWnd)->surface;
    std::stable_sort(ops.begin(), ops.end(), [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
    std::vector<std::string> out;
    for (const ui::DrawOp& op : ops) {
      if (op.kind == ui::DrawOp::Kind::Text) out.push_back(op.text.substr(0, op.text.find_last_not_of(' ') + 1));
    }
    return out;
  }

  testing_support::TempDir dir;
  Backend backend;
};

// ---------------------------------------------------------------------------
// Selection and listing.

TEST_F(InquiryTest, VoidedItemsAreListedInEveryOrderButLeftOutOfTotals) {
  add({'0', 101, 10.00});
  add({'0', 102, 20.00, "Acme Hardware", 'W', 1, 0});
  add({'0', 103, 30.00, "Acme Hardware", 'W', 1, 1});
  struct Order {
    int command;
    int theItem;
  };
  for (const Order& order : {Order{IDM_BY_NUMBER, kByNumber}, Order{IDM_BY_PAYEE, kByPayee},
                             Order{IDM_BY_DATE, kByDate}, Order{IDM_BY_CATEGORY, kByCategory},
                             Order{IDM_BY_CREDIT_DEBIT, kByCreditDebit}}) {
    SCOPED_TRACE(order.command);
    const std::vector<Line> lines = listing(order.command, order.theItem);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1].text.substr(0, 5), " 102 ");
    EXPECT_NE(lines[1].text.find("\t*-WN\t"), std::string::npos) << lines[1].text;
    EXPECT_EQ(lines[1].colour, kRed) << "voided but not cleared";
    EXPECT_NE(lines[2].text.find("\t*-WN\t"), std::string::npos) << lines[2].text;
    EXPECT_EQ(lines[2].colour, kBlack) << "voided and cleared";
    if (order.theItem != kByNumber && order.theItem != kByDate) {
      // Three counted, one added.
      EXPECT_EQ(lines[3].text, "Group Tot  ==>     10.00  Average ==>      3.33 Monthly Avg ==>     10.00");
    }
  }
}

// Keys compare as texts: a five-digit number sorts among the four-digit
// ones, and the gap mark follows the listing's order.
TEST_F(InquiryTest, ByNumberOrdersTheKeyTextsAndMarksGapsBelowTheOnlineRange) {
  for (int number : {4000, 1001, 10000, 999, 1000}) add({'0', number});
  add({'/', 1002});
  add({'1', 998});
  const std::vector<Line> lines = listing(IDM_BY_NUMBER, kByNumber);
  std::vector<std::string> heads;
  for (const Line& line : lines) heads.push_back(line.text.substr(0, line.text.find('\t')));
  EXPECT_EQ(heads, (std::vector<std::string>{" 999 ", "1000 ", "10000 ", "1001*", "4000 ", "Balance =====>      0.00"}))
      << "other accounts' items are not listed";
  EXPECT_EQ(LineNo, 5);
}

TEST_F(InquiryTest, ASplitItemWithoutItsPartsIsMissingOnlyByCategory) {
  add({'0', 101, 50.00, "Corner Store", '\x01'});
  add({'0', 102, 30.00, "Corner Store", '\x01'});
  addSplit('0', 102, 'A', 12.50);
  addSplit('0', 102, 'W', 17.50);
  // Parts of the same number in other accounts belong to other items.
  addSplit('/', 101, 'S', 1.00);
  addSplit('1', 101, 'S', 2.00);

  std::vector<Line> lines = listing(IDM_BY_NUMBER, kByNumber);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, " 101 \t12/01/92\tCorner Store             \t    50.00\tN-@N\t" + std::string(30, ' '))
      << "no split lines follow";
  EXPECT_EQ(lines[1].text.substr(0, 5), " 102 ");
  EXPECT_EQ(lines[2].text, "     \t        \t                         \t    12.50\tA\t");
  EXPECT_EQ(lines[3].text, "     \t        \t                         \t    17.50\tW\t");

  lines = listing(IDM_BY_CATEGORY, kByCategory);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{
                              lines[0].text,
                              "Group Tot  ==>     12.50  Average ==>     12.50 Monthly Avg ==>     12.50",
                              " ",
                              lines[3].text,
                              "Group Tot  ==>     17.50  Average ==>     17.50 Monthly Avg ==>     17.50",
                              "Balance =====>      0.00",
                          }));
  EXPECT_NE(lines[0].text.find("\t    12.50\tN-AN\t"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[3].text.find("\t    17.50\tN-WN\t"), std::string::npos) << lines[3].text;
}

// With categories optional an item may have none: its line keeps its
// columns and its memo, and by Category it is a group of its own.
TEST_F(InquiryTest, AnItemWithoutCategoryKeepsItsLineWhole) {
  add({'0', 101, 10.00, "Acme Hardware", '\0', 0, 0, "No category"});
  add({'0', 102, 20.00, "Acme Hardware", 'W', 0, 0, "Tools"});
  const std::vector<Line> lines = listing(IDM_BY_CATEGORY, kByCategory);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text,
            " 101 \t12/01/92\tAcme Hardware            \t    10.00\tN- N\tNo category                   ");
  EXPECT_EQ(lines[1].text, "Group Tot  ==>     10.00  Average ==>     10.00 Monthly Avg ==>     10.00");
  EXPECT_EQ(lines[3].text.substr(0, 5), " 102 ");
}

TEST_F(InquiryTest, TheTaxListingOfAnAccountWithoutTaxItemsIsItsTotalAndBalance) {
  add({'0', 101});
  Balance = -10;
  const std::vector<Line> lines = listing(IDM_BY_TAX_ITEM, kByTaxItem);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{
                              "Group Tot  ==>      0.00  Average ==>      0.00 Monthly Avg ==>      0.00",
                              "Balance =====>    -10.00",
                          }));
  EXPECT_EQ(LineNo, 1);
}

TEST_F(InquiryTest, ThePayeeReportListsTheWorkingAccountsPayeesOnly) {
  for (char account : {'/', '0', '1'}) {
    payee_account = account;
    std::snprintf(payee_name, sizeof payee_name, "Payee of %c", account);
    std::snprintf(payee_description, sizeof payee_description, "Described");
    payee_balance = 7;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }
  hDC = ui::GetDC(hWnd);
  LineNo = 0;
  ASSERT_TRUE(PayeeInquiry());
  EXPECT_EQ(texts(temp()), (std::vector<std::string>{
                               "Payee of 0               \t     7.00\tDescribed                     ",
                               "\t========\t",
                               "Total Debt:\t     7.00\t",
                           }));
  EXPECT_EQ(LineNo, 2);
}

// Amount texts are widened with blanks until they measure 65 units; where
// blanks measure nothing, the widening stops where the record would end.
TEST_F(InquiryTest, AmountColumnsNeverPushALinePastTheRecord) {
  backend.blankWidth = 0;
  add({'0', 101, 10.00, "Acme Hardware Supplies Lt", '\x01', 0, 0, "A memo as long as it may be..."});
  addSplit('0', 101, 'A', 10.00);
  payee_account = '0';
  std::snprintf(payee_name, sizeof payee_name, "Acme Hardware Supplies Lt");
  std::snprintf(payee_description, sizeof payee_description, "Tools and paint");
  payee_balance = 10;
  PutPayeeData(rPayee);
  ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);

  std::vector<Line> lines = listing(IDM_BY_NUMBER, kByNumber);
  ASSERT_EQ(lines.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(lines[static_cast<size_t>(i)].text.size(), kListingMaxText) << i;
    EXPECT_NE(lines[static_cast<size_t>(i)].text.find("  10.00\t"), std::string::npos) << i;
  }
  EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - 36), "\tN-@N\tA memo as long as it may be...");

  LineNo = 0;
  ASSERT_TRUE(PayeeInquiry());
  lines = temp();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text.size(), kListingMaxText);
  EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - 31), "\tTools and paint               ");
  EXPECT_EQ(lines[2].text.size(), kListingMaxText);
  EXPECT_EQ(lines[2].text.substr(lines[2].text.size() - 6), "10.00\t");
}

TEST_F(InquiryTest, ClipboardTextIsBoundedByTheBlockInWholeLines) {
  {
    std::FILE* file = std::fopen(kListingFileName, "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 600; ++i) {
      std::string text(kListingMaxText, 'x');
      text.replace(0, 3, std::to_string(100 + i));
      ASSERT_TRUE(WriteListingRecord(file, text, kBlack));
    }
    std::fclose(file);
  }
  tFile = std::fopen(kListingFileName, "rb");
  LineNo = 599;
  std::string copied;
  ClipboardFill(0, 700, &copied);
  const std::size_t line = kListingMaxText + 2;
  EXPECT_LT(copied.size(), kClipboardBlock);
  EXPECT_EQ(copied.size(), (kClipboardBlock - 1) / line * line);
  EXPECT_EQ(copied.substr(copied.size() - line, 3), std::to_string(100 + (kClipboardBlock - 1) / line - 1));

  // A page reaching past the last record copies what exists.
  ClipboardFill(598, 10, &copied);
  EXPECT_EQ(copied.size(), 2 * line);
  EXPECT_EQ(copied.substr(0, 3), "698");
}

// ---------------------------------------------------------------------------
// The window.

// Print and Copy are offered only while a listing is shown: not after one
// failed to be made, whatever was shown before.
TEST_F(InquiryTest, PrintAndCopyAreGreyedWhileNoListingIsShown) {
  add({'0', 101});
  enterInquiry();
  EXPECT_EQ(greyed(IDM_PRINT_REPORT), ui::MF_GRAYED);
  EXPECT_EQ(greyed(IDM_COPY), ui::MF_GRAYED);
  command(IDM_BY_NUMBER);
  EXPECT_EQ(greyed(IDM_PRINT_REPORT), 0u);
  EXPECT_EQ(greyed(IDM_COPY), 0u);

  // Another cursor holds the sort table, so it can be neither dropped nor made.
  TABLEHANDLE other = 0;
  ASSERT_EQ(PXTblOpen("Sortab", &other, 0, 0), PXSUCCESS);
  command(IDM_BY_PAYEE);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].substr(0, 15), "Paradox Error: ");
  EXPECT_EQ(greyed(IDM_PRINT_REPORT), ui::MF_GRAYED);
  EXPECT_EQ(greyed(IDM_COPY), ui::MF_GRAYED);
  const std::vector<std::string> shown = drawn();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Retrieving data..."), shown.end());
  // Copy and the keys do nothing without a listing.
  command(IDM_COPY);
  command(IDM_LINE_DOWN);
  command(IDM_BOTTOM);
  EXPECT_TRUE(backend.copied.empty());
  PXTblClose(other);

  // The listing file cannot be written.
  std::filesystem::remove(kListingFileName);
  std::filesystem::create_directory(kListingFileName);
  command(IDM_PAYEE_INQUIRY);
  ASSERT_EQ(backend.boxes.size(), 2u);
  EXPECT_EQ(backend.boxes[1], "Error: The listing file Temp could not be written");
  EXPECT_EQ(greyed(IDM_COPY), ui::MF_GRAYED);
  std::filesystem::remove(kListingFileName);

  command(IDM_BY_NUMBER);
  EXPECT_EQ(greyed(IDM_COPY), 0u);
  command(IDM_COPY);
  ASSERT_EQ(backend.copied.size(), 1u);
  EXPECT_EQ(backend.copied[0].substr(0, 5), " 101 ");
}

// A sort table left behind by a run that ended during an inquiry is no
// obstacle to the next listing.
TEST_F(InquiryTest, ASortTableLeftBehindIsReplaced) {
  add({'0', 101});
  const char* names[] = {"sort_account"};
  const char* types[] = {"A1"};
  ASSERT_EQ(PXTblCreate("Sortab", 1, names, types), PXSUCCESS);
  enterInquiry();
  command(IDM_BY_DATE);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(temp().size(), 2u);
  EXPECT_EQ(greyed(IDM_COPY), 0u);
}

// A window too low for any listing line draws none, however it scrolls:
// the headings stay as they are.
TEST_F(InquiryTest, AWindowWithoutRoomForListingLinesDrawsNone) {
  for (int number = 101; number <= 105; ++number) add({'0', number});
  enterInquiry();
  ui::UserResize(hWnd, 940, 60);
  pump();
  command(IDM_BY_NUMBER);
  const std::vector<std::string> headings = drawn();
  ASSERT_EQ(headings.size(), 2u);
  for (int code : {IDM_LINE_DOWN, IDM_LINE_DOWN, IDM_LINE_UP, IDM_PAGE_DOWN, IDM_BOTTOM}) {
    command(code);
    EXPECT_EQ(drawn(), headings) << code;
  }
  EXPECT_EQ(currtop, 5);
}

// Moving the listing by a line leaves the headings and their rule alone.
TEST_F(InquiryTest, LineScrollingKeepsTheHeadings) {
  for (int number = 101; number <= 110; ++number) add({'0', number});
  enterInquiry();
  command(IDM_BY_NUMBER);
  const auto rules = [] {
    int count = 0;
    for (const ui::DrawOp& op : ui::FindWindow(hWnd)->surface) {
      count += op.kind == ui::DrawOp::Kind::Line && op.rect.top == 3 * TextHeight && op.rect.bottom == op.rect.top;
    }
    return count;
  };
  ASSERT_EQ(rules(), 1);
  const std::vector<std::string> before = drawn();
  command(IDM_LINE_DOWN);
  EXPECT_EQ(rules(), 1);
  EXPECT_EQ(drawn()[2].substr(0, 5), " 102 ");
  command(IDM_LINE_UP);
  EXPECT_EQ(rules(), 1);
  EXPECT_EQ(drawn(), before);
}

}  // namespace
