// Menus: built from templates with popups of their own, items found by
// command anywhere below, check and grey marks, what a user can choose, the
// system menu, and menus going with their window.
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/ui.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace ui;
using uitest::FakeBackend;

// Builds the one template every test loads: a bar with three items. The first is a popup holding
// command 384, a separator, a nested Archive popup with 450 and 451, and Exit 299. The second is a
// greyed popup holding 600. The third is a right-justified item with command 400. The tests depend
// on these ids and on the item positions.
MenuTemplate mainMenu() {
  MenuItemTemplate archive{
      "Archive", 0, MF_POPUP, {{"Archive to Floppy", 450, MF_STRING, {}}, {"Restore from Floppy", 451, MF_STRING, {}}}};
  MenuItemTemplate maintenance{
      "&Maintenance",
      0,
      MF_POPUP,
      {{"Categories Optional", 384, MF_STRING, {}}, {"", 0, MF_SEPARATOR, {}}, archive, {"E&xit", 299, MF_STRING, {}}}};
  MenuItemTemplate greyed{"&Greyed", 0, MF_POPUP | MF_GRAYED, {{"Hidden", 600, MF_STRING, {}}}};
  // The template is registered as "MainMenu", but SetUp loads it as "mainmenu" and the tests need
  // that load to succeed, so menu names match regardless of case.
  return MenuTemplate{"MainMenu", {maintenance, greyed, {"F1=Help", 400, MF_RIGHTJUSTIFY, {}}}};
}

class MenuTest : public uitest::UiTest {
 protected:
  // The window is made with the loaded bar attached, and pump() runs after that, so the queue a
  // test inspects starts with what the test itself does.
  void SetUp() override {
    UiTest::SetUp();
    RegisterMenuTemplate(mainMenu());
    menu = LoadMenu(0, "mainmenu");
    main = makeMain(menu);
    pump();
  }

  // Drains the whole queue and keeps only the wParam of WM_COMMAND and WM_SYSCOMMAND messages, in
  // queue order. Every other drained message is dropped, so a second call sees only what was
  // queued after the first.
  std::vector<WPARAM> queuedCommands() {
    std::vector<WPARAM> out;
    for (const MSG& m : drain()) {
      if (m.message == WM_COMMAND || m.message == WM_SYSCOMMAND) out.push_back(m.wParam);
    }
    return out;
  }

  HMENU menu = 0;
  HWND main = 0;
};

// Each popup in the template becomes a menu with its own handle, reached through the popup field
// of its parent item. This holds for the popup nested two levels down as well. A template name
// that was never registered loads as handle 0.
TEST_F(MenuTest, TemplatesBecomeMenusWithPopupsOfTheirOwn) {
  const Menu* bar = FindMenu(menu);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->items.size(), 3u);
  EXPECT_EQ(bar->items[0].text, "&Maintenance");
  EXPECT_NE(bar->items[0].flags & MF_POPUP, 0u);
  const Menu* maintenance = FindMenu(bar->items[0].popup);
  ASSERT_NE(maintenance, nullptr);
  ASSERT_EQ(maintenance->items.size(), 4u);
  EXPECT_NE(maintenance->items[1].flags & MF_SEPARATOR, 0u);
  EXPECT_NE(FindMenu(maintenance->items[2].popup), nullptr);
  EXPECT_NE(bar->items[2].flags & MF_RIGHTJUSTIFY, 0u);
  EXPECT_EQ(GetMenu(main), menu);
  EXPECT_EQ(LoadMenu(0, "NoMenu"), 0u);
}

// Both calls return the state the item had before the call, so on a fresh menu the first check
// returns MF_UNCHECKED and the uncheck that follows returns MF_CHECKED. An id that matches no item
// returns -1. Id 0 is carried only by separators and popups, so it matches nothing either.
TEST_F(MenuTest, MarksAreFoundByCommandAnywhereBelow) {
  struct Case {
    const char* label;
    int id;
  };
  const Case cases[] = {{"in a popup", 384}, {"in a popup's popup", 451}, {"on the bar", 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CheckMenuItem(menu, c.id, MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, c.id, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, c.id, MF_GRAYED), static_cast<int>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, c.id, MF_ENABLED), static_cast<int>(MF_GRAYED));
  }
  EXPECT_EQ(CheckMenuItem(menu, 12345, MF_CHECKED), -1);
  EXPECT_EQ(EnableMenuItem(menu, 0, MF_GRAYED), -1) << "separators and popups have no command";
  // A popup searched on its own finds only what is below it.
  EXPECT_EQ(CheckMenuItem(FindMenu(menu)->items[0].popup, 400, MF_CHECKED), -1);
}

// Command 299 is greyed explicitly here. Command 600 is never greyed itself, but it sits under a
// popup the template greys, so any greyed popup above an item is enough to refuse that item. Only
// 384 and 451 reach the queue, in the order they were chosen.
TEST_F(MenuTest, TheUserChoosesOnlyWhatIsThereAndNotGreyed) {
  EnableMenuItem(menu, 299, MF_GRAYED);
  UserCommand(main, 384);
  UserCommand(main, 451);
  UserCommand(main, 299);    // greyed
  UserCommand(main, 600);    // under a greyed popup
  UserCommand(main, 12345);  // not there
  EXPECT_EQ(queuedCommands(), (std::vector<WPARAM>{384, 451}));

  EnableWindow(main, false);
  UserCommand(main, 384);
  EXPECT_TRUE(queuedCommands().empty()) << "a disabled window takes no input";
}

// Asking again with false returns the same handle, so the system menu is made once per window. The
// item that is greyed (102) and the id with no item (103) are dropped, yet SC_CLOSE gets through
// without an item of its own.
TEST_F(MenuTest, TheSystemMenuStartsEmptyAndTakesAppendedItems) {
  const HMENU system = GetSystemMenu(main, false);
  ASSERT_NE(system, 0u);
  EXPECT_EQ(GetSystemMenu(main, false), system);
  EXPECT_TRUE(FindMenu(system)->items.empty());
  EXPECT_TRUE(AppendMenu(system, MF_SEPARATOR, 0, ""));
  EXPECT_TRUE(AppendMenu(system, MF_STRING, 100, "A&bout..."));
  EXPECT_TRUE(AppendMenu(system, MF_STRING | MF_GRAYED, 102, "&New Features..."));
  EXPECT_EQ(FindMenu(system)->items.size(), 3u);

  UserSysCommand(main, 100);
  UserSysCommand(main, 102);  // greyed
  UserSysCommand(main, 103);  // not there
  UserSysCommand(main, SC_CLOSE);
  EXPECT_EQ(queuedCommands(), (std::vector<WPARAM>{100, SC_CLOSE}));
}

// With a backend set, removing the bar grows the client height from 640 to 660, and putting it
// back returns it to 640. A handle that names no menu is refused and changes nothing.
TEST_F(MenuTest, MenusChangeTheClientAreaAndGoWithTheirWindow) {
  FakeBackend fake;
  SetBackend(&fake);
  EXPECT_EQ(FindWindow(main)->client.cy, 640);
  EXPECT_TRUE(SetMenu(main, 0));
  EXPECT_EQ(FindWindow(main)->client.cy, 660);
  EXPECT_FALSE(SetMenu(main, 99999)) << "no such menu";
  EXPECT_TRUE(SetMenu(main, menu));
  EXPECT_EQ(FindWindow(main)->client.cy, 640);

  // A destroyed menu is simply not found; the window keeps its size.
  const HMENU popup = FindMenu(menu)->items[0].popup;
  // Cleared so that the comparison below sees only what DestroyMenu reports to the backend, not
  // the SetMenu calls above.
  fake.changed.clear();
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_EQ(fake.changed, std::vector<HWND>{main});
  EXPECT_EQ(FindMenu(menu), nullptr);
  EXPECT_EQ(FindMenu(popup), nullptr) << "its popups go with it";
  EXPECT_EQ(CheckMenuItem(menu, 384, MF_CHECKED), -1);
  EXPECT_EQ(FindWindow(main)->client.cy, 640);
  UserCommand(main, 384);
  EXPECT_TRUE(QueueEmpty());

  // A second load gives a new handle. DestroyWindow then takes both that bar and the window's
  // system menu with it.
  const HMENU again = LoadMenu(0, "MainMenu");
  SetMenu(main, again);
  const HMENU system = GetSystemMenu(main, false);
  DestroyWindow(main);
  EXPECT_EQ(FindMenu(again), nullptr);
  EXPECT_EQ(FindMenu(system), nullptr);
}

// The two menus hang under each other, forming a cycle, while hanging a menu directly under itself
// is refused. Searches through the cycle still end: id 1 is found in the second menu and reports
// its old state, 0, and id 77 gives -1. Destroying the second menu also takes the first, because
// the first hangs under it as a popup.
TEST_F(MenuTest, APopupHungUnderItselfDoesNotHang) {
  const HMENU a = GetSystemMenu(main, false);
  RegisterMenuTemplate(MenuTemplate{"Small", {{"One", 1, MF_STRING, {}}}});
  const HMENU b = LoadMenu(0, "Small");
  EXPECT_TRUE(AppendMenu(a, MF_POPUP, static_cast<int>(b), "b"));
  EXPECT_TRUE(AppendMenu(b, MF_POPUP, static_cast<int>(a), "a"));
  EXPECT_FALSE(AppendMenu(a, MF_POPUP, static_cast<int>(a), "itself"));
  EXPECT_EQ(CheckMenuItem(a, 1, MF_CHECKED), 0);
  EXPECT_EQ(CheckMenuItem(a, 77, MF_CHECKED), -1);
  EXPECT_TRUE(DestroyMenu(b));
  EXPECT_EQ(FindMenu(a), nullptr);
}

}  // namespace
