// Windows: the main window and its frame, activation and focus as windows
// come and go, destruction, handles that are never reused, and size states.
#include <functional>
#include <set>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/ui.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace ui;
using uitest::dialogHook;
using uitest::events;
using uitest::eventsOf;
using uitest::FakeBackend;
using uitest::sampleDialog;
using uitest::TestDlgProc;
using uitest::TestWndProc;
using uitest::windowHook;

// Fixture for the window tests: the "Sample" dialog template is registered for every test, and
// dialog() opens it with main as its parent.
class WindowTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDialogTemplate(sampleDialog());
  }
  // main is 0 until a test calls makeMain, so a dialog made before that has no parent.
  HWND dialog() { return CreateDialog(0, "Sample", main, TestDlgProc); }

  // WM_ACTIVATE as "+hwnd" for active and "-hwnd" for inactive, in order.
  static std::vector<long> activations() {
    // Example: main deactivated, then a dialog activated, gives {-main, +dialog}; handles are
    // never 0, so the sign alone carries the state.
    std::vector<long> out;
    for (const auto& e : eventsOf(WM_ACTIVATE)) {
      const long h = static_cast<long>(e.hwnd);
      out.push_back(LOWORD(e.wParam) == WA_INACTIVE ? -h : h);
    }
    return out;
  }

  HWND main = 0;
};

TEST_F(WindowTest, TheMainWindowIsMadeWithItsFrameAndCreateMessage) {
  // A menu with one popup, so the with-menu case has a menu bar.
  RegisterMenuTemplate(MenuTemplate{"Bar", {{"&File", 0, MF_POPUP, {{"E&xit", 299, MF_STRING, {}}}}}});
  struct Case {
    const char* label;
    bool menu;
    SIZE client;
  };
  // Both windows are 964 x 708 outside; the client loses 24 across and 48 down, and 20 more down
  // with a menu bar: 708 - 48 - 20 = 640.
  const Case cases[] = {{"with a menu bar", true, {940, 640}}, {"without", false, {940, 660}}};
  ASSERT_TRUE(RegisterClass(WNDCLASS{"Test", TestWndProc, "Icon"}));
  // Class names are compared without regard to case, so "TEST" clashes with "Test".
  EXPECT_FALSE(RegisterClass(WNDCLASS{"TEST", TestWndProc, ""})) << "the name is taken";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    events().clear();
    const HMENU menu = c.menu ? LoadMenu(0, "Bar") : 0;
    const HWND w = CreateWindow("Test", "Caption", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 30, 30, 964, 708, 0, menu, 0);
    ASSERT_NE(w, 0u);
    // Creation sends exactly one message to the new window, WM_CREATE.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].hwnd, w);
    EXPECT_EQ(events()[0].message, WM_CREATE);
    const Window* info = FindWindow(w);
    EXPECT_EQ(info->client.cx, c.client.cx);
    EXPECT_EQ(info->client.cy, c.client.cy);
    EXPECT_TRUE(info->hasVScroll);
    EXPECT_EQ(info->icon, "Icon");
    EXPECT_FALSE(info->visible) << "until ShowWindow";
  }
  EXPECT_EQ(MainWindow(), TopLevelWindows().front()) << "the first one made";
  // An unregistered class name gives the null handle.
  EXPECT_EQ(CreateWindow("NoClass", "", 0, 0, 0, 10, 10, 0, 0, 0), 0u);

  // A procedure that refuses WM_CREATE gets no window.
  windowHook() = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : 0; };
  // Counted first, so the check shows a refused creation leaves nothing in the top-level list.
  const std::size_t before = TopLevelWindows().size();
  EXPECT_EQ(CreateWindow("Test", "", 0, 0, 0, 100, 100, 0, 0, 0), 0u);
  EXPECT_EQ(TopLevelWindows().size(), before);
}

TEST_F(WindowTest, ShowingActivatesAndANewDialogTakesOver) {
  // makeMain shows the window, which makes it active and gives it the focus.
  main = makeMain();
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
  events().clear();
  const HWND d = dialog();
  // The old window hears it is inactive before the dialog hears it is active.
  EXPECT_EQ(activations(), (std::vector<long>{-static_cast<long>(main), static_cast<long>(d)}));
  EXPECT_EQ(GetActiveWindow(), d);
  EXPECT_TRUE(FindWindow(d)->visible);
}

TEST_F(WindowTest, WhenTheActiveWindowGoesTheMostRecentOneLeftTakesOver) {
  main = makeMain();
  const HWND a = dialog();
  const HWND b = dialog();
  // A control of b is focused so the test can see b's own focus restored later.
  SetFocus(GetDlgItem(b, 103));
  SetActiveWindow(a);
  SetActiveWindow(b);
  // Each activation moves a window to the front of the order that decides which window takes over.
  SetActiveWindow(a);  // most recent first: a, b, main

  events().clear();
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), GetDlgItem(b, 103)) << "b's focus comes back with it";
  EXPECT_EQ(activations(), std::vector<long>{static_cast<long>(b)}) << "the window going gets no WM_ACTIVATE";

  // With b gone only main is left, and the focus goes to main itself, which has no control.
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
}

TEST_F(WindowTest, FocusingAControlActivatesItsDialogWhichRemembersIt) {
  main = makeMain();
  const HWND a = dialog();
  const HWND b = dialog();
  ASSERT_EQ(GetActiveWindow(), b);

  events().clear();
  const HWND list = GetDlgItem(a, 103);
  // Focusing a control in an inactive dialog activates that dialog first: b is told it is
  // inactive, then a that it is active.
  SetFocus(list);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(activations(), (std::vector<long>{-static_cast<long>(b), static_cast<long>(a)}));

  SetFocus(GetDlgItem(b, 104));
  // Each dialog keeps its last focused control and gets it back when activated again: a gets the
  // list box, b its check box 104.
  SetActiveWindow(a);
  EXPECT_EQ(GetFocus(), list);
  SetActiveWindow(b);
  EXPECT_EQ(GetFocus(), GetDlgItem(b, 104));
}

TEST_F(WindowTest, TheBackendHearsOfFocusAndChanges) {
  FakeBackend fake;
  SetBackend(&fake);
  main = makeMain();
  const HWND d = dialog();
  // Creating the dialog already reported focus and changes, so the lists are cleared to see only
  // what follows.
  fake.focus.clear();
  fake.changed.clear();
  SetFocus(GetDlgItem(d, 102));
  EXPECT_EQ(fake.focus, std::vector<HWND>{GetDlgItem(d, 102)});
  EnableWindow(GetDlgItem(d, 101), false);
  SetWindowText(d, "New caption");
  // EnableWindow on the edit control and SetWindowText on the dialog are each reported once, both
  // as d.
  EXPECT_EQ(fake.changed, (std::vector<HWND>{d, d})) << "a control's change is its dialog's";
  DestroyWindow(d);
  EXPECT_EQ(fake.destroyed, std::vector<HWND>{d});
}

TEST_F(WindowTest, DestroyingSendsDestroyAndLeavesOnlyStaleHandles) {
  main = makeMain();
  const HWND d = dialog();
  const HWND edit = GetDlgItem(d, 101);
  events().clear();
  ASSERT_TRUE(DestroyWindow(d));
  // WM_DESTROY reaches the dialog once; its controls go with it, so FindControl on the edit finds
  // nothing.
  EXPECT_EQ(eventsOf(d, WM_DESTROY).size(), 1u);
  EXPECT_EQ(FindWindow(d), nullptr);
  EXPECT_EQ(FindControl(edit), nullptr);

  // Every call on a stale handle fails quietly.
  char text[8] = "x";
  RECT r{1, 1, 1, 1};
  PAINTSTRUCT paint;
  EXPECT_FALSE(IsWindow(d));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(DestroyWindow(d));
  EXPECT_FALSE(SetWindowText(d, "x"));
  // GetWindowText on a stale handle returns 0 and still leaves an empty string in the buffer,
  // replacing "x".
  EXPECT_EQ(GetWindowText(edit, text, 8), 0);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(SetDlgItemText(d, 101, "x"));
  EXPECT_EQ(GetDlgItem(d, 101), 0u);
  EXPECT_FALSE(EnableWindow(edit, true));
  EXPECT_FALSE(ShowWindow(d, SW_SHOW));
  EXPECT_FALSE(GetClientRect(d, &r));
  EXPECT_FALSE(MoveWindow(d, 0, 0, 1, 1, true));
  EXPECT_EQ(SetFocus(edit), 0u);
  EXPECT_EQ(SetActiveWindow(d), 0u);
  EXPECT_EQ(SendMessage(d, WM_USER, 0, 0), 0);
  EXPECT_FALSE(EndDialog(d, 1));
  EXPECT_EQ(GetDC(d), 0u);
  EXPECT_EQ(BeginPaint(d, &paint), 0u);
  EXPECT_FALSE(InvalidateRect(d, nullptr, true));
  EXPECT_EQ(GetMenu(d), 0u);
  EXPECT_EQ(GetSystemMenu(d, false), 0u);
  EXPECT_EQ(ListAdd(d, 102, "x"), -1);
  // User input aimed at a dead window posts nothing: the queue stays empty afterwards.
  UserClick(GetDlgItem(d, 1));
  UserClose(d);
  EXPECT_TRUE(QueueEmpty());
  // Destroying the only dialog left main active.
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WindowTest, HandlesAreNeverReused) {
  // Every handle seen, across windows, controls, a device context, a brush and a system menu, in
  // two rounds with the model reset between them.
  std::set<std::uint32_t> seen;
  std::size_t made = 0;
  const auto note = [&](std::uint32_t h) {
    // Zero is the failure value, so note refuses it.
    ASSERT_NE(h, 0u);
    seen.insert(h);
    ++made;
  };
  for (int round = 0; round < 2; ++round) {
    RegisterDialogTemplate(sampleDialog());
    main = makeMain();
    note(main);
    for (int i = 0; i < 3; ++i) {
      const HWND d = dialog();
      note(d);
      for (HWND c : FindWindow(d)->controls) note(c);
      DestroyWindow(d);
    }
    const HDC dc = GetDC(main);
    note(dc);
    ReleaseDC(main, dc);
    note(CreateSolidBrush(RGB(1, 2, 3)));
    note(GetSystemMenu(main, false));
    // The reset between rounds is where numbering could start over; the test requires that it does
    // not.
    ResetModel();
  }
  // A repeated handle adds to made but not to seen, so equal sizes mean every handle was distinct.
  EXPECT_EQ(seen.size(), made);
}

TEST_F(WindowTest, ActivationByTheUserWaitsForDispatch) {
  main = makeMain();
  const HWND d = dialog();
  // UserActivate only posts the request; the active window changes when pump dispatches it.
  UserActivate(main);
  EXPECT_EQ(GetActiveWindow(), d) << "nothing happens inside the backend's call";
  pump();
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WindowTest, TheWindowHearsHowItWasActivated) {
  main = makeMain();
  const HWND d = dialog();
  // Pumped first so the messages from making main and d do not count toward the first step.
  pump();
  // The wParam of each window's last WM_ACTIVATE that made it active.
  const auto how = [](HWND w) {
    const auto got = eventsOf(w, WM_ACTIVATE);
    // 99 is a value no step expects, so a missing activation shows as a mismatch.
    return got.empty() ? WPARAM{99} : LOWORD(got.back().wParam);
  };
  struct Step {
    const char* label;
    std::function<void()> act;
    HWND active;
    WPARAM heard;
    std::size_t activations;  // WM_ACTIVATE that made a window active
  };
  // When WA_ACTIVE and WA_CLICKACTIVE for one window are both queued, it becomes active once and
  // hears WA_CLICKACTIVE whichever came first; a click on the window already active makes no
  // activation; in the to-and-fro step each switch is one activation, three in all, and the last
  // request decides.
  const Step steps[] = {
      {"a click, as scenarios activate", [&] { UserActivate(main); }, main, WA_CLICKACTIVE, 1},
      {"the keyboard or window manager", [&] { UserActivate(d, WA_ACTIVE); }, d, WA_ACTIVE, 1},
      {"the program", [&] { SetActiveWindow(main); }, main, WA_ACTIVE, 1},
      {"news of an activation, then the click that made it",
       [&] {
         UserActivate(d, WA_ACTIVE);
         UserActivate(d, WA_CLICKACTIVE);
       },
       d, WA_CLICKACTIVE, 1},
      {"the click first", [&] {
         UserActivate(main, WA_CLICKACTIVE);
         UserActivate(main, WA_ACTIVE);
       },
       main, WA_CLICKACTIVE, 1},
      {"a click on the active window", [&] { UserActivate(main); }, main, WA_CLICKACTIVE, 0},
      {"to and fro: the last wins", [&] {
         UserActivate(d);
         UserActivate(main);
         UserActivate(d, WA_ACTIVE);
       },
       d, WA_ACTIVE, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    events().clear();
    step.act();
    pump();
    EXPECT_EQ(GetActiveWindow(), step.active);
    std::size_t made = 0;
    // Counted per step, since events() was cleared; WA_INACTIVE sent to the window losing
    // activation is left out.
    for (const auto& e : eventsOf(WM_ACTIVATE)) made += LOWORD(e.wParam) != WA_INACTIVE ? 1 : 0;
    EXPECT_EQ(made, step.activations);
    if (step.activations > 0) {
      EXPECT_EQ(how(step.active), step.heard);
    }
  }
}

TEST_F(WindowTest, SystemCommandsChangeTheSizeState) {
  FakeBackend fake;  // an 800 x 600 screen
  SetBackend(&fake);
  main = makeMain();
  pump();
  events().clear();
  const auto sizes = [this] {
    std::vector<WPARAM> out;
    for (const auto& e : eventsOf(main, WM_SIZE)) out.push_back(e.wParam);
    return out;
  };

  SendMessage(main, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(FindWindow(main)->maximized);
  // Maximized to the fake's 800-wide screen, the client loses the same 24 across as at 964: 800 -
  // 24 = 776.
  EXPECT_EQ(FindWindow(main)->client.cx, 800 - 24);
  SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(main));
  SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(FindWindow(main)->maximized) << "an icon comes back as big as it was";
  SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(FindWindow(main)->maximized);
  // The second restore returns to the normal size, whose client is 964 - 24 = 940.
  EXPECT_EQ(FindWindow(main)->client.cx, 940);
  // Each WM_SIZE carries the new state: four changes, in order.
  EXPECT_EQ(sizes(), (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED}));

  // SC_CLOSE turns into WM_CLOSE to TestWndProc, which passes it to DefWindowProc since no hook is
  // set.
  SendMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(eventsOf(main, WM_CLOSE).size(), 1u);
  EXPECT_FALSE(IsWindow(main)) << "DefWindowProc destroys on WM_CLOSE";
  // Destroying the main window leaves MainWindow with the null handle.
  EXPECT_EQ(MainWindow(), 0u);
}

TEST_F(WindowTest, ADialogGrowsByAMenuBarAndKeepsItsClientArea) {
  main = makeMain();
  RegisterMenuTemplate(MenuTemplate{"SubHelp", {{"Transaction &Help", 410, MF_RIGHTJUSTIFY, {}}}});
  const HWND d = dialog();
  const SIZE client = FindWindow(d)->client;
  RECT r;
  ASSERT_TRUE(GetWindowRect(d, &r));
  // The dialog is made one menu bar taller, so its client area grows by SM_CYMENU, which the next
  // line expects to be 20.
  MoveWindow(d, r.left, r.top, r.right - r.left, r.bottom - r.top + GetSystemMetrics(SM_CYMENU), true);
  EXPECT_EQ(FindWindow(d)->client.cy, client.cy + 20);
  SetMenu(d, LoadMenu(0, "SubHelp"));
  // Attaching a menu takes the bar's height out of the client area, back to its size before the
  // move.
  EXPECT_EQ(FindWindow(d)->client.cy, client.cy);
  EXPECT_EQ(FindWindow(d)->client.cx, client.cx);
  ASSERT_TRUE(GetWindowRect(d, &r));
  // The window is the original client height plus 68: the 20 added by MoveWindow on top of the 48
  // by which the window outgrew its client at first.
  EXPECT_EQ(r.bottom - r.top, client.cy + 68);
}

}  // namespace
