// Printing a listing where a scenario cannot look: which printer and port
// are asked for, and printers that refuse or fail halfway through a job.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/base/listing.h"
#include "app/inquiry/inqprint.h"
#include "app/inquiry/inquiry.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "platform/ui/profile.h"
#include "tests/support/tempdir.h"

namespace {

// Leaves every message to the default handler, so the window exists only to give PrintListing a
// window and a device context.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// One started job: the name given to start, the pages accepted so far, and whether finish
// succeeded.
struct Job {
  std::string name;
  int pages = 0;
  bool finished = false;
};

// Printers that keep what they were asked for and fail where they are told
// to; message boxes are kept with the inquiry's measures at the time.
class Backend : public ui::headless::QuietBackend {
 public:
  // Posting a quit message makes any wait for input end at once, so no loop blocks the test.
  void waitForInput() override { ui::PostQuitMessage(1); }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back(caption + ": " + text);
    // Takes the inquiry's screen measures at the moment the box appears, so a test can tell
    // whether they were restored before the user was told.
    measuresAtBox = {hardcopy, TextHeight, std::string(LeftMargin)};
    return ui::IDOK;
  }
  std::unique_ptr<ui::Printer> printer(const ui::PrinterRequest& request, std::string* error) override;

  std::vector<std::string> boxes;
  struct Measures {
    int hardcopy;
    int textHeight;
    std::string leftMargin;
  } measuresAtBox{};
  std::vector<ui::PrinterRequest> requests;
  std::vector<Job> jobs;
  const char* refuse = nullptr;       // no printer, for this reason
  const char* refuseStart = nullptr;  // no job, for this reason
  // Compared with a job's accepted page count, which starts at 0, so -1 never matches and 1 lets
  // the first page through and fails the second.
  int failPage = -1;                  // the page, from 0, that fails
  bool failFinish = false;
};

class TestJob : public ui::PrintJob {
 public:
  TestJob(Backend& backend, std::size_t job) : backend_(backend), job_(job) {}
  bool page(const std::vector<ui::DrawOp>&, std::string* error) override {
    Job& job = backend_.jobs[job_];
    // job.pages equals the index of the page now offered, because only accepted pages increment
    // it; a failed page leaves the count unchanged.
    if (job.pages == backend_.failPage) {
      *error = "The paper ran out.";
      return false;
    }
    ++job.pages;
    return true;
  }
  // On failure finished stays false, which is what the failure test checks for every job.
  bool finish(std::string* error) override {
    if (backend_.failFinish) {
      *error = "The disk is full.";
      return false;
    }
    backend_.jobs[job_].finished = true;
    return true;
  }

 private:
  Backend& backend_;
  // An index rather than a reference, so later push_backs into jobs cannot leave it dangling.
  std::size_t job_;
};

class TestPrinter : public ui::Printer {
 public:
  explicit TestPrinter(Backend& backend) : backend_(backend) {}
  // Measures come from the backend, so every printer it makes lays pages out alike.
  ui::SIZE pageSize() override { return backend_.printerPageSize(); }
  ui::TEXTMETRIC fontMetrics() override { return backend_.printerFontMetrics(); }
  int textWidth(std::string_view text) override { return backend_.printerTextWidth(text); }
  std::unique_ptr<ui::PrintJob> start(const std::string& name, std::string* error) override {
    if (backend_.refuseStart != nullptr) {
      *error = backend_.refuseStart;
      return nullptr;
    }
    // A new job starts with 0 pages and unfinished; its index is the last slot of jobs.
    backend_.jobs.push_back(Job{name});
    return std::make_unique<TestJob>(backend_, backend_.jobs.size() - 1);
  }

 private:
  Backend& backend_;
};

std::unique_ptr<ui::Printer> Backend::printer(const ui::PrinterRequest& request, std::string* error) {
  // Every request is kept, refused or not, so the port test can read what was asked for.
  requests.push_back(request);
  if (refuse != nullptr) {
    *error = refuse;
    return nullptr;
  }
  return std::make_unique<TestPrinter>(*this);
}

class PrintListingTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh model with this backend and a window whose DC has a font
  // selected.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend);
    ui::WNDCLASS windowClass;
    windowClass.className = "PrintListingTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    hWnd = ui::CreateWindow("PrintListingTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, 1);
    ASSERT_NE(hWnd, 0u);
    hDC = ui::GetDC(hWnd);
    ui::SelectFont(hDC, ui::CreateFont(-12, 0, 400, false, "System"));
    // These screen measures are the values the failure test expects to find again when its message
    // box shows.
    TextHeight = 16;
    HeadingOffset = 48;
    hardcopy = 0;
    LeftMargin[0] = '\0';
    inq_type = 1;
    // Becomes the job name, as the port test checks.
    std::snprintf(theType, sizeof theType, "(by Number)   ");
    std::snprintf(sDate, sizeof sDate, "12/01/92");
  }

  void TearDown() override {
    // Closes the listing handle opened by writeListing, if any.
    if (listing != nullptr) std::fclose(listing);
    ui::ResetModel();
    ui::SetBackend(nullptr);
    hWnd = 0;
    hDC = 0;
  }

  // A register listing of this many records, open for reading.
  void writeListing(int records) {
    std::FILE* file = std::fopen(kListingFileName, "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < records; ++i) {
      const std::string text = std::to_string(1000 + i) + " \t12/01/92\tAcme Hardware            \t   123.45\tN-WN\t";
      ASSERT_TRUE(WriteListingRecord(file, text, 0));
    }
    std::fclose(file);
    // LineNo is the index of the last record, 0-based, so three records give 2.
    LineNo = records - 1;
    // Reopened for reading; PrintListing is given this handle.
    listing = std::fopen(kListingFileName, "rb");
    ASSERT_NE(listing, nullptr);
  }

  testing_support::TempDir dir;
  Backend backend;
  std::FILE* listing = nullptr;
};

TEST_F(PrintListingTest, ThePrinterEntryNamesThePrinterAndItsPort) {
  struct Case {
    const char* entry;
    const char* device;
    const char* driver;
    const char* port;
  };
  // Expected: a port of none or None, in any position, gives LPT1:, a lower-case port is
  // upper-cased, and blanks around each field are dropped.
  const Case cases[] = {
      {"Laser,HPPCL,LPT1:", "Laser", "HPPCL", "LPT1:"},
      {"Laser,HPPCL,none", "Laser", "HPPCL", "LPT1:"},
      {"Laser,HPPCL,None,LPT3:", "Laser", "HPPCL", "LPT1:"},
      {"Laser,HPPCL,lpt2:", "Laser", "HPPCL", "LPT2:"},
      {"Office Laser , pscript , com1:", "Office Laser", "pscript", "COM1:"},
  };
  // Three records fit on one page, so each job should have exactly one.
  writeListing(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Each case rewrites the device entry before printing the same listing handle.
    ASSERT_TRUE(ui::WriteProfileString("windows", "device", c.entry));
    PrintListing(listing);
    ASSERT_FALSE(backend.requests.empty());
    EXPECT_EQ(backend.requests.back().device, c.device);
    EXPECT_EQ(backend.requests.back().driver, c.driver);
    EXPECT_EQ(backend.requests.back().port, c.port);
    ASSERT_FALSE(backend.jobs.empty());
    EXPECT_EQ(backend.jobs.back().name, "(by Number)   ") << "the job is named by the kind heading";
    EXPECT_EQ(backend.jobs.back().pages, 1);
    EXPECT_TRUE(backend.jobs.back().finished);
  }
  EXPECT_TRUE(backend.boxes.empty());
}

// Whatever fails, the user is told why, nothing of the job comes out, and
// the screen has its measures back before the box shows (a repaint behind
// it draws the screen's headings).
TEST_F(PrintListingTest, AFailedJobIsReportedAndLeavesNothing) {
  struct Case {
    const char* label;
    const char* refuse;
    const char* refuseStart;
    int failPage;
    bool failFinish;
    const char* why;
  };
  const Case cases[] = {
      {"no such printer", "There is no printer called Laser.", nullptr, -1, false,
       "There is no printer called Laser."},
      {"the job cannot start", nullptr, "The printer is offline.", -1, false, "The printer is offline."},
      {"the first page fails", nullptr, nullptr, 0, false, "The paper ran out."},
      {"the last page fails", nullptr, nullptr, 1, false, "The paper ran out."},
      {"the end fails", nullptr, nullptr, -1, true, "The disk is full."},
  };
  // With failPage 1, the second and last page is the one that fails.
  writeListing(60);  // two pages
  ASSERT_TRUE(ui::WriteProfileString("windows", "device", "Laser,PSCRIPT,LPT1:"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared per case so the checks below see only this case's box, jobs and measures.
    backend.boxes.clear();
    backend.jobs.clear();
    backend.measuresAtBox = {};
    backend.refuse = c.refuse;
    backend.refuseStart = c.refuseStart;
    backend.failPage = c.failPage;
    backend.failFinish = c.failFinish;
    PrintListing(listing);
    // Exactly one box: the common prefix followed by the reason the backend gave.
    EXPECT_EQ(backend.boxes, std::vector<std::string>{std::string("Error: The listing was not printed. ") + c.why});
    // Where the printer or the job was refused, jobs is empty and this loop checks nothing.
    for (const Job& job : backend.jobs) EXPECT_FALSE(job.finished);
    // All four values must match SetUp's, showing the print measures were undone before the box.
    EXPECT_EQ(backend.measuresAtBox.hardcopy, 0);
    EXPECT_EQ(backend.measuresAtBox.textHeight, 16);
    EXPECT_EQ(backend.measuresAtBox.leftMargin, "");
    EXPECT_EQ(HeadingOffset, 48);
  }
}

}  // namespace
