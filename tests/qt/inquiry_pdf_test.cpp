// A register listing printed to a PDF through the Qt backend: the inquiry's
// own procedures, as the program runs them, on Qt's offscreen platform, and
// the PDF read back as pdftotext lays it out.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/ui/profile.h"
#include "tests/qt/qtfixture.h"
#include "tests/support/tempdir.h"

namespace qt_testing {
namespace {

// Passes every message to the default handling. The main window needs a procedure only until
// showListing swaps in the inquiry's own.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// The PDF's text, pages parted by form feeds; nullopt without pdftotext.
std::optional<std::string> pdfText(const std::filesystem::path& pdf) {
  // A nonzero status from the version probe is taken as "tool absent", and the test then skips
  // instead of failing.
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) return std::nullopt;
  // -layout keeps columns as runs of spaces, "-" sends the text to stdout, and 2>&1 folds
  // pdftotext's errors into the text so a failed assertion prints them. The quotes keep a path
  // with spaces in one argument.
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>&1";
  // pclose as the deleter closes the pipe on every return. If popen fails, the pointer is null,
  // the loop reads nothing and the text is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 4096> buffer;
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) text += buffer.data();
  return text;
}

// There is always at least one part. A trailing separator gives a trailing empty part, so
// "p1\fp2\f" splits into {"p1", "p2", ""}: three parts for two pages.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The line of a page that holds all these texts, or "".
std::string lineWith(const std::string& page, const std::vector<std::string>& texts) {
  for (const std::string& line : split(page, '\n')) {
    bool all = true;
    // Each text may sit anywhere on the line, in any order. An empty list of texts matches the
    // first line.
    for (const std::string& text : texts) all = all && line.find(text) != std::string::npos;
    if (all) return line;
  }
  return {};
}

// Each test gets a shown main window with its menu, the database engine started, its tables
// initialized, and account '0' selected with a zero balance.
class InquiryPdfTest : public QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    RegisterResources();
    ui::RegisterClass(ui::WNDCLASS{"InquiryPdfTest", plainWindow, ""});
    hInst = 1;
    hWnd = ui::CreateWindow("InquiryPdfTest", "Vantory - Checking", ui::WS_OVERLAPPEDWINDOW | ui::WS_VSCROLL, 0, 0,
                            800, 600, 0, ui::LoadMenu(hInst, "MainMenu"), hInst);
    ASSERT_NE(hWnd, 0u);
    ui::ShowWindow(hWnd, ui::SW_SHOW);
    displayFont = ui::CreateFont(-12, 0, 400, false, "System");
    // The engine has to be up before the Initialize calls below, which work on its tables.
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    currentAccount = '0';
    Balance = 0;
    // sDate is what the report heading prints as "Date:12/01/92", and Balance 0 is what the
    // closing "Balance =====> 0.00" line shows.
    std::snprintf(sDate, sizeof sDate, "12/01/92");
  }

  void TearDown() override {
    // WM_CLOSE (wParam 1) is sent only while hDC is nonzero. settle then dispatches what the close
    // queued, before PXExit shuts the engine down.
    if (hDC != 0) ui::SendMessage(hWnd, ui::WM_CLOSE, 1, 0);
    settle();
    PXExit();
    // These globals outlive the test, so they are zeroed for the next one.
    hWnd = 0;
    hDC = 0;
    QtBackendTest::TearDown();
  }

  // Items 101 to 100 + count, every other one of 5.00 and 123.45.
  static void addItems(int count) {
    // Worked values: i = 1 gives number 101, date 11/02/92 (1 % 28 + 1 = 2) and 5.00; i = 2 gives
    // 102, 11/03/92 and 123.45. Dates wrap after 28: i = 28 gives 11/01/92.
    for (int i = 1; i <= count; ++i) {
      check_account = '0';
      check_number = static_cast<std::int16_t>(100 + i);
      std::snprintf(check_payee, sizeof check_payee, "Acme Hardware");
      std::snprintf(check_date, sizeof check_date, "11/%02d/92", i % 28 + 1);
      check_amount = i % 2 == 1 ? 5.00 : 123.45;
      std::snprintf(check_memo, sizeof check_memo, "Paint");
      check_category = 'W';
      check_tax = check_cleared = check_credit = check_voided = 0;
      // PutCheckData copies the check globals set above into rCheck before the insert.
      PutCheckData(rCheck);
      ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
    }
  }

  // The inquiry in the main window, without its loop: the test dispatches.
  void showListing(int command) {
    // The window keeps its handle and takes the inquiry's procedure. The setup message is settled
    // before the menu command is posted, so the command meets a set-up inquiry.
    ui::SetWindowProc(hWnd, INQWNDPROC);
    ui::SendMessage(hWnd, WM_INQUIRY_SETUP, IDM_INQUIRY_NO_DEFAULT, 0);
    settle();
    ui::PostMessage(hWnd, ui::WM_COMMAND, static_cast<ui::WPARAM>(command), 0);
    settle();
    // A non-null tFile is what shows the command opened a listing.
    ASSERT_NE(tFile, nullptr) << "a listing is shown";
  }

  // Sent, not posted: a message box it shows runs Qt's loop from here.
  void print() {
    ui::SendMessage(hWnd, ui::WM_COMMAND, IDM_PRINT_REPORT, 0);
    settle();
  }

  // While the folder lives it is the current folder, so the relative "report.pdf" in the device
  // profile lands inside it.
  testing_support::TempDir folder;
};

TEST_F(InquiryPdfTest, TheListingIsPrintedWithItsHeadingsOnEveryPage) {
  addItems(60);  // 61 records: 52 on the first page, 9 on the second
  showListing(IDM_BY_NUMBER);
  // The device entry names the driver and output file: a PDF printer writing report.pdf relative
  // to the temporary folder.
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Report,PDF,report.pdf"));
  print();
  ASSERT_TRUE(std::filesystem::exists(folder / "report.pdf")) << ui::PrintErrorText();

  const std::optional<std::string> text = pdfText(folder / "report.pdf");
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  const std::vector<std::string> pages = split(*text, '\f');
  ASSERT_EQ(pages.size(), 3u) << *text;  // the last form feed ends page 2
  for (int page : {1, 2}) {
    const std::string& shown = pages[static_cast<std::size_t>(page - 1)];
    SCOPED_TRACE(page);
    // Every page repeats the heading with its own number, padded as "Page:    1" and "Page:    2".
    EXPECT_NE(lineWith(shown, {"Date:12/01/92", "Check Register (by Number)", "Page:    " + std::to_string(page)}), "")
        << shown;
    EXPECT_NE(lineWith(shown, {"Numbr", "Date", "Payee", "Amount", "CCCT", "Memo"}), "") << shown;
    // A rule of 79 dashes under the column headings.
    EXPECT_NE(lineWith(shown, {std::string(79, '-')}), "") << shown;
  }
  // These are the rows addItems made for i = 1 and i = 2.
  const std::string first = lineWith(pages[0], {" 101", "11/02/92", "Acme Hardware", "5.00", "N-WN", "Paint"});
  const std::string second = lineWith(pages[0], {" 102", "11/03/92", "Acme Hardware", "123.45", "N-WN", "Paint"});
  ASSERT_NE(first, "") << pages[0];
  ASSERT_NE(second, "") << pages[0];
  // Position plus length is one past each amount: "5.00" adds 4 and "123.45" adds 6. Equal ends
  // mean the amounts are right-aligned.
  EXPECT_EQ(first.find("5.00") + 4, second.find("123.45") + 6) << "amounts end in one column\n" << pages[0];
  EXPECT_EQ(first.find("Paint"), second.find("Paint")) << pages[0];
  // Numbers 101 to 152 fill the first page, so 153 must not appear on it.
  EXPECT_NE(lineWith(pages[0], {" 152", "123.45"}), "") << "the 52nd record ends the first page\n" << pages[0];
  EXPECT_EQ(lineWith(pages[0], {" 153"}), "") << pages[0];
  // 160 is the last number addItems made (100 + 60).
  EXPECT_NE(lineWith(pages[1], {" 160", "123.45"}), "") << pages[1];
  EXPECT_NE(lineWith(pages[1], {"Balance =====>", "0.00"}), "") << pages[1];
}

TEST_F(InquiryPdfTest, APdfThatCannotBeWrittenIsReported) {
  addItems(3);
  showListing(IDM_BY_NUMBER);
  // "gone" does not exist inside the temporary folder, so the PDF cannot be created there.
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Report,PDF,gone/report.pdf"));
  QString caption;
  QString text;
  // singleShot(0) fires only once an event loop runs, which here is the message box's own modal
  // loop. The lambda reads the box and presses OK so print() can return. A failed ASSERT inside it
  // leaves only the lambda.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  print();
  EXPECT_EQ(caption, "Error");
  EXPECT_TRUE(text.startsWith("The listing was not printed.")) << text.toStdString();
  EXPECT_TRUE(text.contains("gone")) << text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
  // hardcopy is back to 0 after the failed print.
  EXPECT_EQ(hardcopy, 0);
}

}  // namespace
}  // namespace qt_testing
