// The item balancing report through the Qt backend's printing: with the
// printer entry naming the PDF driver, "Process" writes the report to the
// entry's file in the working folder, read back here as pdftotext lays it
// out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/balancing/balance.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/model.h"
#include "platform/ui/profile.h"
#include "tests/qt/qtfixture.h"
#include "tests/support/tempdir.h"

namespace {

// Window procedure for the test's main window: it passes every message to DefWindowProc, so the
// balance dialog gets a real parent window without any behaviour of its own.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// The lines of a PDF's pages as pdftotext lays them out, trailing blanks
// dropped; nullopt when the tool is missing.
std::optional<std::vector<std::vector<std::string>>> pdfPages(const std::filesystem::path& pdf) {
  // Probes for the tool first; a nonzero exit from the shell means it is missing, and the nullopt
  // lets the test skip instead of failing on an empty read.
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) return std::nullopt;
  // "-layout" keeps the report's columns where they were printed, "-" sends the text to standard
  // output, and "2>&1" mixes any error text into what is read back.
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>&1";
  // The pclose deleter closes the pipe on every return; if popen failed, the pointer is null, the
  // read loop is skipped and the text stays empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 4096> buffer;
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) text += buffer.data();
  // Starts with one page holding one empty line, then splits: a form feed opens a new page, a
  // newline opens a new line, and any other character extends the current line. For example,
  // "a\nb\fc" gives {{"a","b"},{"c"}}.
  std::vector<std::vector<std::string>> pages(1, std::vector<std::string>(1));
  for (const char c : text) {
    if (c == '\f') {
      pages.emplace_back(1);
    } else if (c == '\n') {
      pages.back().emplace_back();
    } else {
      pages.back().back() += c;
    }
  }
  for (auto& page : pages) {
    for (std::string& line : page) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    // Blank lines are removed completely, so the expected pages below list only lines with text
    // and do not depend on pdftotext's vertical spacing.
    std::erase(page, std::string());
  }
  // A page with no lines left, such as the one after a final form feed, is dropped, so the page
  // count matches the printed pages.
  std::erase_if(pages, [](const std::vector<std::string>& page) { return page.empty(); });
  return pages;
}

class BalanceReportPdf : public qt_testing::QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    RegisterResources();
    ui::WNDCLASS windowClass;
    windowClass.className = "BalanceReport";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hInst = 1;
    hWnd = ui::CreateWindow("BalanceReport", "Vantory", ui::WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, 0, 0, hInst);
    ASSERT_NE(hWnd, 0u);
    ui::ShowWindow(hWnd, ui::SW_SHOW);
    windowList[0] = hWnd;
    openWindows = 0;
    std::snprintf(sDate, sizeof sDate, "12/01/92");
    // The engine is started before the Initialize calls, because the check inserts in add go
    // through hCheck.
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    // Matches check_account in add, so every inserted check belongs to the current account.
    currentAccount = '0';
  }

  // PXExit runs before the base teardown, and the window globals are cleared so a later test does
  // not find a stale balance window.
  void TearDown() override {
    PXExit();
    hWnd = hBalanceWnd = 0;
    BalanceOpen = 0;
    QtBackendTest::TearDown();
  }

  // Fills the check globals, copies them into rCheck with PutCheckData, and inserts the record.
  // All checks share one date, and the expected rows show credit 0 as "-" and credit 1 as "+" in
  // the CCC column.
  static void add(int number, const char* payee, double amount, std::int16_t credit, char category,
                  const char* memo) {
    check_account = '0';
    check_number = static_cast<std::int16_t>(number);
    std::snprintf(check_payee, sizeof check_payee, "%s", payee);
    std::snprintf(check_date, sizeof check_date, "11/30/92");
    check_amount = amount;
    std::snprintf(check_memo, sizeof check_memo, "%s", memo);
    check_category = category;
    check_tax = 0;
    check_cleared = 0;
    check_credit = credit;
    check_voided = 0;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  testing_support::TempDir dir;
};

// Two withdrawals of 150 and 50 and one deposit of 200. The expected row for the category byte
// '\x01' shows "@" in the CCC column.
TEST_F(BalanceReportPdf, TheReportIsWrittenToThePdfOfThePrinterEntry) {
  add(100, "Acme Hardware", 150, 0, 'W', "Paint and brushes");
  add(101, "Corner Store", 50, 0, '\x01', "");
  add(6000, ".Deposit-ATM", 200, 1, 'D', "Paycheck");
  Balance = 1000;
  // The device entry gives a printer name, the PDF driver and the output file, and the test then
  // looks for that file in dir.
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Bank Statement,PDF,report.pdf"));

  hBalanceWnd = ui::CreateDialog(hInst, "BalanceDlg", hWnd, BALANCEWNDPROC);
  ASSERT_NE(hBalanceWnd, 0u);
  BalanceOpen = 1;
  settle(hBalanceWnd);
  // The typed bank balance equals Balance. The summary works out as 1000 + 200 outstanding
  // deposits - 200 outstanding withdrawals = 1000, which gives a discrepancy of 0.00.
  ui::UserType(ui::GetDlgItem(hBalanceWnd, IDC_BALANCE_AMOUNT), "1000.00");
  ui::UserClick(ui::GetDlgItem(hBalanceWnd, IDC_BALANCE_DISPLAY));
  settle(hBalanceWnd);
  // Display must be unticked before Process is clicked.
  ASSERT_EQ(ui::IsDlgButtonChecked(hBalanceWnd, IDC_BALANCE_DISPLAY), 0);
  ui::UserClick(ui::GetDlgItem(hBalanceWnd, IDC_BALANCE_PROCESS));
  settle(hBalanceWnd);
  EXPECT_EQ(hBalanceWnd, 0u) << "the window closes after printing";
  // If the file is missing, the backend's print error text explains why.
  ASSERT_TRUE(std::filesystem::is_regular_file(dir / "report.pdf")) << ui::PrintErrorText();

  const auto pages = pdfPages(dir / "report.pdf");
  if (!pages) GTEST_SKIP() << "pdftotext is not installed";
  // pdftotext sets the underline, drawn on the column heading's line, on a
  // line of its own above it; the summary's labels end in one column and
  // its values in another.
  const std::vector<std::vector<std::string>> expected = {
      {
          "Date: 12/01/92                Item Balancing Report                 Page:     1",
          std::string(79, '_'),
          " No    Date   Payee                        Amount CCC Memo",
          " 100 11/30/92 Acme Hardware                150.00 N-W Paint and brushes",
          " 101 11/30/92 Corner Store                  50.00 N-@",
          "6000 11/30/92 .Deposit-ATM                 200.00 N+D Paycheck",
      },
      {
          "Date: 12/01/92                Item Balancing Report                 Page:     2",
          std::string(79, '_'),
          " No    Date   Payee                        Amount CCC Memo",
          "  Bank Balance =====>      1000.00",
          "   + Outstanding + =>       200.00",
          "   - Outstanding - =>       200.00",
          "   = Balancing Amt =>      1000.00",
          "    Vantory Bal. ===>      1000.00",
          "  Discrepancy ======>         0.00",
      },
  };
  EXPECT_EQ(*pages, expected);
}

}  // namespace
