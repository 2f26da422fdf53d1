// The headless backend: fixed measures, message boxes answered from the
// scenario's queue, the scenario's clock, and the print hook.
#include "platform/ui/headless/headless.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace ui::headless;

// A scenario that never has input; a misfit answer is thrown back to the test.
struct Misfit {
  // The queued answer that did not fit and the box it was offered to, so the test can inspect
  // both.
  QueuedAnswer answer;
  ShownBox box;
};

// These tests never wait for input, so waitForInput fails the test. answerMisfit throws, so the
// misfit escapes messageBox and reaches the test's catch.
class NoScript : public Script {
 public:
  void waitForInput() override { FAIL() << "no input expected"; }
  [[noreturn]] void answerMisfit(const QueuedAnswer& answer, const ShownBox& box) override { throw Misfit{answer, box}; }
};

class Backend : public ::testing::Test {
 protected:
  NoScript script_;
  Record record_;
  // script_ and record_ are declared above, so they are constructed before the backend that is
  // handed them. The clock is fixed to the scenario day 12/01/1992.
  HeadlessBackend backend_{script_, record_, MakeLocalTime(12, 1, 1992)};
};

// Every font gives the same metrics whatever its face, size or weight: 16 high and 8 per
// character. So "Balance:", with 8 characters, is 8 × 8 = 64 wide. The printer uses 25 per
// character, so "Page:" is 5 × 25 = 125.
TEST_F(Backend, MeasuresTheSameEverywhere) {
  for (const ui::FontSpec& font : {ui::FontSpec{}, ui::FontSpec{"System", 12, 400, false}, ui::FontSpec{"x", 40, 700, true}}) {
    const ui::TEXTMETRIC tm = backend_.fontMetrics(font);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(backend_.textWidth(font, "Balance:"), 64);
  }
  EXPECT_EQ(backend_.textWidth({}, ""), 0);
  EXPECT_EQ(backend_.screenSize().cx, 1024);
  EXPECT_EQ(backend_.screenSize().cy, 768);
  EXPECT_EQ(backend_.menuBarHeight(), 20);
  EXPECT_EQ(backend_.printerPageSize().cx, 2550);
  EXPECT_EQ(backend_.printerPageSize().cy, 3300);
  EXPECT_EQ(backend_.printerFontMetrics().tmHeight, 50);
  EXPECT_EQ(backend_.printerFontMetrics().tmAveCharWidth, 25);
  EXPECT_EQ(backend_.printerTextWidth("Page:"), 125);
}

// Each button set maps to its default button and to its list of button names. Names convert to ids
// and back unchanged, and an unknown name gives 0.
TEST(BackendButtons, DefaultsAndFits) {
  struct Case {
    unsigned flags;
    int dflt;
    const char* buttons;
  };
  const Case cases[] = {
      {ui::MB_OK | ui::MB_ICONSTOP, ui::IDOK, "OK"},
      {ui::MB_OKCANCEL | ui::MB_ICONSTOP, ui::IDOK, "OK, Cancel"},
      {ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES, "Yes, No"},
      {ui::MB_YESNOCANCEL, ui::IDYES, "Yes, No, Cancel"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultButton(c.flags), c.dflt) << c.buttons;
    EXPECT_EQ(ButtonList(c.flags), c.buttons);
  }
  for (const char* name : {"OK", "Cancel", "Yes", "No"}) EXPECT_EQ(ButtonName(ButtonFromName(name)), name);
  EXPECT_EQ(ButtonFromName("Maybe"), 0);
}

// Queued answers are used in order, one per box: Cancel goes to the OK/Cancel box and No to the
// first Yes/No box. Once the queue is empty, later boxes get their default (Yes, then OK). The
// second value of an answer is its scenario line, which the misfit test reads back.
TEST_F(Backend, AnswersBoxesFromTheQueueElseWithTheirDefault) {
  record_.answers = {{ui::IDCANCEL, 7}, {ui::IDNO, 9}};
  EXPECT_EQ(backend_.messageBox(0, "Check table already exists", "Warning!!!", ui::MB_OKCANCEL), ui::IDCANCEL);
  EXPECT_EQ(backend_.messageBox(0, "Sure?", "Note", ui::MB_YESNO), ui::IDNO);
  EXPECT_EQ(backend_.messageBox(0, "Again?", "Note", ui::MB_YESNO), ui::IDYES);
  EXPECT_EQ(backend_.messageBox(0, "Done", "Note", ui::MB_OK), ui::IDOK);
  ASSERT_EQ(record_.boxes.size(), 4u);
  EXPECT_EQ(record_.boxes[0].caption, "Warning!!!");
  EXPECT_EQ(record_.boxes[0].text, "Check table already exists");
  EXPECT_EQ(record_.boxes[0].answer, ui::IDCANCEL);
  EXPECT_EQ(record_.boxes[2].answer, ui::IDYES);
  EXPECT_TRUE(record_.answers.empty());
}

// An OK-only box has no No button, so the queued No does not fit and answerMisfit throws. FAIL is
// reached only if messageBox returned normally.
TEST_F(Backend, AnAnswerTheBoxLacksIsTheScenariosFault) {
  record_.answers = {{ui::IDNO, 12}};
  try {
    backend_.messageBox(0, "You must shut down all transactions first", "Error", ui::MB_OK | ui::MB_ICONSTOP);
    FAIL() << "the misfit went unnoticed";
  } catch (const Misfit& m) {
    EXPECT_EQ(m.answer.line, 12);
    EXPECT_EQ(m.box.caption, "Error");
  }
}

// These calls have no visible effect here; each is only recorded, and the test checks one of each.
TEST_F(Backend, RecordsHelpClipboardCursorAndBeeps) {
  backend_.help("talvern.hlp", ui::HELP_KEY, "WITHDRAWALS");
  backend_.clipboard("line\r\n");
  backend_.cursorChanged(true);
  backend_.beep();
  ASSERT_EQ(record_.help.size(), 1u);
  EXPECT_EQ(record_.help[0].key, "WITHDRAWALS");
  EXPECT_EQ(record_.clipboard, "line\r\n");
  EXPECT_TRUE(record_.waitCursor);
  EXPECT_EQ(record_.beeps, 1);
}

// tm_year counts from 1900 and tm_mon from 0, giving 92 and 11. tm_yday is zero-based, so Dec 1 of
// a leap year is 31+29+31+30+31+30+31+31+30+31+30 = 335.
TEST(BackendClock, IsMidnightOfTheScenariosDay) {
  const std::tm tm = MakeLocalTime(12, 1, 1992);
  EXPECT_EQ(tm.tm_year, 92);
  EXPECT_EQ(tm.tm_mon, 11);
  EXPECT_EQ(tm.tm_mday, 1);
  EXPECT_EQ(tm.tm_hour, 0);
  EXPECT_EQ(tm.tm_wday, 2) << "a Tuesday";
  EXPECT_EQ(tm.tm_yday, 335) << "1992 is a leap year";
  // Eight characters of mm/dd/yy plus the terminating NUL.
  char text[9];
  std::strftime(text, sizeof text, "%m/%d/%y", &tm);
  EXPECT_STREQ(text, "12/01/92");
}

// Only Text operations are kept, so the default-made fill is dropped and page 0 holds one text, at
// the y of its rect's top. The empty page still counts, giving two pages. A page sent after the
// job ended opens a second job that stays unended.
TEST_F(Backend, PrintHookKeepsTextsPageByPage) {
  ui::DrawOp fill;
  ui::DrawOp heading;
  heading.kind = ui::DrawOp::Kind::Text;
  heading.rect = {1, 1, 500, 51};
  heading.text = "Date:12/01/92";
  backend_.printJobStarted("(by Number)   ");
  backend_.printPage({fill, heading});
  backend_.printPage({});
  backend_.printJobEnded();
  backend_.printPage({heading});  // a page with no job started makes one
  ASSERT_EQ(record_.printJobs.size(), 2u);
  const PrintJob& job = record_.printJobs[0];
  EXPECT_EQ(job.name, "(by Number)   ");
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 2u);
  ASSERT_EQ(job.pages[0].texts.size(), 1u);
  EXPECT_EQ(job.pages[0].texts[0].text, "Date:12/01/92");
  EXPECT_EQ(job.pages[0].texts[0].y, 1);
  EXPECT_FALSE(record_.printJobs[1].ended);
}

// The layer's printing and clipboard calls end up in the record.
class BackendInUse : public Backend {
 protected:
  // Routes the UI layer's printer and clipboard calls to this fixture's backend. TearDown unsets
  // it so no later call reaches a backend that no longer exists.
  void SetUp() override {
    ui::ResetModel();
    ui::SetBackend(&backend_);
  }
  void TearDown() override {
    ui::ResetModel();
    ui::SetBackend(nullptr);
  }
};

TEST_F(BackendInUse, PrintJobsReachTheRecordPageByPage) {
  // The printer DC reports the backend's printer font (50 high, 25 per character) and its page
  // size of 2550 × 3300.
  const ui::HDC printer = ui::CreateDC("PSCRIPT", "PostScript Printer", "LPT1:");
  ASSERT_NE(printer, 0u);
  ui::TEXTMETRIC tm;
  ASSERT_TRUE(ui::GetTextMetrics(printer, &tm));
  EXPECT_EQ(tm.tmHeight, 50);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_EQ(tm.tmAveCharWidth, 25);
  ui::POINT sheet;
  ASSERT_GT(ui::Escape(printer, ui::GETPHYSPAGESIZE, {}, &sheet), 0);
  EXPECT_EQ(sheet.x, 2550);
  EXPECT_EQ(sheet.y, 3300);

  // STARTDOC opens the job and each NEWFRAME closes a page. The drawn line leaves no text, so page
  // 0 holds only the TextOut and TabbedTextOut texts; the tabbed one is kept with its tab as
  // written and at y 200.
  ASSERT_GT(ui::Escape(printer, ui::STARTDOC, "(by Number)   "), 0);
  ui::TextOut(printer, 1, 1, "Date:12/01/92");
  ui::TabbedTextOut(printer, 1, 200, "0101 \t12/01/92", {50, 125, 340, 420, 470}, 1);
  ui::MoveTo(printer, 1, 150);
  ui::LineTo(printer, 675, 150);
  ASSERT_GT(ui::Escape(printer, ui::NEWFRAME), 0);
  ui::TextOut(printer, 1, 1, "Page:    2");
  ASSERT_GT(ui::Escape(printer, ui::NEWFRAME), 0);
  ASSERT_GT(ui::Escape(printer, ui::ENDDOC), 0);

  ASSERT_EQ(record_.printJobs.size(), 1u);
  const PrintJob& job = record_.printJobs[0];
  EXPECT_EQ(job.name, "(by Number)   ");
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 2u);
  ASSERT_EQ(job.pages[0].texts.size(), 2u) << "texts only";
  EXPECT_EQ(job.pages[0].texts[1].text, "0101 \t12/01/92");
  EXPECT_EQ(job.pages[0].texts[1].y, 200);
  EXPECT_EQ(job.pages[1].texts[0].text, "Page:    2");

  // A job the program leaves unended prints nothing.
  ASSERT_GT(ui::StartDoc(printer, "Balancing Report"), 0);
  ui::TextOut(printer, 1, 1, "lost");
  ui::EndPage(printer);
  // EndPage closed the page but not the job, so deleting the DC leaves the second job out of the
  // record and the count stays at one.
  EXPECT_TRUE(ui::DeleteDC(printer));
  EXPECT_EQ(record_.printJobs.size(), 1u);
}

// The block is 65534 characters plus a terminating NUL. The record must hold all 65534 characters
// without the terminator, none cut off.
TEST_F(BackendInUse, TheClipboardKeepsABlockWhole) {
  std::string block(65534, 'x');
  block += '\0';
  ASSERT_TRUE(ui::OpenClipboard(0));
  ui::EmptyClipboard();
  ASSERT_TRUE(ui::SetClipboardData(ui::CF_TEXT, block));
  ui::CloseClipboard();
  ASSERT_TRUE(record_.clipboard.has_value());
  EXPECT_EQ(record_.clipboard->size(), 65534u);
}

}  // namespace
