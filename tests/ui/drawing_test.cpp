// The drawing surface keeps only what is still visible: fills and opaque
// texts remove what lies wholly under them (what runs off the client area
// does not count), DrawText centres and drops access-key marks, tabbed text
// keeps its tabs and stops, ScrollDC moves and clips. Also the invalid
// rectangle behind paints, drawing objects and the scroll bar; and printing,
// where the drawing goes into the pages of a print job.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/profile.h"
#include "platform/ui/ui.h"
#include "tests/support/tempdir.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace ui;
using uitest::FakeBackend;

// Fixture that makes the main window, whose client area is 940 x 660, and holds a screen DC on it
// for each test. The helpers below read the window's surface, the list of drawing operations that
// are still visible.
class DrawingTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before any window is made, and the queue is pumped before the DC
    // is taken.
    UiTest::SetUp();
    main = makeMain();  // client 940 x 660 (no menu)
    pump();
    dc = GetDC(main);
  }
  void TearDown() override {
    // The DC is released before the base fixture tears down.
    ReleaseDC(main, dc);
    UiTest::TearDown();
  }

  // Returns the visible texts in surface order, so a test checks both which drawings survive and
  // the order they are kept in.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const DrawOp& op : FindWindow(main)->surface) {
      if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
    }
    return out;
  }
  // Returns the first text operation with exactly this string, or nullptr when there is none;
  // callers check for nullptr before reading it.
  const DrawOp* text(const std::string& s) const {
    for (const DrawOp& op : FindWindow(main)->surface) {
      if (op.kind == DrawOp::Kind::Text && op.text == s) return &op;
    }
    return nullptr;
  }
  std::size_t count(DrawOp::Kind kind) const {
    std::size_t n = 0;
    for (const DrawOp& op : FindWindow(main)->surface) n += op.kind == kind ? 1 : 0;
    return n;
  }

  HWND main = 0;
  HDC dc = 0;
};

// At eight pixels a character, "inside" spans 10..58, so it is removed. The frame and the line at
// y 50 lie within 0..100 and are removed too. "across" spans 90..138 and stays. The 250 spaces
// span 0..2000, so they also stay.
TEST_F(DrawingTest, AFillRemovesWhatLiesWhollyInsideIt) {
  const HBRUSH white = GetStockBrush(WHITE_BRUSH);
  TextOut(dc, 10, 10, "inside");
  TextOut(dc, 90, 10, "across");  // 90..138 reaches past the fill
  const RECT frame{20, 20, 40, 40};
  FrameRect(dc, &frame, GetStockBrush(BLACK_BRUSH));
  MoveTo(dc, 0, 50);
  LineTo(dc, 99, 50);
  TextOut(dc, 0, 200, std::string(250, ' '));  // runs far past the right edge
  const RECT part{0, 0, 100, 100};
  // Only operations lying wholly inside 0..100 x 0..100 go.
  FillRect(dc, &part, white);
  EXPECT_EQ(texts(), (std::vector<std::string>{"across", std::string(250, ' ')}));
  EXPECT_EQ(count(DrawOp::Kind::Frame), 0u);
  EXPECT_EQ(count(DrawOp::Kind::Line), 0u);

  RECT client;
  GetClientRect(main, &client);
  // The long line counts only as far as the client edge, 0..940, so a fill of the whole client
  // area covers it. This fill also covers the first fill, leaving one operation.
  FillRect(dc, &client, white);
  EXPECT_TRUE(texts().empty()) << "what shows of the long line is inside the client area";
  EXPECT_EQ(FindWindow(main)->surface.size(), 1u) << "the fill covers the earlier fill too";
}

TEST_F(DrawingTest, AnOpaqueTextCoversTextsBeneathATransparentOneDoesNot) {
  // Text is opaque by default, so "XYZW" (0..32) hides "abc" (0..24) beneath it.
  TextOut(dc, 0, 0, "abc");
  TextOut(dc, 0, 0, "XYZW");
  EXPECT_EQ(texts(), std::vector<std::string>{"XYZW"});
  TextOut(dc, 0, 0, "Q");
  EXPECT_EQ(texts(), (std::vector<std::string>{"XYZW", "Q"})) << "a narrower text covers only part";

  // SetBkMode returns the previous mode, which shows that the default mode is opaque.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  TextOut(dc, 0, 0, "12");
  TextOut(dc, 0, 0, "12");
  EXPECT_EQ(texts(), (std::vector<std::string>{"XYZW", "Q", "12"})) << "the same drawing twice is kept once";
  EXPECT_FALSE(text("12")->opaque);
  EXPECT_TRUE(text("Q")->opaque);
}

TEST_F(DrawingTest, DrawTextPlacesAndDropsAccessKeyMarks) {
  struct Case {
    const char* label;
    const char* input;
    unsigned format;
    const char* shown;
    int x;
    int y;
  };
  // The strip is 25 high and a line is 16, so vertical centring gives 615 + (25 - 16) / 2 = 619.
  // Horizontal centring of "Balance" (7 x 8 = 56 wide) gives (940 - 56) / 2 = 442.
  const RECT strip{0, 615, 940, 640};
  const Case cases[] = {
      {"centred both ways", "Balance", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, "Balance", 442, 619},
      {"vertical centring needs one line", "Balance", DT_CENTER | DT_VCENTER | DT_NOPREFIX, "Balance", 442, 615},
      {"right", "Balance", DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, "Balance", 940 - 56, 615},
      {"left", "Balance", DT_LEFT, "Balance", 0, 615},
      {"a mark goes", "&File", DT_LEFT, "File", 0, 615},
      {"a doubled one is an ampersand", "A&&B", DT_LEFT, "A&B", 0, 615},
      {"a last one goes", "x&", DT_LEFT, "x", 0, 615},
      {"three", "&&&x", DT_LEFT, "&x", 0, 615},
      {"kept as written", "A&&B &x", DT_NOPREFIX, "A&&B &x", 0, 615},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RECT r = strip;
    // DrawText returns the height of one line, 16, in every case.
    EXPECT_EQ(DrawText(dc, c.input, &r, c.format), 16);
    const DrawOp* op = text(c.shown);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->rect.left, c.x);
    EXPECT_EQ(op->rect.top, c.y);
    // The width follows the shown text, so a dropped mark takes no room: "&File" is 32 wide, not
    // 40.
    EXPECT_EQ(op->rect.right - op->rect.left, 8 * static_cast<int>(std::string(c.shown).size()));
    // Each case wipes the surface so that the next lookup by text cannot find an earlier drawing.
    const RECT clear{0, 0, 940, 660};
    FillRect(dc, &clear, GetStockBrush(WHITE_BRUSH));
  }
}

TEST_F(DrawingTest, TabbedTextKeepsTabsAndStopsAndMeasuresByThem) {
  struct Case {
    const char* label;
    const char* text;
    std::vector<int> stops;
    int width;
    int x = 1;
    // When x and the origin differ, a stop at s lies at origin + s, not at x + s.
    int origin = 1;  // stops count from here
  };
  // Worked example: "ab" ends at 16, the tab goes to the stop at 50, and "c" adds 8, giving 58.
  // Without stops, or past the last one, a tab goes to the next multiple of 64 (eight characters),
  // so "\t\t\tx" reaches 50, 125, then 128, plus 8.
  const Case cases[] = {
      {"to the next stop", "ab\tc", {50, 125}, 58},
      {"past the last stop, by eight characters", "\t\t\tx", {50, 125}, 128 + 8},
      {"no tabs", "abc", {50}, 24},
      {"no stops", "\tx", {}, 64 + 8},
      {"a tab on a stop moves on", "abcdefg\tx", {56, 70}, 78},
      {"stops that are not positive are ignored", "\ty", {0, -5, 40}, 48},
      {"stops from an origin left of the text", "cd\te", {150}, 150 - 100 + 8, 101, 1},
      {"steps from the origin too", "\tf", {}, 128 - 100 + 8, 101, 1},
      {"an origin right of the text", "g\th", {10}, 30 + 8, 1, 21},
  };
  // Each case is drawn 20 lower than the last, so no opaque text covers an earlier one.
  int y = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    y += 20;
    const SIZE extent = TabbedTextOut(dc, c.x, y, c.text, c.stops, c.origin);
    EXPECT_EQ(extent.cx, c.width);
    EXPECT_EQ(extent.cy, 16);
    // GetTabbedTextExtent takes no origin, so it is compared only when the origin equals x.
    if (c.x == c.origin) {
      EXPECT_EQ(GetTabbedTextExtent(dc, c.text, c.stops).cx, c.width);
    }
    const DrawOp* op = text(c.text);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->rect.left, c.x);
    EXPECT_EQ(op->rect.right, c.x + c.width);
    // The operation records the origin relative to its own left edge: 1 - 101 = -100 for the cases
    // drawn at x 101.
    EXPECT_EQ(op->tabOrigin, c.origin - c.x);
  }
  // The stops are kept as given, except that zero and negative stops are dropped, as {0, -5, 40}
  // becoming {40} shows.
  EXPECT_EQ(text("ab\tc")->tabs, (std::vector<int>{50, 125}));
  EXPECT_EQ(text("\ty")->tabs, (std::vector<int>{40}));
  TabbedTextOut(dc, 5, 400, "i\tj", {20});
  // The stop at 20 counts from x 5 and lands at 25, and "j" adds 8.
  EXPECT_EQ(text("i\tj")->rect.right, 5 + 20 + 8) << "without an origin, stops count from x";
}

TEST_F(DrawingTest, ScrollDcMovesLinesAndDropsThoseLeavingTheClip) {
  // A listing under a heading: lines 16 high from y 64, the clip their band.
  TextOut(dc, 0, 0, "heading");
  // L1 to L4 sit at y 64, 80, 96 and 112.
  for (int j = 1; j <= 4; ++j) TextOut(dc, 1, 48 + 16 * j, "L" + std::to_string(j));
  const RECT area{0, 48, 940, 660};
  const RECT lines{0, 64, 940, 128};

  // Moving up 16 puts L1 at 48, above the clip band 64..128, so L1 is dropped. L2 to L4 land on
  // 64..96, and L5 is then drawn in the freed row at 112.
  ASSERT_TRUE(ScrollDC(dc, 0, -16, &area, &lines));
  TextOut(dc, 1, 112, "L5");
  EXPECT_EQ(texts(), (std::vector<std::string>{"heading", "L2", "L3", "L4", "L5"}));
  EXPECT_EQ(text("L2")->rect.top, 64);
  EXPECT_EQ(text("L4")->rect.top, 96);

  // Moving down 16 puts L5 at 128, where the band ends, so L5 is dropped. The heading lies outside
  // the scrolled area and does not move.
  ASSERT_TRUE(ScrollDC(dc, 0, 16, &area, &lines));
  EXPECT_EQ(texts(), (std::vector<std::string>{"heading", "L2", "L3", "L4"})) << "L5 left the band";
  EXPECT_EQ(text("L2")->rect.top, 80);
  EXPECT_EQ(text("heading")->rect.top, 0);
}

TEST_F(DrawingTest, WhatTheMovedRectangleLandsOnIsOverwritten) {
  TextOut(dc, 0, 0, "moves");
  TextOut(dc, 0, 32, "under");
  TextOut(dc, 200, 32, "beside");
  // "moves" (0..40 x 0..16) is carried to 32..48. "under" lies wholly in the place the rectangle
  // lands on and is removed. "beside" at x 200 is outside that place and stays. The moved text
  // comes after it in the surface order.
  const RECT from{0, 0, 100, 16};
  ASSERT_TRUE(ScrollDC(dc, 0, 32, &from, nullptr));
  EXPECT_EQ(texts(), (std::vector<std::string>{"beside", "moves"}));
  // An unknown DC handle makes ScrollDC fail.
  EXPECT_FALSE(ScrollDC(12345, 0, 1, nullptr, nullptr));
}

TEST_F(DrawingTest, ScrollWindowInvalidatesTheUncoveredBand) {
  const RECT area{0, 48, 940, 660};
  // Moving the area 48..660 up by 16 leaves the band 644..660 uncovered. That band is invalidated
  // with erase set, as the paint rectangle below shows.
  ASSERT_TRUE(ScrollWindow(main, 0, -16, &area, nullptr));
  PAINTSTRUCT paint;
  BeginPaint(main, &paint);
  EXPECT_TRUE(paint.fErase);
  EXPECT_EQ(paint.rcPaint.top, 644);
  EXPECT_EQ(paint.rcPaint.bottom, 660);
  EXPECT_EQ(paint.rcPaint.left, 0);
  EXPECT_EQ(paint.rcPaint.right, 940);
  EndPaint(main, &paint);
}

TEST_F(DrawingTest, InvalidRectanglesJoinAndBeginPaintErasesWhenAsked) {
  TextOut(dc, 12, 8, "in");  // 12..28 x 8..24
  TextOut(dc, 300, 300, "out");
  // Invalidating everything and then validating everything starts from a window with nothing to
  // paint.
  InvalidateRect(main, nullptr, false);
  ValidateRect(main, nullptr);
  const RECT a{10, 10, 20, 20};
  const RECT b{30, 5, 40, 30};
  const RECT offClient{30, 5, 2000, 30};
  // The paint rectangle is the union of all three, with the third cut at the client edge: left 10,
  // top 5, right 940, bottom 30. One request with erase set is enough to make the whole paint
  // erase.
  InvalidateRect(main, &a, false);
  InvalidateRect(main, &b, true);
  InvalidateRect(main, &offClient, false);

  PAINTSTRUCT paint;
  ASSERT_NE(BeginPaint(main, &paint), 0u);
  EXPECT_TRUE(paint.fErase);
  EXPECT_EQ(paint.rcPaint.left, 10);
  EXPECT_EQ(paint.rcPaint.top, 5);
  EXPECT_EQ(paint.rcPaint.right, 940) << "the part off the client area is cut";
  EXPECT_EQ(paint.rcPaint.bottom, 30);
  // "in" (12..28 x 8..24) lies inside the paint rectangle and is erased; "out" at 300 is outside
  // it.
  EXPECT_EQ(texts(), std::vector<std::string>{"out"}) << "the erase removed what lay inside";
  // The erase is a fill in the window colour, placed first in the surface.
  EXPECT_EQ(FindWindow(main)->surface.front().color, GetSysColor(COLOR_WINDOW));
  EXPECT_TRUE(EndPaint(main, &paint));

  // Painting without erase leaves the drawing; and the window is valid now.
  const RECT c{0, 0, 5, 5};
  InvalidateRect(main, &c, false);
  BeginPaint(main, &paint);
  EXPECT_FALSE(paint.fErase);
  EXPECT_EQ(texts(), std::vector<std::string>{"out"});
  EndPaint(main, &paint);
  MSG msg;
  // After EndPaint nothing is invalid, so no WM_PAINT is waiting.
  EXPECT_FALSE(PeekMessage(&msg, true)) << "nothing left to paint";

  // A validated band leaves the rest invalid.
  InvalidateRect(main, nullptr, false);
  const RECT top{0, 0, 940, 600};
  ValidateRect(main, &top);
  BeginPaint(main, &paint);
  // Validating 0..600 of the fully invalid client area leaves the band 600..660.
  EXPECT_EQ(paint.rcPaint.top, 600);
  EndPaint(main, &paint);
}

TEST_F(DrawingTest, ObjectsAndTheirDefaults) {
  struct Brush {
    int which;
    COLORREF color;
  };
  // Each stock brush fills with its own colour, which is read from the last operation on the
  // surface.
  const Brush brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, RGB(192, 192, 192)}, {BLACK_BRUSH, 0}};
  for (const Brush& b : brushes) {
    SCOPED_TRACE(b.which);
    const RECT r{0, 0, 10, 10};
    ASSERT_EQ(FillRect(dc, &r, GetStockBrush(b.which)), 1);
    EXPECT_EQ(FindWindow(main)->surface.back().color, b.color);
  }
  // An unknown stock index gives a null handle, and FillRect with an unknown brush returns 0.
  EXPECT_EQ(GetStockBrush(99), 0u);
  const RECT r{0, 0, 10, 10};
  EXPECT_EQ(FillRect(dc, &r, 12345), 0) << "no such brush";

  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  // Text extent is the character count times the average width: 4 x 8 = 32.
  EXPECT_EQ(GetTextExtent(dc, "abcd").cx, 32);

  // The height is passed as -12 and the drawn font reports it as 12.
  const HFONT bold = CreateFont(-12, 0, 700, false, "System");
  const HFONT stock = GetStockFont(SYSTEM_FONT);
  EXPECT_EQ(SelectFont(dc, bold), stock);
  // Deleting the selected font does not stop it from drawing, because each text operation holds
  // the face, height and weight it was drawn with. Selecting the font again fails after the
  // delete.
  EXPECT_TRUE(DeleteObject(bold));
  TextOut(dc, 0, 100, "still drawn");
  EXPECT_EQ(text("still drawn")->font.face, "System");
  EXPECT_EQ(text("still drawn")->font.height, 12);
  EXPECT_EQ(text("still drawn")->font.weight, 700);
  EXPECT_EQ(SelectFont(dc, bold), 0u) << "deleted";
  // DeleteObject reports success on a stock font, yet the same handle is returned afterwards.
  EXPECT_TRUE(DeleteObject(stock));
  EXPECT_EQ(GetStockFont(SYSTEM_FONT), stock) << "stock objects stay";

  // Each setter returns the previous colour: black text on a white background by default.
  EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc, RGB(192, 192, 192)), RGB(255, 255, 255));
  TextOut(dc, 0, 300, "red");
  EXPECT_EQ(text("red")->color, RGB(255, 0, 0));
  EXPECT_EQ(text("red")->background, RGB(192, 192, 192));
}

// Every call gets extreme or reversed rectangles and coordinates. The only checks are that the
// last fill leaves just itself, that the dialog is still created, and that its item can still be
// measured.
TEST_F(DrawingTest, ExtremeCoordinatesAreHarmless) {
  const RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const RECT backwards{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  TextOut(dc, INT_MAX, INT_MIN, "far");
  TextOut(dc, -5, -5, std::string(1000, 'x'));
  TabbedTextOut(dc, INT_MAX, 0, "\t\tx", {INT_MAX, INT_MAX - 1});
  MoveTo(dc, INT_MIN, INT_MIN);
  LineTo(dc, INT_MAX, INT_MAX);
  RECT r = backwards;
  DrawText(dc, "centred", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  FrameRect(dc, &backwards, GetStockBrush(BLACK_BRUSH));
  ScrollDC(dc, INT_MAX, INT_MIN, &everything, &backwards);
  ScrollWindow(main, INT_MIN, 0, nullptr, nullptr);
  InvalidateRect(main, &everything, true);
  ValidateRect(main, &backwards);
  FillRect(dc, &everything, GetStockBrush(WHITE_BRUSH));
  ASSERT_EQ(FindWindow(main)->surface.size(), 1u) << "a fill of everything leaves only itself";

  MoveWindow(main, INT_MAX, INT_MIN, INT_MAX, INT_MAX, true);
  UserResize(main, INT_MAX, INT_MIN);
  DialogTemplate huge = uitest::sampleDialog("Huge");
  huge.rect = RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  huge.controls[0].rect = huge.rect;
  RegisterDialogTemplate(huge);
  const HWND dialog = CreateDialog(0, "Huge", main, uitest::TestDlgProc);
  ASSERT_NE(dialog, 0u);
  RECT frame;
  EXPECT_TRUE(GetWindowRect(GetDlgItem(dialog, -1), &frame));
  pump();
}

// The fake backend records each window whose scroll bar changed.
TEST_F(DrawingTest, TheScrollBarClampsAndTellsTheBackend) {
  FakeBackend fake;
  SetBackend(&fake);
  EXPECT_EQ(SetScrollRange(main, SB_VERT, 0, 40, false), 1);
  // SetScrollPos returns the previous position. A position of 99 is clamped to the range end, 40.
  EXPECT_EQ(SetScrollPos(main, SB_VERT, 10, true), 0);
  EXPECT_EQ(SetScrollPos(main, SB_VERT, 99, true), 10);
  EXPECT_EQ(GetScrollPos(main, SB_VERT), 40);
  fake.changed.clear();
  SetScrollPos(main, SB_VERT, 40, true);
  EXPECT_TRUE(fake.changed.empty()) << "no change, no news";
  // Shrinking the range to 0..5 pulls the position from 40 down to 5, which counts as a change and
  // tells the backend about main.
  SetScrollRange(main, SB_VERT, 0, 5, false);
  EXPECT_EQ(GetScrollPos(main, SB_VERT), 5);
  EXPECT_EQ(fake.changed, std::vector<HWND>{main});
  EXPECT_EQ(SetScrollPos(main, 0, 1, true), 0) << "only the vertical bar";
}

// ---------------------------------------------------------------------------
// Printing, on the fake printer: a 1000 x 2000 sheet, characters 10 x 20.

class PrintingTest : public uitest::UiTest {
 protected:
  // The fake backend is a member, so it outlives every printer DC a test makes on it.
  void SetUp() override {
    UiTest::SetUp();
    SetBackend(&fake);
  }

  std::vector<std::string> textsOf(const std::vector<DrawOp>& page) const {
    std::vector<std::string> out;
    for (const DrawOp& op : page) {
      if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
    }
    return out;
  }

  FakeBackend fake;
};

// The printer request carries the driver, device and port as passed, with no file for a port such
// as "LPT1:".
TEST_F(PrintingTest, PagesHoldWhatWasDrawnBetweenTheirEnds) {
  const HWND main = makeMain();
  const HDC printer = CreateDC("HPPCL", "LaserJet", "LPT1:");
  ASSERT_NE(printer, 0u) << PrintErrorText();
  ASSERT_EQ(fake.printerRequests.size(), 1u);
  EXPECT_EQ(fake.printerRequests[0].driver, "HPPCL");
  EXPECT_EQ(fake.printerRequests[0].device, "LaserJet");
  EXPECT_EQ(fake.printerRequests[0].port, "LPT1:");
  EXPECT_TRUE(fake.printerRequests[0].file.empty()) << "a printer, not a file";

  // The printer's measures, whatever font is selected.
  SelectFont(printer, CreateFont(-30, 0, 700, false, "System"));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(printer, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  // The printer's measures do not change with the 30-high font selected above: "Page:" is 5 x 10 =
  // 50.
  EXPECT_EQ(GetTextExtent(printer, "Page:").cx, 50);
  POINT sheet;
  EXPECT_GT(Escape(printer, GETPHYSPAGESIZE, {}, &sheet), 0);
  EXPECT_EQ(sheet.x, 1000);
  EXPECT_EQ(sheet.y, 2000);

  // Drawing before STARTDOC goes on no page and is absent from the job.
  TextOut(printer, 1, 1, "before the job: nowhere");
  ASSERT_GT(Escape(printer, STARTDOC, "Balancing Report"), 0);
  TextOut(printer, 1, 1, "Date:12/01/92");
  // Tabs step by eight of the printer's characters, not the screen's.
  EXPECT_EQ(TabbedTextOut(printer, 1, 20, "\t\tx", {50}, 1).cx, 80 + 10);
  MoveTo(printer, 1, 40);
  LineTo(printer, 500, 40);
  // NEWFRAME closes page one with the date, the tabbed text and the line, in that order.
  ASSERT_GT(Escape(printer, NEWFRAME), 0);
  TextOut(printer, 1, 1, "page two");
  ASSERT_GT(Escape(printer, ENDDOC), 0) << "the page drawn on is printed without a last NEWFRAME";
  EXPECT_TRUE(DeleteDC(printer));

  ASSERT_EQ(fake.jobs.size(), 1u);
  const uitest::FakeJob& job = fake.jobs[0];
  EXPECT_EQ(job.name, "Balancing Report");
  EXPECT_TRUE(job.finished);
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(textsOf(job.pages[0]), (std::vector<std::string>{"Date:12/01/92", "\t\tx"}));
  EXPECT_EQ(job.pages[0].back().kind, DrawOp::Kind::Line);
  EXPECT_FALSE(job.pages[0].front().opaque) << "paper is the background";
  // Text at y 1 with the printer's 20-high line ends at 21.
  EXPECT_EQ(job.pages[0].front().rect.bottom, 21) << "a line of the printer's height";
  EXPECT_EQ(textsOf(job.pages[1]), std::vector<std::string>{"page two"});
  EXPECT_TRUE(FindWindow(main)->surface.empty() || textsOf(FindWindow(main)->surface).empty())
      << "nothing printed shows on a window";
  // Once the DC is deleted, the page size query gives 0.
  EXPECT_EQ(GetPhysPageSize(printer).y, 0) << "deleted";
}

// An abort procedure that answers as told and counts its calls.
int abortAnswer = 1;
std::vector<int> abortCodes;
int countingAbort(HDC, int code) {
  abortCodes.push_back(code);
  return abortAnswer;
}

// Every case draws one page, ends it, and only then arranges its failure, so the first page always
// goes through. The job must end up dropped rather than finished in each case.
TEST_F(PrintingTest, AJobThatFailsOrIsLeftIsDroppedWhole) {
  struct Case {
    const char* label;
    std::function<void(FakeBackend&)> arrange;
    std::function<int(HDC)> end;  // what ends the job, after two pages drawn
    int result;
    const char* why;          // PrintErrorText afterwards
    // In the failing-page case the second call carries SP_OUTOFDISK.
    std::vector<int> asked;  // the abort procedure's codes, page by page
  };
  const Case cases[] = {
      {"a page fails", [](FakeBackend& f) { f.failPage = 1; }, [](HDC dc) { return EndDoc(dc); }, SP_ERROR,
       "the page jammed", {0, SP_OUTOFDISK}},
      {"the end fails", [](FakeBackend& f) { f.failFinish = true; }, [](HDC dc) { return EndDoc(dc); }, SP_ERROR,
       "the disk is full", {0, 0}},
      {"the abort procedure cancels", [](FakeBackend&) { abortAnswer = 0; }, [](HDC dc) { return EndDoc(dc); },
       SP_APPABORT, "The print job was cancelled.", {0, 0}},
      {"aborted", [](FakeBackend&) {}, [](HDC dc) { return AbortDoc(dc); }, 1, "", {0}},
      {"deleted unended", [](FakeBackend&) {}, [](HDC dc) { return DeleteDC(dc) ? 1 : 0; }, 1, "", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeBackend fresh;
    // Each case uses a fresh backend, so the job and request counts start at zero.
    SetBackend(&fresh);
    abortAnswer = 1;
    abortCodes.clear();
    const HDC printer = CreateDC("PSCRIPT", "Laser", "LPT1:");
    ASSERT_NE(printer, 0u);
    ASSERT_GT(Escape(printer, SETABORTPROC, countingAbort), 0);
    ASSERT_GT(StartDoc(printer, "job"), 0);
    TextOut(printer, 1, 1, "one");
    ASSERT_GT(EndPage(printer), 0);
    c.arrange(fresh);
    TextOut(printer, 1, 1, "two");
    EXPECT_EQ(c.end(printer), c.result);
    EXPECT_EQ(PrintErrorText(), c.why);
    ASSERT_EQ(fresh.jobs.size(), 1u);
    EXPECT_FALSE(fresh.jobs[0].finished);
    EXPECT_TRUE(fresh.jobs[0].dropped);
    EXPECT_EQ(abortCodes, c.asked) << "asked as each page went";
    // Once the job has ended, EndDoc on it again is an error.
    EXPECT_EQ(EndDoc(printer), SP_ERROR) << "nothing of it goes on";
    // A DC removed by the DeleteDC case reports a zero page size, so a new job is tried only when
    // the printer still exists.
    if (GetPhysPageSize(printer).x != 0) {
      fresh.failPage = -1;
      fresh.failFinish = false;
      abortAnswer = 1;
      EXPECT_GT(StartDoc(printer, "again"), 0) << "the printer takes a new job";
    }
    DeleteDC(printer);
    SetBackend(nullptr);
  }
}

TEST_F(PrintingTest, NoPrinterNoDc) {
  // A refused printer, an empty device name and a missing backend each give a null DC and set the
  // error text.
  fake.refusePrinter = true;
  EXPECT_EQ(CreateDC("HPPCL", "Nowhere", "LPT1:"), 0u);
  EXPECT_EQ(PrintErrorText(), "no printer here");
  fake.refusePrinter = false;
  EXPECT_EQ(CreateDC("HPPCL", "", "LPT1:"), 0u) << "a printer needs a name";
  EXPECT_FALSE(PrintErrorText().empty());
  SetBackend(nullptr);
  EXPECT_EQ(CreateDC("HPPCL", "LaserJet", "LPT1:"), 0u);
  EXPECT_FALSE(PrintErrorText().empty());

  // Calls on what is not a printer's DC fail quietly.
  const HDC screen = GetDC(0);
  EXPECT_EQ(StartDoc(screen, "x"), SP_ERROR);
  EXPECT_EQ(EndPage(screen), SP_ERROR);
  EXPECT_EQ(GetPhysPageSize(screen).x, 0);
  EXPECT_FALSE(DeleteDC(screen)) << "a window's DC is released, not deleted";
  EXPECT_EQ(Escape(screen, 4242), 0) << "unknown escapes are not supported";
  ReleaseDC(0, screen);
}

TEST_F(PrintingTest, APrinterGoesWithItsBackend) {
  const HDC printer = CreateDC("HPPCL", "LaserJet", "LPT1:");
  ASSERT_GT(StartDoc(printer, "job"), 0);
  // ReleaseDC fails on a printer DC, and the printer keeps working afterwards.
  EXPECT_EQ(ReleaseDC(0, printer), 0) << "a printer's DC goes by DeleteDC";
  EXPECT_EQ(GetPhysPageSize(printer).x, 1000);
  FakeBackend other;
  // Replacing the backend drops the running job on the old one. The printer DC then reports no
  // page size and cannot be deleted.
  SetBackend(&other);
  EXPECT_TRUE(fake.jobs[0].dropped);
  EXPECT_EQ(GetPhysPageSize(printer).x, 0);
  EXPECT_FALSE(DeleteDC(printer));
}

TEST_F(PrintingTest, APdfIsAFileOfTheWorkingFolderAsTheUserSpelledIt) {
  testing_support::TempDir folder;  // the working folder, with a profile of its own
  // The profile's "device" entry is read as device, driver, port.
  std::filesystem::create_directory(folder / "Reports");
  struct Case {
    const char* label;
    const char* entry;  // the profile's printer entry
    const char* driver;
    std::string port;             // as the program passes it
    std::filesystem::path file;  // "" when refused
  };
  // In the second case the port in capitals matches the profile's "Reports/May.pdf" and takes its
  // spelling. In the third the profile names another file, so "OUT.PDF" stays as written. A
  // missing folder, a folder and an empty name are each refused.
  const Case cases[] = {
      {"relative to the working folder", "Report,PDF,listing.pdf", "PDF", "listing.pdf", folder / "listing.pdf"},
      {"the profile's spelling of a port in capitals", "Report,pdf,Reports/May.pdf", "pdf", "REPORTS/MAY.PDF",
       folder / "Reports" / "May.pdf"},
      {"capitals the profile does not have stay", "Report,PDF,other.pdf", "Pdf", "OUT.PDF", folder / "OUT.PDF"},
      {"an absolute path", "", "PDF", (folder / "Reports" / "a.pdf").string(), folder / "Reports" / "a.pdf"},
      {"a missing folder", "", "PDF", "nowhere/listing.pdf", ""},
      {"a folder", "", "PDF", "Reports", ""},
      {"no name", "", "PDF", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteProfileString("windows", "device", c.entry));
    fake.printerRequests.clear();
    const HDC printer = CreateDC(c.driver, "Report", c.port);
    if (c.file.empty()) {
      EXPECT_EQ(printer, 0u);
      EXPECT_TRUE(fake.printerRequests.empty()) << "refused before the backend is asked";
      EXPECT_FALSE(PrintErrorText().empty());
      continue;
    }
    ASSERT_NE(printer, 0u) << PrintErrorText();
    ASSERT_EQ(fake.printerRequests.size(), 1u);
    EXPECT_EQ(fake.printerRequests[0].file, c.file);
    DeleteDC(printer);
  }
}

}  // namespace
