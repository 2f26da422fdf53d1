// Dialogs made from templates: controls in pixels, the default button, the
// first focus, lists (sorted and not), texts, ticks, the keyboard handling
// of IsDialogMessage, default dialog handling and WM_CTLCOLOR.
#include <algorithm>
#include <iterator>
#include <string>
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

// Registers the sample template before each test, so every test can create "Sample" by name.
class DialogTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDialogTemplate(sampleDialog());
  }

  // Makes an owner window, creates the dialog, lets pending messages run, then clears the event
  // log. A test therefore sees only what happens after the dialog is up.
  HWND open(const char* name = "Sample") {
    main = makeMain();
    const HWND dialog = CreateDialog(0, name, main, TestDlgProc);
    pump();
    events().clear();
    return dialog;
  }

  // The WM_COMMANDs the dialog got, as (id, code, control).
  struct Command {
    UINT id;
    UINT code;
    HWND control;
  };
  // Splits each WM_COMMAND the dialog received. The control id is in the low word of wParam, the
  // notification code in the high word, and the control's handle in lParam.
  static std::vector<Command> commands(HWND dialog) {
    std::vector<Command> out;
    for (const auto& e : eventsOf(dialog, WM_COMMAND)) {
      out.push_back(Command{LOWORD(e.wParam), HIWORD(e.wParam), static_cast<HWND>(e.lParam)});
    }
    return out;
  }

  HWND main = 0;
};

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfTheDefaultFont) {
  FakeBackend fake;
  // A dialog unit is a quarter of the character width across and an eighth of its height down: 6 /
  // 4 = 1.5 and 12 / 8 = 1.5.
  fake.charWidth = 6;  // a dialog unit: 1.5 pixels across, 1.5 down
  fake.charHeight = 12;
  SetBackend(&fake);
  const HWND dialog = open("SAMPLE");  // names compare without regard to case
  ASSERT_NE(dialog, 0u);

  const Window* w = FindWindow(dialog);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, Window::Kind::Dialog);
  EXPECT_EQ(w->caption, "Sample Dialog");
  EXPECT_EQ(w->templateName, "Sample");
  EXPECT_EQ(w->owner, main);
  // At 1.5 pixels a unit, the 300 by 150 client area is 200 by 100 units.
  EXPECT_EQ(w->client.cx, 300);
  EXPECT_EQ(w->client.cy, 150);
  EXPECT_EQ(w->rect.left, 30 + 15) << "at the owner's corner plus the template's offset";
  EXPECT_EQ(w->rect.top, 30 + 30);
  // Eleven controls: two labels (999 and -1), the seven numbered 101 to 107, and the OK and Cancel
  // buttons.
  ASSERT_EQ(w->controls.size(), 11u);

  const Control* edit = FindControl(dialog, 101);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->hwnd, w->controls[2]) << "controls keep template order";
  // The edit's 66,6 to 210,24 in pixels is 44,4 to 140,16 in units, each scaled by 1.5.
  EXPECT_EQ(edit->rect.left, 66);
  EXPECT_EQ(edit->rect.top, 6);
  EXPECT_EQ(edit->rect.right, 210);
  EXPECT_EQ(edit->rect.bottom, 24);
  EXPECT_EQ(GetDlgCtrlID(edit->hwnd), 101);
  EXPECT_FALSE(FindControl(dialog, 107)->enabled) << "WS_DISABLED";
  EXPECT_TRUE(FindControl(dialog, 1)->enabled);
}

// The default id comes from whichever control has BS_DEFPUSHBUTTON. In the sample that is the
// second-to-last control, OK (id 1), and the last is Cancel (id 2). With neither marked the id is
// 0, and an unknown template name gives no window.
TEST_F(DialogTest, TheDefaultButtonIsTheTemplatesIfItHasOne) {
  DialogTemplate other = sampleDialog("Other");
  other.controls.back().style = BS_DEFPUSHBUTTON;  // Cancel is the default now
  other.controls[other.controls.size() - 2].style = 0;
  RegisterDialogTemplate(other);
  DialogTemplate none = sampleDialog("None");
  none.controls[none.controls.size() - 2].style = 0;
  RegisterDialogTemplate(none);
  main = makeMain();
  EXPECT_EQ(FindWindow(CreateDialog(0, "Sample", main, TestDlgProc))->defaultId, 1);
  EXPECT_EQ(FindWindow(CreateDialog(0, "Other", main, TestDlgProc))->defaultId, 2);
  EXPECT_EQ(FindWindow(CreateDialog(0, "None", main, TestDlgProc))->defaultId, 0) << "not OK: the template has none";
  EXPECT_EQ(CreateDialog(0, "Missing", main, TestDlgProc), 0u);
}

TEST_F(DialogTest, InitDialogDecidesTheFirstFocus) {
  // True: the first control that can take the focus (the labels cannot).
  dialogHook() = [](HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; };
  HWND dialog = open();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));

  // False after setting it: the procedure's choice stands.
  dialogHook() = [](HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) SetFocus(GetDlgItem(d, 104));
    return false;
  };
  events().clear();
  dialog = CreateDialog(0, "Sample", main, TestDlgProc);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 104));
  // Creation sends exactly one WM_INITDIALOG. No init value is passed, so lParam is 0.
  const auto inits = eventsOf(dialog, WM_INITDIALOG);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].lParam, 0);
  EXPECT_EQ(inits[0].wParam, GetDlgItem(dialog, 101)) << "wParam: the control that would get the focus";

  // False with no choice: the dialog keeps the focus itself, not another window.
  dialogHook() = nullptr;
  dialog = CreateDialog(0, "Sample", main, TestDlgProc);
  EXPECT_EQ(GetFocus(), dialog);
  // Tab from the dialog itself moves the focus to the first control that can take it.
  const MSG tab{dialog, WM_KEYDOWN, VK_TAB, 0};
  EXPECT_TRUE(IsDialogMessage(dialog, &tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));
}

TEST_F(DialogTest, ListsKeepOrderAndFindByPrefix) {
  const HWND dialog = open();
  // Sorted combo box: byte order, so capitals first.
  EXPECT_EQ(ListAdd(dialog, 102, "b"), 0);
  EXPECT_EQ(ListAdd(dialog, 102, "B"), 0);
  EXPECT_EQ(ListAdd(dialog, 102, "ab"), 1);
  EXPECT_EQ(ListAdd(dialog, 102, "a"), 1);
  EXPECT_EQ(FindControl(dialog, 102)->items, (std::vector<std::string>{"B", "a", "ab", "b"}));
  // Unsorted list box: as added.
  for (const char* s : {"z", "y", "Apple"}) ListAdd(dialog, 103, s);
  EXPECT_EQ(FindControl(dialog, 103)->items, (std::vector<std::string>{"z", "y", "Apple"}));
  EXPECT_EQ(ListCount(dialog, 103), 3);

  struct Find {
    int id;
    const char* prefix;
    int index;
  };
  // Prefixes match without regard to case, and the first match in list order wins. In B, a, ab, b
  // the prefix "b" finds "B" at 0 and "AB" finds "ab" at 2. An empty prefix matches the first
  // entry, and a control that is not a list gives -1.
  const Find finds[] = {{102, "A", 1},   {102, "AB", 2}, {102, "b", 0}, {102, "c", -1},
                        {103, "app", 2}, {103, "", 0},   {101, "x", -1}};
  for (const Find& f : finds) {
    SCOPED_TRACE(std::string("find ") + f.prefix);
    EXPECT_EQ(ListFind(dialog, f.id, f.prefix), f.index);
  }
  EXPECT_EQ(ListText(dialog, 102, 2), "ab");
  // An index past the end gives an empty string rather than failing.
  EXPECT_EQ(ListText(dialog, 102, 9), "");
  EXPECT_EQ(ListAdd(dialog, 101, "not a list"), -1);
}

TEST_F(DialogTest, ComboSelectionFillsItsEditFieldAndFollowsDeletes) {
  const HWND dialog = open();
  // Sorted, the entries are one, three, two, so index 2 is "two".
  for (const char* s : {"one", "three", "two"}) ListAdd(dialog, 102, s);
  EXPECT_TRUE(ListSetSel(dialog, 102, 2));
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 102)), "two");
  EXPECT_EQ(ListGetSel(dialog, 102), 2);

  // Deleting an entry before the selection shifts it down: deleting index 0 moves "two" from 2 to
  // 1. Deleting the selected entry clears the selection, and deleting past the end fails.
  EXPECT_TRUE(ListDelete(dialog, 102, 0));
  EXPECT_EQ(ListGetSel(dialog, 102), 1) << "the selection moves with its entry";
  EXPECT_TRUE(ListDelete(dialog, 102, 1));
  EXPECT_EQ(ListGetSel(dialog, 102), -1) << "its entry is gone";
  EXPECT_FALSE(ListDelete(dialog, 102, 5));

  // Only "three" is left. After selecting it, asking for index 7 fails, and the failed request
  // clears both the selection and the edit field.
  ListSetSel(dialog, 102, 0);
  EXPECT_FALSE(ListSetSel(dialog, 102, 7));
  EXPECT_EQ(ListGetSel(dialog, 102), -1);
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 102)), "");

  // Reset must clear text typed straight into the edit field as well as the entries.
  SetDlgItemText(dialog, 102, "typed");
  ListAdd(dialog, 102, "x");
  EXPECT_TRUE(ListReset(dialog, 102));
  EXPECT_EQ(ListCount(dialog, 102), 0);
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 102)), "") << "emptying a combo box empties its edit field";
}

TEST_F(DialogTest, TextsCopyAtMostSizeMinusOne) {
  const HWND dialog = open();
  SetDlgItemText(dialog, 101, "Hello");
  struct Case {
    int id;
    int size;
    const char* text;
    int length;
  };
  // At most size - 1 characters are copied and the result is always terminated. Size 6 fits
  // "Hello" exactly, size 4 gives "Hel" and size 1 only the terminator. An unknown id gives an
  // empty string and 0.
  const Case cases[] = {
      {101, 80, "Hello", 5}, {101, 6, "Hello", 5}, {101, 4, "Hel", 3}, {101, 1, "", 0}, {555, 80, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[80];
    // Filled with 'x' so a missing terminator would show as trailing x's in the comparison.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetDlgItemText(dialog, c.id, buffer, c.size), c.length);
    EXPECT_STREQ(buffer, c.text);
  }
  char untouched = 'x';
  // Size 0 writes nothing at all, not even a terminator.
  EXPECT_EQ(GetDlgItemText(dialog, 101, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(DialogTest, TicksAreSetOnlyByTheProgram) {
  const HWND dialog = open();
  EXPECT_TRUE(CheckDlgButton(dialog, 104, 1));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), 1);
  // Ticking one radio button clears the others in the range 105 to 106. 104 lies outside the range
  // and keeps its tick.
  EXPECT_TRUE(CheckRadioButton(dialog, 105, 106, 106));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 106), 1);
  EXPECT_TRUE(CheckRadioButton(dialog, 105, 106, 105));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 106), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), 1) << "outside the range";
  EXPECT_FALSE(CheckDlgButton(dialog, 101, 1)) << "an edit has no tick";
}

TEST_F(DialogTest, EnterEscapeAndTab) {
  const HWND dialog = open();
  SetFocus(GetDlgItem(dialog, 101));
  events().clear();
  // Each key goes to whichever control has the focus, as a real keyboard message would.
  const auto key = [dialog](WPARAM k) {
    const MSG msg{GetFocus(), WM_KEYDOWN, k, 0};
    return IsDialogMessage(dialog, &msg);
  };

  // Enter presses the default button, OK, and Escape sends IDCANCEL; both arrive as WM_COMMAND
  // with the button's handle. F1 is consumed but sends nothing, which is why exactly two commands
  // are seen.
  EXPECT_TRUE(key(VK_RETURN));
  EXPECT_TRUE(key(VK_ESCAPE));
  EXPECT_TRUE(key(VK_F1)) << "other keys are the dialog's too, and do nothing";
  auto got = commands(dialog);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, 1u);
  EXPECT_EQ(got[0].code, BN_CLICKED);
  EXPECT_EQ(got[0].control, GetDlgItem(dialog, 1));
  EXPECT_EQ(got[1].id, static_cast<UINT>(IDCANCEL));
  EXPECT_EQ(got[1].control, GetDlgItem(dialog, IDCANCEL));

  // A disabled default button is not pressed.
  EnableWindow(GetDlgItem(dialog, 1), false);
  events().clear();
  key(VK_RETURN);
  EXPECT_TRUE(commands(dialog).empty());

  // Tab walks the controls that can take the focus, in template order, round.
  EnableWindow(GetDlgItem(dialog, 1), true);
  // Eight presses from 101 cover the seven controls that can take the focus, then wrap back to
  // 101. The labels and the disabled 107 are skipped.
  std::vector<int> order;
  for (int i = 0; i < 8; ++i) {
    key(VK_TAB);
    order.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(order, (std::vector<int>{102, 103, 104, 105, 106, 1, 2, 101}));
}

TEST_F(DialogTest, EnterPressesTheButtonWithTheFocusElseTheDefaultOne) {
  DialogTemplate none = sampleDialog("None");
  none.controls[none.controls.size() - 2].style = 0;  // OK stays, but is not the default
  RegisterDialogTemplate(none);
  struct Case {
    const char* label;
    const char* dialog;
    int focus;
    int pressed;  // 0: none
  };
  // Enter presses the push button that has the focus. From any other control it presses the
  // default button, and with no default button it presses nothing.
  const Case cases[] = {
      {"from a field, the default button", "Sample", 101, 1},
      {"from a check box, the default button", "Sample", 104, 1},
      {"from another push button, that one", "Sample", 2, 2},
      {"no default button: from a field, nothing", "None", 101, 0},
      {"no default button: from a push button, that one", "None", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HWND dialog = open(c.dialog);
    SetFocus(GetDlgItem(dialog, c.focus));
    events().clear();
    const MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(IsDialogMessage(dialog, &enter));
    const auto got = commands(dialog);
    if (c.pressed == 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, static_cast<UINT>(c.pressed));
    EXPECT_EQ(got[0].code, BN_CLICKED);
    EXPECT_EQ(got[0].control, GetDlgItem(dialog, c.pressed));
  }
}

TEST_F(DialogTest, IsDialogMessageTakesOnlyItsOwnMessages) {
  const HWND dialog = open();
  // A message addressed to another window is refused, as is any message when the handle given is
  // not a dialog.
  const MSG toMain{main, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_FALSE(IsDialogMessage(dialog, &toMain));
  EXPECT_FALSE(IsDialogMessage(main, &toMain)) << "not a dialog";
  // A message with no keyboard rule is still taken. It is dispatched to the dialog and true is
  // returned, without producing a command.
  const MSG toDialog{dialog, WM_USER + 5, 1, 2};
  EXPECT_TRUE(IsDialogMessage(dialog, &toDialog));
  EXPECT_EQ(eventsOf(dialog, WM_USER + 5).size(), 1u) << "dispatched by it";
  EXPECT_TRUE(commands(dialog).empty());
}

TEST_F(DialogTest, DefaultHandlingOfCloseAndFocus) {
  const HWND dialog = open();
  // Default handling turns WM_CLOSE into an IDCANCEL command and leaves the dialog open.
  SendMessage(dialog, WM_CLOSE, 0, 0);
  const auto got = commands(dialog);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, static_cast<UINT>(IDCANCEL));
  EXPECT_TRUE(IsWindow(dialog)) << "closing is the procedure's business";

  // The dialog remembers the last control that had the focus and passes the focus back to it.
  SetFocus(GetDlgItem(dialog, 103));
  SetFocus(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 103)) << "the dialog passes its focus to its last control";
}

TEST_F(DialogTest, ControlColoursComeFromWmCtlColor) {
  // The hook colours only label 999 and returns true for it. For anything else it returns false,
  // which leaves the control uncoloured.
  dialogHook() = [](HWND, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_CTLCOLOR || GetDlgCtrlID(static_cast<HWND>(l)) != 999) return false;
    const HDC dc = static_cast<HDC>(w);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(1, 2, 3));
    return true;
  };
  main = makeMain();
  const HWND dialog = CreateDialog(0, "Sample", main, TestDlgProc);
  // WM_CTLCOLOR is asked once per label at creation, two in all. Label -1 is asked too but is not
  // coloured.
  EXPECT_EQ(eventsOf(dialog, WM_CTLCOLOR).size(), 2u) << "each label, once the dialog is made";
  const Control* line = FindControl(dialog, 999);
  EXPECT_TRUE(line->colored);
  EXPECT_EQ(line->textColor, RGB(255, 0, 0));
  EXPECT_EQ(line->backgroundColor, RGB(1, 2, 3));
  EXPECT_FALSE(FindControl(dialog, -1)->colored);

  events().clear();
  // Changing an edit's text does not ask for colours; changing a label's text asks again.
  SetDlgItemText(dialog, 101, "an edit is not asked");
  EXPECT_TRUE(eventsOf(dialog, WM_CTLCOLOR).empty());
  dialogHook() = nullptr;
  // With the hook gone the procedure answers false, so the earlier colours are dropped rather than
  // kept.
  SetDlgItemText(dialog, 999, "Now plain");
  EXPECT_EQ(eventsOf(dialog, WM_CTLCOLOR).size(), 1u);
  EXPECT_FALSE(FindControl(dialog, 999)->colored);
  EXPECT_EQ(FindControl(dialog, 999)->text, "Now plain");
}

}  // namespace

namespace {

TEST_F(DialogTest, AControlsParentIsItsDialogAndADialogsItsOwner) {
  const HWND dialog = open();
  // A dialog created with another dialog as owner has that dialog as its parent.
  const HWND inner = CreateDialog(0, "Sample", dialog, TestDlgProc);
  EXPECT_EQ(GetParent(GetDlgItem(dialog, 101)), dialog);
  EXPECT_EQ(GetParent(dialog), main);
  EXPECT_EQ(GetParent(inner), dialog);
  EXPECT_EQ(GetParent(main), 0u);
  DestroyWindow(inner);
  // A destroyed handle has no parent, so 0 comes back.
  EXPECT_EQ(GetParent(inner), 0u) << "a handle that is gone";
}

TEST_F(DialogTest, EditsKeepTheirAlignmentAndTheSelectionsTheProgramMakes) {
  DialogTemplate right = sampleDialog("Right");
  // Index 2 in the template is the edit 101.
  right.controls[2].style = ES_RIGHT;
  RegisterDialogTemplate(right);
  const HWND dialog = open("Right");
  SetDlgItemText(dialog, 101, "12.50");
  // Setting the text and a limit must not change the style the template gave.
  LimitText(dialog, 101, 8);
  EXPECT_EQ(FindControl(dialog, 101)->style, ES_RIGHT);

  // -1 as the end is stored as given, not turned into a length.
  EXPECT_TRUE(EditSetSel(dialog, 101, 0, -1));
  const Control* edit = FindControl(dialog, 101);
  EXPECT_EQ(edit->selectionFirst, 0);
  EXPECT_EQ(edit->selectionLast, -1);
  EXPECT_EQ(edit->selections, 1u);
  // A combo box's edit field takes a selection too. An end before the start is moved up to the
  // start, so 2,1 becomes 2,2.
  EXPECT_TRUE(EditSetSel(dialog, 102, 2, 1)) << "a combo box's edit field";
  EXPECT_EQ(FindControl(dialog, 102)->selectionFirst, 2);
  EXPECT_EQ(FindControl(dialog, 102)->selectionLast, 2) << "never before its start";
  EXPECT_FALSE(EditSetSel(dialog, 103, 0, -1)) << "a list box has no text to select";
  EXPECT_FALSE(EditSetSel(dialog, 555, 0, -1));
  // Each call counts as a new selection, even one equal to the last.
  EXPECT_TRUE(EditSetSel(dialog, 101, 0, -1));
  EXPECT_EQ(FindControl(dialog, 101)->selections, 2u) << "the same selection again is a new one";
}

}  // namespace
