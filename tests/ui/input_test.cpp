// What the user does, through the User* entry points: each only changes
// what the user changed and queues the notification, ignores what the user
// cannot reach, and never ticks a box or runs a procedure itself.
#include <string>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/ui.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace ui;
using uitest::dialogHook;
using uitest::eventsOf;
using uitest::sampleDialog;
using uitest::TestDlgProc;

// Fixture with the sample dialog open over the main window. Its helpers read the main surface and
// turn queued WM_COMMAND messages into (id, code) pairs.
class InputTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDialogTemplate(sampleDialog());
    main = makeMain();
    dialog = CreateDialog(0, "Sample", main, TestDlgProc);
    pump();
  }

  HWND item(int id) const { return GetDlgItem(dialog, id); }

  std::vector<std::string> drawnTexts() const {
    std::vector<std::string> out;
    for (const DrawOp& op : FindWindow(main)->surface) {
      if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
    }
    return out;
  }

  // The queued WM_COMMAND as (id, code), checking it names the control.
  struct Note {
    UINT id;
    UINT code;
    bool operator==(const Note&) const = default;
  };
  // Drains the queue, checking that each message is a WM_COMMAND to the dialog whose lParam is the
  // control named by the id in the low word.
  std::vector<Note> notes() {
    std::vector<Note> out;
    for (const MSG& m : drain()) {
      EXPECT_EQ(m.message, WM_COMMAND);
      EXPECT_EQ(m.hwnd, dialog);
      EXPECT_EQ(static_cast<HWND>(m.lParam), item(static_cast<int>(LOWORD(m.wParam))));
      out.push_back(Note{LOWORD(m.wParam), HIWORD(m.wParam)});
    }
    return out;
  }

  HWND main = 0;
  HWND dialog = 0;
};

TEST_F(InputTest, TypingReplacesTheTextWithinTheLimit) {
  // Limits are counted in bytes. In the last case "abc" plus a two-byte character would need 5, so
  // with a limit of 4 only "abc" is kept.
  LimitText(dialog, 101, 4);
  LimitText(dialog, 102, 1);
  struct Case {
    const char* label;
    int id;
    const char* typed;
    const char* kept;
    UINT code;
  };
  const Case cases[] = {
      {"edit within its limit", 101, "abc", "abc", EN_CHANGE},
      {"edit past its limit", 101, "abcdef", "abcd", EN_CHANGE},
      {"emptied", 101, "", "", EN_CHANGE},
      {"combo edit field", 102, "XY", "X", CBN_EDITCHANGE},
      {"no half characters", 101, "abc\xC3\xA9", "abc", EN_CHANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UserType(item(c.id), c.typed);
    EXPECT_EQ(WindowText(item(c.id)), c.kept) << "set at once";
    EXPECT_EQ(notes(), std::vector<Note>{(Note{static_cast<UINT>(c.id), c.code})});
  }
  LimitText(dialog, 101, 0);
  // A limit of 0 removes the limit, so all 300 characters are kept.
  UserType(item(101), std::string(300, 'x'));
  EXPECT_EQ(WindowText(item(101)).size(), 300u) << "0: no limit";
  drain();

  // Neither item 104 nor the label -1 can be typed into, so neither queues a note.
  UserType(item(104), "not typable");
  UserType(item(-1), "a label");
  EXPECT_TRUE(notes().empty());
}

TEST_F(InputTest, AClickNeverTicksTheBoxItself) {
  // Each click on a button queues BN_CLICKED only. The edit gets no note, and both boxes stay
  // unchecked until something checks them.
  UserClick(item(104));
  UserClick(item(105));
  UserClick(item(1));
  UserClick(item(101));  // an edit is not clicked
  EXPECT_EQ(notes(), (std::vector<Note>{{104, BN_CLICKED}, {105, BN_CLICKED}, {1, BN_CLICKED}}));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), 0);
}

TEST_F(InputTest, ChoosingSelectsAndFillsTheComboEditField) {
  for (const char* s : {"A - Auto", "F - Food"}) ListAdd(dialog, 102, s);
  ListAdd(dialog, 103, "first");
  // Choosing in the combo box fills its edit field with the entry. The list box has no edit field.
  // Indices 2 and -1 are out of range, so they change nothing and queue nothing.
  UserChoose(item(102), 1);
  EXPECT_EQ(ListGetSel(dialog, 102), 1);
  EXPECT_EQ(WindowText(item(102)), "F - Food");
  UserChoose(item(103), 0);
  EXPECT_EQ(ListGetSel(dialog, 103), 0);
  EXPECT_EQ(WindowText(item(103)), "") << "a list box has no edit field";
  UserChoose(item(102), 2);  // no such entry
  UserChoose(item(102), -1);
  EXPECT_EQ(notes(), (std::vector<Note>{{102, CBN_SELCHANGE}, {103, LBN_SELCHANGE}}));
}

TEST_F(InputTest, DroppingDownAsksTheProcedureFirst) {
  bool filledBeforeShown = false;
  // The hook records whether the box was still closed when CBN_DROPDOWN arrived, then refills the
  // list.
  dialogHook() = [&](HWND d, UINT m, WPARAM w, LPARAM) {
    if (m != WM_COMMAND || HIWORD(w) != CBN_DROPDOWN) return false;
    filledBeforeShown = !FindControl(d, 102)->droppedDown;
    ListReset(d, 102);
    ListAdd(d, 102, "filled");
    return true;
  };
  // UserDropDown only queues the notice; the box opens after the pump dispatches it.
  UserDropDown(item(102));
  EXPECT_FALSE(FindControl(item(102))->droppedDown) << "nothing before dispatch";
  pump();
  EXPECT_TRUE(filledBeforeShown);
  EXPECT_TRUE(FindControl(item(102))->droppedDown);
  EXPECT_EQ(ListCount(dialog, 102), 1);
  UserCloseUp(item(102));
  EXPECT_FALSE(FindControl(item(102))->droppedDown);

  UserDropDown(item(103));  // a list box does not drop down
  EXPECT_TRUE(QueueEmpty());
}

TEST_F(InputTest, WhatTheUserCannotReachIsIgnored) {
  // Disabled, hidden and template-disabled controls ignore every user action, and so does a
  // disabled dialog for its children, its close and its activation.
  EnableWindow(item(101), false);
  EnableWindow(item(102), false);
  ShowWindow(item(104), SW_HIDE);
  UserType(item(101), "x");
  UserDropDown(item(102));
  UserChoose(item(102), 0);
  UserClick(item(107));  // disabled by its template
  UserClick(item(104));  // hidden
  UserFocus(item(101));
  EXPECT_TRUE(QueueEmpty());
  EXPECT_EQ(WindowText(item(101)), "");

  EnableWindow(dialog, false);
  UserClick(item(1));
  UserClose(dialog);
  UserActivate(dialog);
  EXPECT_TRUE(QueueEmpty());
}

TEST_F(InputTest, KeysGoToTheFocusOrElseTheActiveWindow) {
  SetFocus(item(103));
  // The first key goes to the focused list box. Once that control is disabled, keys go to its
  // dialog; once main is made active, they go to main.
  UserKey(VK_DOWN);
  EnableWindow(item(103), false);
  UserKey(VK_UP);  // a disabled control's keys go to its dialog
  SetActiveWindow(main);
  UserKey(VK_HOME);
  const std::vector<MSG> got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].hwnd, item(103));
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, VK_DOWN);
  EXPECT_EQ(got[1].hwnd, dialog);
  EXPECT_EQ(got[2].hwnd, main);
}

TEST_F(InputTest, FocusCloseAndScrollAreQueued) {
  // UserFocus only queues the change, so the focus moves during the pump.
  UserFocus(item(103));
  EXPECT_NE(GetFocus(), item(103));
  pump();
  EXPECT_EQ(GetFocus(), item(103));

  UserClose(dialog);
  // The scroll position is put both in the high word of wParam and in lParam.
  UserScroll(main, SB_THUMBPOSITION, 17);
  const std::vector<MSG> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_CLOSE);
  EXPECT_EQ(got[0].hwnd, dialog);
  EXPECT_EQ(got[1].message, WM_VSCROLL);
  EXPECT_EQ(LOWORD(got[1].wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(got[1].wParam), 17u);
  EXPECT_EQ(got[1].lParam, 17);
}

TEST_F(InputTest, ResizingSizesQueuesAndRepaintsAll) {
  const HDC dc = GetDC(main);
  TextOut(dc, 10, 10, "stays");
  TextOut(dc, 10, 500, "below the new edge");
  ReleaseDC(main, dc);
  // The new client area is 600 x 400 and the outer width is 624. Text at y 500 is below the new
  // edge and is removed at once.
  UserResize(main, 600, 400);
  EXPECT_EQ(FindWindow(main)->client.cx, 600);
  EXPECT_EQ(FindWindow(main)->client.cy, 400);
  EXPECT_EQ(FindWindow(main)->rect.right - FindWindow(main)->rect.left, 624);
  EXPECT_EQ(drawnTexts(), std::vector<std::string>{"stays"}) << "what is off the client area is gone";

  uitest::events().clear();
  // The pump delivers one WM_SIZE with the new size and one WM_PAINT, and that paint erases the
  // whole client area.
  pump();
  const auto sizes = eventsOf(main, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(600, 400));
  EXPECT_EQ(eventsOf(main, WM_PAINT).size(), 1u);
  EXPECT_TRUE(drawnTexts().empty()) << "the whole client area was erased";
}

}  // namespace
