// The message queue and the loops on it: order of posted and sent
// messages, paints only when nothing is queued, quit, accelerators, and the
// modal dialog loop with its blocking of other windows' input.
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
using uitest::windowHook;

class QueueTest : public uitest::UiTest {};

// Keeps the messages recorded for one window, in the order they were recorded.
std::vector<UINT> messagesTo(HWND hwnd) {
  std::vector<UINT> out;
  for (const auto& e : events()) {
    if (e.hwnd == hwnd) out.push_back(e.message);
  }
  return out;
}

// SendMessage delivers at once and returns the procedure's result, so WM_USER + 3 is recorded
// before the posted messages. Those arrive only when GetMessage takes them and DispatchMessage
// delivers them, in the order they were posted.
TEST_F(QueueTest, PostedMessagesWaitInOrderAndSentOnesArriveAtOnce) {
  const HWND main = makeMain();
  events().clear();
  ASSERT_TRUE(PostMessage(main, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostMessage(main, WM_USER + 2, 0, 0));
  EXPECT_EQ(SendMessage(main, WM_USER + 3, 0, 0), 0);
  EXPECT_EQ(messagesTo(main), std::vector<UINT>{WM_USER + 3});

  MSG msg;
  ASSERT_TRUE(GetMessage(&msg));
  EXPECT_EQ(msg.message, WM_USER + 1);
  DispatchMessage(&msg);
  ASSERT_TRUE(GetMessage(&msg));
  EXPECT_EQ(msg.message, WM_USER + 2);
  DispatchMessage(&msg);
  EXPECT_EQ(messagesTo(main), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

// The dialog became invalid when it was created, before the owner was invalidated, yet the owner
// is painted first, and both paints wait until the posted message is gone.
TEST_F(QueueTest, PaintsComeOnlyWhenNothingIsQueuedMainWindowFirst) {
  const HWND main = makeMain();
  RegisterDialogTemplate(sampleDialog());
  const HWND dialog = CreateDialog(0, "Sample", main, TestDlgProc);  // new, so invalid
  InvalidateRect(main, nullptr, false);
  PostMessage(dialog, WM_USER, 0, 0);

  std::vector<MSG> got;
  MSG msg;
  while (GetMessage(&msg)) {
    got.push_back(msg);
    DispatchMessage(&msg);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_USER);
  EXPECT_EQ(got[1].message, WM_PAINT);
  EXPECT_EQ(got[1].hwnd, main);
  EXPECT_EQ(got[2].message, WM_PAINT);
  EXPECT_EQ(got[2].hwnd, dialog);
  EXPECT_EQ(msg.message, WM_QUIT) << "with no backend nothing can come: the loop ends";
}

// The hook answers WM_PAINT without passing it to DefWindowProc. The single paint from pump(), and
// the later UpdateWindow that paints nothing, show that delivering a paint marks the window valid
// whatever the procedure does with it.
TEST_F(QueueTest, APaintThatDoesNotValidateIsNotRepeated) {
  const HWND main = makeMain();
  windowHook() = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_PAINT ? 0 : DefWindowProc(h, m, w, l);
  };
  events().clear();
  InvalidateRect(main, nullptr, true);
  pump();
  EXPECT_EQ(eventsOf(main, WM_PAINT).size(), 1u);

  // UpdateWindow paints at once, and only an invalid window.
  events().clear();
  UpdateWindow(main);
  EXPECT_TRUE(eventsOf(main, WM_PAINT).empty());
  InvalidateRect(main, nullptr, false);
  UpdateWindow(main);
  EXPECT_EQ(eventsOf(main, WM_PAINT).size(), 1u);
}

// WM_QUIT keeps its place among the posted messages. GetMessage returns false only on the call
// that takes it, with the code in wParam, and the message posted after it still arrives on the
// next call.
TEST_F(QueueTest, QuitTakesItsTurnAndCarriesTheCode) {
  const HWND main = makeMain();
  PostMessage(main, WM_USER + 1, 0, 0);
  PostQuitMessage(5);
  PostMessage(main, WM_USER + 2, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_FALSE(GetMessage(&msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_TRUE(GetMessage(&msg));
  EXPECT_EQ(msg.message, WM_USER + 2);
}

// Without a backend wait there is nothing to find. The single scripted step is what GetMessage's
// one wait runs, and it posts the WM_USER with wParam 7 that the call returns.
TEST_F(QueueTest, GetMessageWaitsForTheBackendPeekNever) {
  FakeBackend fake;
  SetBackend(&fake);
  const HWND main = makeMain();
  // Clears whatever makeMain queued, so the first peek sees an empty queue.
  pump();
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, true));
  EXPECT_EQ(fake.waits, 0);

  fake.script.push_back([main] { PostMessage(main, WM_USER, 7, 0); });
  ASSERT_TRUE(GetMessage(&msg));
  EXPECT_EQ(fake.waits, 1);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, 7u);

  PostMessage(main, WM_USER + 1, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg, false));
  EXPECT_FALSE(QueueEmpty()) << "a peek without remove leaves the message";
  ASSERT_TRUE(PeekMessage(&msg, true));
  EXPECT_TRUE(QueueEmpty());
}

// Destroying the dialog removes the messages queued for it and for its controls, and leaves the
// owner's posted message in place. A destroyed handle also refuses new posts, and dispatching a
// stale message to it returns 0.
TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  const HWND main = makeMain();
  RegisterDialogTemplate(sampleDialog());
  const HWND dialog = CreateDialog(0, "Sample", main, TestDlgProc);
  pump();
  UserType(GetDlgItem(dialog, 101), "x");  // queued for the dialog
  UserFocus(GetDlgItem(dialog, 102));      // queued for a control
  PostMessage(main, WM_USER, 0, 0);
  DestroyWindow(dialog);

  const std::vector<MSG> left = drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].hwnd, main);
  EXPECT_FALSE(PostMessage(dialog, WM_USER, 0, 0));
  const MSG stale{dialog, WM_USER, 0, 0};
  EXPECT_EQ(DispatchMessage(&stale), 0);
}

// The table is registered as "Keys" and loaded as "KEYS". The window handle in the message is not
// checked (12345 in the first case), and only WM_KEYDOWN with a key in the table is translated.
// The commands go to the window passed in, in table-hit order: 400, then 420.
TEST_F(QueueTest, AcceleratorsTurnTheirKeysIntoCommands) {
  const HWND main = makeMain();
  RegisterAccelerators("Keys", {{VK_F1, 400}, {VK_NEXT, 420}});
  const HACCEL table = LoadAccelerators(0, "KEYS");
  ASSERT_NE(table, 0u);
  events().clear();

  struct Case {
    const char* label;
    MSG msg;
    bool translated;
  };
  const Case cases[] = {
      {"F1 from any window", {12345, WM_KEYDOWN, VK_F1, 0}, true},
      {"Page Down", {main, WM_KEYDOWN, VK_NEXT, 0}, true},
      {"a key not in the table", {main, WM_KEYDOWN, VK_HOME, 0}, false},
      {"not a key press", {main, WM_CHAR, VK_F1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TranslateAccelerator(main, table, &c.msg), c.translated);
  }
  const auto commands = eventsOf(main, WM_COMMAND);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].wParam, 400u);
  EXPECT_EQ(commands[1].wParam, 420u);

  // Once the table is freed, its handle translates nothing.
  EXPECT_TRUE(FreeResource(table));
  EXPECT_FALSE(TranslateAccelerator(main, table, &cases[0].msg));
}

// ---------------------------------------------------------------------------
// Modal dialogs.

class ModalTest : public QueueTest {
 protected:
  // The backend is set before the windows are made, so every DialogBox wait runs the test's
  // scripted steps through the fake backend.
  void SetUp() override {
    QueueTest::SetUp();
    SetBackend(&fake);
    RegisterDialogTemplate(sampleDialog("Outer"));
    RegisterDialogTemplate(sampleDialog("Inner"));
    main = makeMain();
    pump();
    // OK ends a dialog with 42 (the inner one with 5); the check box opens the inner dialog.
    dialogHook() = [this](HWND d, UINT m, WPARAM w, LPARAM) {
      if (m != WM_COMMAND) return false;
      // Both dialogs use TestDlgProc, so the template name is what tells the inner dialog from the
      // outer one.
      const bool inner = FindWindow(d)->templateName == "Inner";
      if (LOWORD(w) == IDOK) return EndDialog(d, inner ? 5 : 42);
      // The inner DialogBox runs inside the outer dialog's hook, so the outer loop does not resume
      // until the inner dialog ends.
      if (LOWORD(w) == 104) innerResult = DialogBox(0, "Inner", d, TestDlgProc);
      return true;
    };
  }

  // Looks the control up in whichever window is active at call time, which changes as dialogs open
  // and close.
  HWND buttonOfActive(int id) { return GetDlgItem(GetActiveWindow(), id); }

  FakeBackend fake;
  HWND main = 0;
  int innerResult = 0;
};

// The modeless dialog exists before the modal one starts. The scripted step runs inside the modal
// loop's wait, and input sent there to the owner or to the modeless dialog is dropped: the queue
// stays empty, and field 101 is still empty afterwards.
TEST_F(ModalTest, RunsUntilEndDialogAndBlocksOtherWindows) {
  const HWND modeless = CreateDialog(0, "Inner", main, TestDlgProc);
  pump();
  HWND dialog = 0;
  fake.script.push_back([&] {
    dialog = GetActiveWindow();
    EXPECT_EQ(FindWindow(dialog)->templateName, "Outer");
    EXPECT_TRUE(FindWindow(dialog)->modal);
    EXPECT_FALSE(IsWindowEnabled(main));
    // The owner takes no input while the dialog runs.
    UserClose(main);
    UserActivate(main);
    UserResize(main, 100, 100);
    UserScroll(main, SB_LINEDOWN, 0);
    // Nor does a modeless dialog, though it is enabled.
    EXPECT_TRUE(IsWindowEnabled(modeless));
    UserClick(GetDlgItem(modeless, IDOK));
    UserType(GetDlgItem(modeless, 101), "x");
    UserActivate(modeless);
    EXPECT_TRUE(QueueEmpty());
    UserKey(VK_RETURN);  // to the dialog's focus: presses OK
  });
  // Cleared so that the WM_ACTIVATE messages checked below come only from this dialog's run and
  // its end.
  events().clear();
  EXPECT_EQ(DialogBox(0, "Outer", main, TestDlgProc), 42);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main) << "the owner is activated again";
  const auto activations = eventsOf(main, WM_ACTIVATE);
  ASSERT_FALSE(activations.empty());
  EXPECT_EQ(LOWORD(activations.back().wParam), WA_ACTIVE);
  EXPECT_EQ(WindowText(GetDlgItem(modeless, 101)), "");
}

// One step runs per wait: the first opens the inner dialog, the second tries the blocked outer OK
// and then ends the inner dialog, and the third ends the outer one. The empty script afterwards
// confirms all three ran.
TEST_F(ModalTest, NestedDialogsEndInnermostFirst) {
  HWND outer = 0;
  fake.script.push_back([&] {
    outer = GetActiveWindow();
    UserClick(buttonOfActive(104));
  });
  fake.script.push_back([&] {
    const HWND inner = GetActiveWindow();
    EXPECT_EQ(FindWindow(inner)->owner, outer);
    EXPECT_FALSE(IsWindowEnabled(outer));
    UserClick(GetDlgItem(outer, IDOK));  // blocked: the inner dialog runs
    EXPECT_TRUE(QueueEmpty());
    UserClick(buttonOfActive(IDOK));
  });
  fake.script.push_back([&] {
    EXPECT_EQ(GetActiveWindow(), outer);
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(main));
    UserClick(buttonOfActive(IDOK));
  });
  EXPECT_EQ(DialogBox(0, "Outer", main, TestDlgProc), 42);
  EXPECT_EQ(innerResult, 5);
  EXPECT_TRUE(fake.script.empty());
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{main});
}

// A quit inside the modal loop ends the dialog with -1, destroys it and re-enables the owner. The
// quit, with its code 9, is still there for the outer GetMessage.
TEST_F(ModalTest, QuitInsideEndsTheDialogAndReachesTheOuterLoop) {
  fake.script.push_back([] { PostQuitMessage(9); });
  EXPECT_EQ(DialogBox(0, "Outer", main, TestDlgProc), -1);
  EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{main});
  EXPECT_TRUE(IsWindowEnabled(main));
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg));
  EXPECT_EQ(msg.wParam, 9u);
}

// The replaced hook ends the dialog while it handles WM_INITDIALOG, so DialogBox returns 3 without
// waiting even once.
TEST_F(ModalTest, EndDialogDuringInitReturnsWithoutWaiting) {
  dialogHook() = [](HWND d, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG && EndDialog(d, 3); };
  EXPECT_EQ(DialogBox(0, "Outer", main, TestDlgProc), 3);
  EXPECT_EQ(fake.waits, 0);
  EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{main});
}

// An unknown template returns -1 before the owner is disabled or any wait happens.
TEST_F(ModalTest, MissingTemplateLeavesTheOwnerAlone) {
  EXPECT_EQ(DialogBox(0, "NoSuchDialog", main, TestDlgProc), -1);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(fake.waits, 0);
}

}  // namespace
