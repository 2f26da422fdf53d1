// The balancing window where a scenario cannot look: where the summary
// stands in the main window, the statement's balance as typed, items no
// window makes (voided but open, without a category, other accounts'), the
// page breaks of the report with their positions, the printer asked for,
// print jobs that fail on the way, and a register the walk cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/balancing/balance.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "platform/ui/profile.h"
#include "tests/support/tempdir.h"

namespace {

// Drives the balancing dialog with no screen, over fresh tables in a temporary directory. SetUp
// builds a main window, the tables and the globals the dialog reads, such as currentAccount, sDate
// and Balance. Tests insert items with add, open the dialog, and use process to type a statement
// balance and press Process. They then read what was drawn: on screen through onScreen and
// valueAt, on paper through the jobs that Printouts records. Printouts is the UI backend for every
// test: it keeps message boxes, printer requests and pages, and a non-zero failAtPage makes its
// printer fail. TearDown resets the window globals so that each test opens the dialog anew.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// One print job as the backend saw it: the drawing of each page in order, and whether the job
// reached its end.
struct Job {
  std::vector<std::vector<ui::DrawOp>> pages;
  bool ended = false;
};

// Keeps message boxes, the printers asked for and the print jobs; its
// printers may fail a job at a given page, or when it is finished.
class Printouts : public ui::headless::QuietBackend {
 public:
  // Any wait for user input ends at once with a quit message, so a waiting window cannot block a
  // test.
  void waitForInput() override { ui::PostQuitMessage(1); }
  // Records each box as "caption: text" and answers OK, so an error box never stops a test and can
  // be compared whole.
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    return ui::IDOK;
  }
  // Logs every request before choosing a printer. With failAtPage 0 the quiet backend's own
  // printer serves it; otherwise a FailingPrinter reads this backend's failAtPage when a job
  // starts.
  std::unique_ptr<ui::Printer> printer(const ui::PrinterRequest& request, std::string* error) override {
    requests.push_back(request);
    if (failAtPage == 0) return QuietBackend::printer(request, error);
    return std::make_unique<FailingPrinter>(*this);
  }
  // printPage and printJobEnded use jobs.back(), so they rely on printJobStarted having come first
  // for that job.
  void printJobStarted(const std::string&) override { jobs.emplace_back(); }
  void printPage(const std::vector<ui::DrawOp>& drawing) override { jobs.back().pages.push_back(drawing); }
  void printJobEnded() override { jobs.back().ended = true; }
  // Drops the last job only while it is unfinished, so a job abandoned part way leaves no pages in
  // jobs and an ended job is kept.
  void printJobDropped() override {
    if (!jobs.empty() && !jobs.back().ended) jobs.pop_back();
  }

  std::vector<std::string> boxes;
  std::vector<ui::PrinterRequest> requests;
  std::vector<Job> jobs;
  int failAtPage = 0;  // 0: never; the pages' count plus one: at the finish

 private:
  // Counts pages as they come. With failAt_ 2, page one returns true and page two sets the error
  // and returns false. With failAt_ past the page count, every page passes and finish fails.
  class FailingJob final : public ui::PrintJob {
   public:
    explicit FailingJob(int failAt) : failAt_(failAt) {}
    bool page(const std::vector<ui::DrawOp>&, std::string* error) override {
      if (++pages_ < failAt_) return true;
      *error = "The printer ran out of paper.";
      return false;
    }
    // Reached only when every page has passed, so a failAt one past the page count makes the very
    // end of the job fail.
    bool finish(std::string* error) override {
      *error = "The printer ran out of paper.";
      return false;
    }

   private:
    int failAt_;
    int pages_ = 0;
  };
  // Measures pages and text as the backend's printer does, so the report lays out as it would on a
  // working printer until the job fails.
  class FailingPrinter final : public ui::Printer {
   public:
    explicit FailingPrinter(Printouts& backend) : backend_(backend) {}
    ui::SIZE pageSize() override { return backend_.printerPageSize(); }
    ui::TEXTMETRIC fontMetrics() override { return backend_.printerFontMetrics(); }
    int textWidth(std::string_view text) override { return backend_.printerTextWidth(text); }
    std::unique_ptr<ui::PrintJob> start(const std::string&, std::string*) override {
      return std::make_unique<FailingJob>(backend_.failAtPage);
    }

   private:
    Printouts& backend_;
  };
};

// One register item as add writes it. Fields left out make an uncleared, unvoided debit in
// category 'W' with no memo.
struct Item {
  char account;
  int number;
  double amount;
  std::int16_t credit = 0;
  std::int16_t cleared = 0;
  std::int16_t voided = 0;
  char category = 'W';
  const char* memo = "";
};

// A text drawn, where it stands.
struct Placed {
  int left;
  int right;
  int top;
  std::string text;
};

// Keeps only the text operations, in drawing order, so tests can take texts[0] as the heading and
// count lines.
std::vector<Placed> textsOf(const std::vector<ui::DrawOp>& drawing) {
  std::vector<Placed> texts;
  for (const ui::DrawOp& op : drawing) {
    if (op.kind == ui::DrawOp::Kind::Text) texts.push_back({op.rect.left, op.rect.right, op.rect.top, op.text});
  }
  return texts;
}

// Drops trailing blanks only and keeps leading ones, since right-aligned values such as "
// 500.00" are compared with their padding.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The report puts the page number after this heading; its date comes from the sDate set in SetUp.
constexpr const char* kHeading = "Date: 12/01/92                Item Balancing Report                 Page:     ";

class BalanceWindow : public ::testing::Test {
 protected:
  // Order matters here: the backend is set before the main window is created, and the engine is
  // initialized before the tables. Account '0' is the one every test works on.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend);
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "BalanceTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("BalanceTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, hInst);
    ASSERT_NE(hWnd, 0u);
    windowList[0] = hWnd;
    openWindows = 0;
    std::snprintf(sDate, sizeof sDate, "12/01/92");
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    Balance = 0;
    // The tables' creation wrote its progress there.
    const ui::HDC dc = ui::GetDC(hWnd);
    ui::RECT client;
    ui::GetClientRect(hWnd, &client);
    // Painting the client area white covers the creation messages, so the texts onScreen finds are
    // those the balancing window draws.
    ui::FillRect(dc, &client, ui::GetStockBrush(ui::WHITE_BRUSH));
    ui::ReleaseDC(hWnd, dc);
  }

  // Clearing hBalanceWnd and BalanceOpen lets the next test open the dialog afresh.
  void TearDown() override {
    PXExit();
    ui::ResetModel();
    ui::SetBackend(nullptr);
    hWnd = hBalanceWnd = 0;
    BalanceOpen = 0;
  }

  // Writes the item into the Checks table through the check_* globals and rCheck. The day of the
  // date is number % 30 + 1, so item 100 is dated 11/11/92 and item 6000 is dated 11/01/92.
  static void add(const Item& item) {
    check_account = item.account;
    check_number = static_cast<std::int16_t>(item.number);
    std::snprintf(check_payee, sizeof check_payee, "Payee %d", item.number);
    const int day = item.number % 30 + 1;
    const std::string date = std::string("11/") + (day < 10 ? "0" : "") + std::to_string(day) + "/92";
    std::snprintf(check_date, sizeof check_date, "%.8s", date.c_str());
    check_amount = item.amount;
    std::snprintf(check_memo, sizeof check_memo, "%s", item.memo);
    check_category = item.category;
    check_tax = 0;
    check_cleared = item.cleared;
    check_credit = item.credit;
    check_voided = item.voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  // Sets BalanceOpen as the main window would, then pumps so that the dialog has handled its first
  // messages before the test acts.
  static void open() {
    hBalanceWnd = ui::CreateDialog(hInst, "BalanceDlg", hWnd, BALANCEWNDPROC);
    ASSERT_NE(hBalanceWnd, 0u);
    BalanceOpen = 1;
    pump();
  }

  // Dispatches until the queue is empty, so the effects of each click or typed text are complete
  // before the test checks them.
  static void pump() {
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) ui::DispatchMessage(&msg);
  }

  static void click(int id) {
    ui::UserClick(ui::GetDlgItem(hBalanceWnd, id));
    pump();
  }

  // "Process" with this statement balance, on screen or on the printer.
  static void process(const char* statement, bool print = false) {
    ui::UserType(ui::GetDlgItem(hBalanceWnd, IDC_BALANCE_AMOUNT), statement);
    // A checked display box sends the summary to the screen, so the box is clicked only when its
    // state disagrees with print: print true with the box checked unchecks it.
    if (print != (ui::IsDlgButtonChecked(hBalanceWnd, IDC_BALANCE_DISPLAY) == 0)) click(IDC_BALANCE_DISPLAY);
    click(IDC_BALANCE_PROCESS);
  }

  // The summary is drawn on the main window's surface, not on the dialog.
  static std::vector<Placed> onScreen() { return textsOf(ui::FindWindow(hWnd)->surface); }

  // The value drawn on the summary's line at this height.
  static std::string valueAt(const std::vector<Placed>& texts, int top, int right) {
    // A text is matched by its exact top and right edge, so a value drawn one unit off reads as
    // "(none)".
    for (const Placed& t : texts) {
      if (t.top == top && t.right == right) return t.text;
    }
    return "(none)";
  }

  // The texts of a printed page, top to bottom, trailing blanks dropped.
  static std::vector<std::string> linesOf(const std::vector<ui::DrawOp>& page) {
    std::vector<std::string> lines;
    for (const Placed& t : textsOf(page)) lines.push_back(trimmed(t.text));
    return lines;
  }

  testing_support::TempDir dir;
  Printouts backend;
};

TEST_F(BalanceWindow, TheSummaryStandsOnScreenInItsColumnsAndTheWindowStaysOpen) {
  // Items 100 and 101 are open debits of 200 together, 6000 is an open credit of 200, and 6001 is
  // a cleared credit that is left out. Balancing is 1000 + 200 - 200 = 1000, which equals Balance,
  // so the discrepancy is 0.00.
  add({'0', 100, 150});
  add({'0', 101, 50});
  add({'0', 6000, 200, 1});
  add({'0', 6001, 1000, 1, 1});
  Balance = 1000;
  open();
  // The window opens set to display on screen.
  EXPECT_EQ(ui::IsDlgButtonChecked(hBalanceWnd, IDC_BALANCE_DISPLAY), 1);
  process("1000.00");
  ASSERT_NE(hBalanceWnd, 0u);
  EXPECT_TRUE(backend.jobs.empty());
  EXPECT_TRUE(backend.boxes.empty());
  // Labels end at 22 and values at 35 average characters (8 units), on
  // lines 3 to 8 of 16 units each.
  const char* labels[] = {"Bank Balance =====>", " + Outstanding + =>", " - Outstanding - =>",
                          " = Balancing Amt =>", "Vantory Bal. ===>",   "Discrepancy ======>"};
  const char* values[] = {"  1000.00", "   200.00", "   200.00", "  1000.00", "  1000.00", "     0.00"};
  const std::vector<Placed> texts = onScreen();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(labels[i]);
    const int top = 16 * (2 + i);
    EXPECT_EQ(valueAt(texts, top, 176), labels[i]);
    EXPECT_EQ(valueAt(texts, top, 280), values[i]);
  }
  // Six labels and six values, and nothing else.
  EXPECT_EQ(texts.size(), 12u) << "no item is shown on screen";
}

// Every case is processed in the same open window, so the bank balance at top 32 must show each
// typed value on its own.
TEST_F(BalanceWindow, TheStatementBalanceIsReadWholeToTheCent) {
  struct Case {
    const char* label;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"five digits before the point", "12345.67", " 12345.67"},
      {"twelve characters", "123456789.12", "123456789.12"},
      {"past the field's twelve", "1234567890.123", "1234567890.10"},
      {"an overdrawn account", "-250.10", "  -250.10"},
      {"rounded to the cent", "10.005", "    10.01"},
      {"blanks before, a tail after", "  42.5 USD", "    42.50"},
      {"empty", "", "     0.00"},
      {"not a number", "abc", "     0.00"},
      {"a sign alone", "-", "     0.00"},
      {"minus zero", "-0.00", "     0.00"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    process(c.typed);
    EXPECT_EQ(valueAt(onScreen(), 32, 280), c.shown);
  }
}

// Amounts are kept to the cent, but their sums in binary miss it by a hair:
// 0.10 + 0.20 is more than 0.30.
TEST_F(BalanceWindow, SumsThatMissZeroByAHairShowAsZero) {
  // Both are open debits, so Outstanding - is 0.10 + 0.20 in binary, a hair above 0.30.
  add({'0', 6000, 0.10});
  add({'0', 6001, 0.20});
  Balance = -0.30;
  open();
  // Balancing is 0.30 minus that sum, a hair below zero; the discrepancy is that amount minus the
  // Balance of -0.30.
  process("0.30");
  const std::vector<Placed> texts = onScreen();
  EXPECT_EQ(valueAt(texts, 16 * 5, 280), "     0.00") << "the balancing amount";
  EXPECT_EQ(valueAt(texts, 16 * 7, 280), "     0.30") << "the discrepancy";
  // The display box is still checked, so typing and pressing Process are enough. Balancing is now
  // -0.30 and matches Balance.
  ui::UserType(ui::GetDlgItem(hBalanceWnd, IDC_BALANCE_AMOUNT), "0");
  click(IDC_BALANCE_PROCESS);
  EXPECT_EQ(valueAt(onScreen(), 16 * 7, 280), "     0.00") << "the discrepancy";
}

TEST_F(BalanceWindow, TheReportListsTheAccountsOutstandingItemsAndSumsThoseNotVoided) {
  // The '/' and '1' items belong to other accounts and 104 is cleared, so none of them is listed.
  // 101 is listed but voided, so Outstanding - is 150 + 60 + 12.50 = 222.50, and 500 + 200 -
  // 222.50 = 477.50 equals Balance.
  add({'/', 99, 1});
  add({'0', 100, 150, 0, 0, 0, 'W', "Paint"});
  add({'0', 101, 75, 0, 0, 1, 'W', "Voided"});
  add({'0', 102, 60, 0, 0, 0, '\x01', "Split"});
  add({'0', 103, 12.5, 0, 0, 0, '\0', "No category"});
  add({'0', 104, 33, 0, 1});
  add({'0', 6000, 200, 1, 0, 0, 'D'});
  add({'1', 105, 7});
  Balance = 477.50;
  // The device entry in the profile's windows section names the printer the report goes to.
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Office Laser,HPPCL,LPT1:"));
  open();
  process("500", true);
  EXPECT_EQ(hBalanceWnd, 0u) << "the window closes after printing";
  EXPECT_TRUE(backend.boxes.empty());
  ASSERT_EQ(backend.jobs.size(), 1u);
  ASSERT_TRUE(backend.jobs[0].ended);
  // The five listed items fit on page 1, so the summary takes page 2 on its own.
  ASSERT_EQ(backend.jobs[0].pages.size(), 2u);
  const std::vector<std::string> items = {
      std::string(kHeading) + "1",
      " No    Date   Payee                        Amount CCC Memo",
      std::string(79, '_'),
      " 100 11/11/92 Payee 100                    150.00 N-W Paint",
      " 101 11/12/92 Payee 101                     75.00 N-W Voided",
      " 102 11/13/92 Payee 102                     60.00 N-@ Split",
      " 103 11/14/92 Payee 103                     12.50 N-  No category",
      "6000 11/01/92 Payee 6000                   200.00 N+D",
  };
  EXPECT_EQ(linesOf(backend.jobs[0].pages[0]), items);
  const std::vector<std::string> summary = {
      std::string(kHeading) + "2",
      " No    Date   Payee                        Amount CCC Memo",
      std::string(79, '_'),
      "Bank Balance =====>", "   500.00", " + Outstanding + =>", "   200.00", " - Outstanding - =>", "   222.50",
      " = Balancing Amt =>", "   477.50", "Vantory Bal. ===>",   "   477.50", "Discrepancy ======>", "     0.00",
  };
  EXPECT_EQ(linesOf(backend.jobs[0].pages[1]), summary);
}

// A page takes 58 lines of 50 units on the 3300-unit sheet: the heading on
// line 1, the column heading and its underline on line 3, items on lines 4
// to 58. The summary starts on line 6 of a page of its own, or of the first
// page when there are no items.
TEST_F(BalanceWindow, TheReportBreaksPagesAfterFiftyFiveItems) {
  struct Case {
    int items;
    std::size_t pages;
  };
  // A page for each started 55 items plus one for the summary, or a single page with no items: 55
  // items give 2 pages, 56 give 3, 111 give 4.
  const Case cases[] = {{0, 1}, {1, 2}, {55, 2}, {56, 3}, {110, 3}, {111, 4}};
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Office Laser,HPPCL,LPT1:"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items");
    // A fresh Checks table for each case, so only this case's items are printed and counted.
    InitializeMaster("Checks");
    backend.jobs.clear();
    for (int i = 0; i < c.items; ++i) add({'0', 6000 + i, 1});
    open();
    process("0", true);
    ASSERT_EQ(backend.jobs.size(), 1u);
    const Job& job = backend.jobs[0];
    ASSERT_EQ(job.pages.size(), c.pages);
    int printed = 0;
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
      const std::vector<Placed> texts = textsOf(job.pages[p]);
      // The heading, the column heading and the underline open every page.
      ASSERT_GE(texts.size(), 3u);
      EXPECT_EQ(trimmed(texts[0].text), kHeading + std::to_string(p + 1));
      EXPECT_EQ(texts[0].top, 0);
      EXPECT_EQ(texts[1].top, 100) << "the column heading";
      EXPECT_EQ(texts[2].top, 100) << "the underline, on the same line";
      // The last page holds the summary, which is checked below, not items.
      if (p + 1 == job.pages.size()) break;
      EXPECT_LE(texts.size() - 3, 55u);
      for (std::size_t t = 3; t < texts.size(); ++t) {
        EXPECT_EQ(texts[t].top, 50 * static_cast<int>(t)) << "item lines follow each other";
        EXPECT_EQ(texts[t].left, 1);
        // Items come in number order across pages, so printed tells which number each line must
        // start with.
        EXPECT_EQ(texts[t].text.substr(0, 4), std::to_string(6000 + printed));
        ++printed;
      }
    }
    EXPECT_EQ(printed, c.items);
    const std::vector<Placed> last = textsOf(job.pages.back());
    // The three heading texts and six label and value pairs.
    ASSERT_EQ(last.size(), 15u) << "the summary alone on the last page";
    EXPECT_EQ(last[3].text, "Bank Balance =====>");
    EXPECT_EQ(last[3].top, 250);
    EXPECT_EQ(last[3].right, 22 * 25);
    EXPECT_EQ(last[4].right, 35 * 25);
    EXPECT_EQ(last[14].top, 500);
  }
}

// The printer entry is "name,driver,port"; the port is named in capitals,
// "none" meaning the first parallel port, and a PDF keeps the file name as
// the entry spells it.
TEST_F(BalanceWindow, ThePrinterOfTheEntryIsAskedFor) {
  // The PDF case needs this directory to exist.
  std::filesystem::create_directory(dir / "Reports");
  struct Case {
    const char* entry;
    const char* driver;
    const char* device;
    const char* port;
  };
  const Case cases[] = {
      {"Office,PSCRIPT,none", "PSCRIPT", "Office", "LPT1:"},
      {"Office,HPPCL,lpt2:,unused", "HPPCL", "Office", "LPT2:"},
      {"Office", "", "Office", ""},
      {"Laser,pdf,Reports/May.pdf", "pdf", "Laser", "REPORTS/MAY.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(ui::WriteProfileString("windows", "device", c.entry));
    // Each case prints at statement 1, which closes the window, so the next open starts anew;
    // requests is cleared so that it holds one case only.
    backend.requests.clear();
    open();
    process("1", true);
    ASSERT_EQ(backend.requests.size(), 1u);
    EXPECT_EQ(backend.requests[0].driver, c.driver);
    EXPECT_EQ(backend.requests[0].device, c.device);
    EXPECT_EQ(backend.requests[0].port, c.port);
    EXPECT_EQ(hBalanceWnd, 0u) << "printed";
  }
  // requests now holds only the last case's request, the PDF one, whose file lies in the Reports
  // directory made under dir.
  EXPECT_EQ(backend.requests[0].file, dir / "Reports" / "May.pdf");
  EXPECT_TRUE(backend.boxes.empty());
}

// A job that fails on the way leaves no report: the user is told why, and
// the summary is shown on screen instead, the window open for another try.
TEST_F(BalanceWindow, AReportThatFailsOnTheWayIsReportedAndShownOnScreen) {
  struct Case {
    const char* label;
    int failAt;
  };
  // Sixty items make two item pages and a summary page, three in all, so failAt 4 fails at finish.
  const Case cases[] = {{"the first page", 1}, {"the second page", 2}, {"the end of the job", 4}};
  for (int i = 0; i < 60; ++i) add({'0', 6000 + i, 1});
  // Sixty open debits of 1 against a statement of 0 give a balancing amount of -60, equal to
  // Balance.
  Balance = -60;
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Office Laser,HPPCL,LPT1:"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set before the window opens, so the printer made for this case's Process fails as the case
    // asks.
    backend.failAtPage = c.failAt;
    backend.boxes.clear();
    open();
    process("0", true);
    ASSERT_NE(hBalanceWnd, 0u);
    EXPECT_EQ(backend.boxes, std::vector<std::string>{"Error: The balancing report cannot be printed.\n"
                                                      "The printer ran out of paper.\n"
                                                      "The summary is shown on screen instead."});
    // After the failure the display box is checked again and BalanceHardCopy is 0.
    EXPECT_EQ(ui::IsDlgButtonChecked(hBalanceWnd, IDC_BALANCE_DISPLAY), 1);
    EXPECT_EQ(BalanceHardCopy, 0);
    const std::vector<Placed> texts = onScreen();
    EXPECT_EQ(valueAt(texts, 16 * 4, 280), "    60.00") << "outstanding debits";
    EXPECT_EQ(valueAt(texts, 16 * 7, 280), "     0.00") << "the discrepancy";
    // Exit closes the window so that the next case opens it anew.
    click(IDC_EXIT);
  }
}

// A register the walk cannot read gives no sums to trust: the engine's
// error, and no summary anywhere.
TEST_F(BalanceWindow, AWalkTheEngineBreaksOffShowsNoSummary) {
  add({'0', 100, 5});
  // Closing and deleting the table leaves hCheck unusable, so the walk fails when it reads the
  // register.
  ASSERT_EQ(PXTblClose(hCheck), PXSUCCESS);
  ASSERT_EQ(PXTblDelete("Checks"), PXSUCCESS);
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Office Laser,HPPCL,LPT1:"));
  for (bool print : {false, true}) {
    SCOPED_TRACE(print ? "printing" : "on screen");
    backend.boxes.clear();
    open();
    process("10", print);
    ASSERT_EQ(backend.boxes.size(), 1u);
    // rfind at position 0 checks that the box text starts with the engine's prefix.
    EXPECT_EQ(backend.boxes[0].rfind("Paradox Error: ", 0), 0u) << backend.boxes[0];
    EXPECT_NE(hBalanceWnd, 0u);
    // No bank balance label means no summary was drawn, in either mode.
    for (const Placed& t : onScreen()) EXPECT_NE(t.text, "Bank Balance =====>");
    click(IDC_EXIT);
  }
  // Not even the printing case started a job.
  EXPECT_TRUE(backend.jobs.empty());
}

// The walk has a cursor of its own: the one the other windows share stays
// where they left it.
TEST_F(BalanceWindow, TheWalkLeavesTheSharedCursorAlone) {
  for (int number : {100, 101, 102, 103}) add({'0', number, 1});
  // Puts the shared cursor on item 102 by key, where another window might have left it.
  PXPutAlpha(rCheck, 1, "0");
  PXPutShort(rCheck, 2, 102);
  ASSERT_EQ(PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST), PXSUCCESS);
  open();
  process("0");
  ASSERT_EQ(PXRecGet(hCheck, rCheck), PXSUCCESS);
  GetCheckData(rCheck);
  // Still 102 after Process. The four open debits of 1 sum to 4.00.
  EXPECT_EQ(check_number, 102);
  EXPECT_EQ(valueAt(onScreen(), 16 * 4, 280), "     4.00");
}

}  // namespace
