// What the layer passes on to the backend, and what it answers without one:
// message boxes, help, strings, cursors, screen measures and the reset.
#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "platform/ui/ui.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace ui;
using uitest::FakeBackend;

class ServicesTest : public uitest::UiTest {};

// Without a backend, each box is recorded and answered with its first button: IDOK for MB_OK and
// MB_OKCANCEL, IDYES for MB_YESNO and MB_YESNOCANCEL. With a backend, the backend gives the
// answer, sees the box as "caption: text", and the box is not added to the recorded list.
TEST_F(ServicesTest, WithoutABackendBoxesAreRecordedAndGetTheirDefaultButton) {
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK}, {MB_OKCANCEL | MB_ICONSTOP, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDYES}, {MB_YESNOCANCEL, IDYES}};
  const HWND main = makeMain();
  // Cleared so that the count of four covers only the boxes this test shows.
  ClearRecordedMessageBoxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(MessageBox(main, "Text", "Caption", c.flags), c.answer);
  }
  const auto& boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1].text, "Text");
  EXPECT_EQ(boxes[1].caption, "Caption");
  EXPECT_EQ(boxes[1].flags, MB_OKCANCEL | MB_ICONSTOP);
  EXPECT_EQ(boxes[1].owner, main);

  FakeBackend fake;
  fake.answers = {IDNO};
  SetBackend(&fake);
  EXPECT_EQ(MessageBox(main, "Sure?", "Warning!!!", MB_YESNO), IDNO);
  EXPECT_EQ(fake.boxes, std::vector<std::string>{"Warning!!!: Sure?"});
  EXPECT_EQ(RecordedMessageBoxes().size(), 4u) << "a backend's boxes are its own";
}

// Before any request, the last help request has command 0. Each request passes its key on to the
// backend, and only the file and command of the latest request are kept.
TEST_F(ServicesTest, HelpIsPassedOnAndTheLastRequestKept) {
  EXPECT_EQ(LastHelpRequest().command, 0u);
  FakeBackend fake;
  SetBackend(&fake);
  WinHelp(0, "talvern.hlp", HELP_KEY, "PAYEES");
  WinHelp(0, "talvern.hlp", HELP_INDEX, "");
  EXPECT_EQ(fake.helpKeys, (std::vector<std::string>{"PAYEES", ""}));
  EXPECT_EQ(LastHelpRequest().file, "talvern.hlp");
  EXPECT_EQ(LastHelpRequest().command, HELP_INDEX);
  SetClipboardText("page");
  EXPECT_EQ(fake.clipboardTexts, std::vector<std::string>{"page"});
}

// The block holds 799 lines of 82 bytes each (80 'L's plus CRLF), 65518 bytes in all. A zero byte
// follows at that offset, then 'x's fill the rest, so the backend receives only the lines. The
// block named full is 65534 'y's plus a final zero, delivered as 65534 bytes. Data is accepted
// only between OpenClipboard and CloseClipboard, and only as CF_TEXT.
TEST_F(ServicesTest, TheClipboardTakesABlockOfTextWhole) {
  FakeBackend fake;
  SetBackend(&fake);
  // A copy fills a block of 65535 bytes: its lines, a zero byte, then whatever.
  std::string block(65535, 'x');
  std::string lines;
  while (lines.size() + 82 < block.size()) lines += std::string(80, 'L') + "\r\n";
  block.replace(0, lines.size(), lines);
  block[lines.size()] = '\0';
  std::string full(65534, 'y');
  full.push_back('\0');

  EXPECT_FALSE(SetClipboardData(CF_TEXT, "not open")) << "only while open";
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(OpenClipboard(0)) << "open already";
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(SetClipboardData(2, "a bitmap")) << "text only";
  EXPECT_TRUE(SetClipboardData(CF_TEXT, block));
  EXPECT_TRUE(SetClipboardData(CF_TEXT, full));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());
  ASSERT_EQ(fake.clipboardTexts.size(), 2u);
  EXPECT_EQ(fake.clipboardTexts[0], lines) << "up to the zero byte";
  EXPECT_EQ(fake.clipboardTexts[1].size(), 65534u) << "a full block, whole";
}

// LoadString returns the number of characters copied, truncated to one less than the buffer size
// so the terminator fits: size 5 gives "7.01" and 4. An unknown id gives 0 and an empty string,
// and a null buffer gives 0.
TEST_F(ServicesTest, StringsLoadIntoBuffersOfAnySize) {
  RegisterString(400, "7.01-UPD");
  char buffer[20];
  EXPECT_EQ(LoadString(0, 400, buffer, 20), 8);
  EXPECT_STREQ(buffer, "7.01-UPD");
  EXPECT_EQ(LoadString(0, 400, buffer, 5), 4);
  EXPECT_STREQ(buffer, "7.01");
  EXPECT_EQ(LoadString(0, 401, buffer, 20), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(0, 400, nullptr, 20), 0);
}

// Without a backend, the screen is 1024 by 768, the menu is 20 high, the base units are 8 by 16
// and the window colour is white. With a backend, these come from it, and the base units follow
// the backend's character width and height.
TEST_F(ServicesTest, MeasuresComeFromTheBackendOrTheDefaults) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
  EXPECT_EQ(DialogBaseUnits().cx, 8);
  EXPECT_EQ(DialogBaseUnits().cy, 16);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  FakeBackend fake;
  fake.charWidth = 7;
  fake.charHeight = 15;
  SetBackend(&fake);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 22);
  EXPECT_EQ(DialogBaseUnits().cx, 7);
  EXPECT_EQ(DialogBaseUnits().cy, 15);
  EXPECT_EQ(LocalTime().tm_year, 92);
}

// SetCursor returns the previous cursor, which starts as the arrow. The backend hears only real
// changes, recorded as true for wait and false for arrow, so setting wait a second time adds
// nothing.
TEST_F(ServicesTest, TheBackendHearsOfCursorChangesOnly) {
  FakeBackend fake;
  SetBackend(&fake);
  const HCURSOR wait = LoadCursor(0, IDC_WAIT);
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  SetCursor(wait);
  SetCursor(arrow);
  EXPECT_EQ(fake.cursors, (std::vector<bool>{true, false}));
  EXPECT_EQ(CurrentCursor(), arrow);
  MessageBeep(0);
  EXPECT_EQ(fake.beeps, 1);
}

// Reset drops windows, the queue, templates, strings, activation, focus and classes, as the fresh
// RegisterClass succeeding shows, but it keeps the backend. The backend is told to destroy both
// windows it showed, the main window and the dialog, and the cursor goes back to the arrow.
TEST_F(ServicesTest, ResetDropsEverythingButTheBackend) {
  FakeBackend fake;
  SetBackend(&fake);
  uitest::dialogHook() = nullptr;
  RegisterDialogTemplate(uitest::sampleDialog());
  RegisterString(1, "x");
  const HWND main = makeMain();
  CreateDialog(0, "Sample", main, uitest::TestDlgProc);
  PostMessage(main, WM_USER, 0, 0);
  SetCursor(LoadCursor(0, IDC_WAIT));
  ResetModel();
  EXPECT_TRUE(TopLevelWindows().empty());
  EXPECT_EQ(MainWindow(), 0u);
  EXPECT_TRUE(QueueEmpty());
  EXPECT_EQ(FindDialogTemplate("Sample"), nullptr);
  char buffer[4];
  EXPECT_EQ(LoadString(0, 1, buffer, 4), 0);
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(CurrentBackend(), &fake);
  EXPECT_EQ(fake.destroyed.size(), 2u) << "the backend forgets what it showed";
  EXPECT_EQ(fake.cursors.back(), false);
  EXPECT_TRUE(RegisterClass(WNDCLASS{"Test", uitest::TestWndProc, ""})) << "classes went too";
}

}  // namespace
