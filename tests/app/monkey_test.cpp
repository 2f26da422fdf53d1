// Random input, as a careless user might give it: menu commands known and
// unknown, keys, clicks, typing of odd texts, list choices, closing and
// activating windows, and any answer to a message box. The program must
// never crash (the sanitizers watch), must end when asked once its windows
// are closed, and must leave a register that opens with its default account
// and keeps every rule vantory-check knows.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/pdox.h"
#include "app/store/pxengine.h"
#include "tests/support/tempdir.h"
#include "tools/vantory-check/check.h"

namespace {

// Exit is given only while another window is open (it is refused then), so
// that a run does not end before its steps are done.
const int kMenuCommands[] = {203, 205, 210, 215, 395, 217, 220, 220, 220, 225, 384, 385, 227, 200, 229, 450,
                             451, 230, 235, 245, 705, 700, 710, 715, 720, 712, 730, 250, 255, 260, 265, 400, 12345};
const char* const kTexts[] = {"", " ", "A", "W", "Q", "z", "AB", "Deposit", "0123456789012345678901234567890",
                              "%s%n%x", "12.50", "101", "12/31/91", "\x01", "\xc3\xa9t\xc3\xa9", "'; DROP TABLE Category; --", "  spaced  "};
const ui::WPARAM kKeys[] = {ui::VK_F1, ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_TAB, ui::VK_PRIOR, ui::VK_NEXT,
                            ui::VK_HOME, ui::VK_END, ui::VK_UP, ui::VK_DOWN};

class Monkey : public ui::headless::QuietBackend {
 public:
  Monkey(unsigned seed, int steps) : rng_(seed), steps_(steps) {}

  void waitForInput() override {
    if (steps_-- > 0) return act();
    // Done: close every window, then the program.
    if (++closing_ > 200) {
      ADD_FAILURE() << "the program does not end";
      ui::PostQuitMessage(1);
      return;
    }
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (window != ui::MainWindow()) ui::UserClose(window);
    }
    ui::UserClose(ui::MainWindow());
  }

  int messageBox(ui::HWND, const std::string&, const std::string&, unsigned flags) override {
    switch (flags & 0x0F) {
      case ui::MB_OKCANCEL: return pick(2) ? ui::IDOK : ui::IDCANCEL;
      case ui::MB_YESNO: return pick(2) ? ui::IDYES : ui::IDNO;
      case ui::MB_YESNOCANCEL: return pick(2) ? ui::IDYES : (pick(2) ? ui::IDNO : ui::IDCANCEL);
      default: return ui::IDOK;
    }
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  void act() {
    const ui::HWND main = ui::MainWindow();
    const ui::HWND active = ui::GetActiveWindow();
    const ui::Window* window = ui::FindWindow(active);
    const bool othersOpen = ui::TopLevelWindows().size() > 1;
    switch (pick(12)) {
      case 0:
      case 1:
        ui::UserCommand(main, kMenuCommands[pick(std::size(kMenuCommands))]);
        break;
      case 2:
        if (othersOpen && pick(2) == 0) {
          ui::UserCommand(main, 299);
        } else if (othersOpen) {
          ui::UserSysCommand(main, ui::SC_CLOSE);
        } else {
          ui::UserSysCommand(main, static_cast<ui::WPARAM>(pick(2) ? 100 : 102));
        }
        break;
      case 3:
        ui::UserKey(kKeys[pick(std::size(kKeys))]);
        break;
      case 4:
        if (window != nullptr) ui::UserCommand(active, 410);
        break;
      case 6:
        // Now and then a user who means it: an amount, then OK.
        if (window != nullptr) enterAmount(active);
        break;
      case 5:
        if (pick(4) == 0 && active != main) {
          ui::UserClose(active);
        } else {
          ui::UserActivate(pick(2) ? main : active);
        }
        break;
      default:
        if (window != nullptr && !window->controls.empty()) control(window->controls[pick(window->controls.size())]);
        break;
    }
    // Never let a round end without input, or the loop would wait forever.
    if (ui::QueueEmpty()) ui::PostMessage(main, ui::WM_USER + 77, 0, 0);
  }

  int pick(size_t n) { return pick(static_cast<int>(n)); }

  void enterAmount(ui::HWND active) {
    static const char* const kAmounts[] = {"12.50", "100", "7", "0.01", "99999.99"};
    const ui::HWND amount = ui::GetDlgItem(active, 820);
    const ui::HWND ok = ui::GetDlgItem(active, ui::IDOK);
    if (amount == 0 || ok == 0) return;
    ui::UserType(amount, kAmounts[pick(std::size(kAmounts))]);
    ui::UserClick(ok);
  }

  void control(ui::HWND handle) {
    const ui::Control* c = ui::FindControl(handle);
    if (c == nullptr) return;
    switch (pick(4)) {
      case 0:
        ui::UserType(handle, kTexts[pick(std::size(kTexts))]);
        break;
      case 1:
        ui::UserClick(handle);
        break;
      case 2:
        ui::UserDropDown(handle);
        break;
      default:
        if (!c->items.empty()) ui::UserChoose(handle, pick(c->items.size()));
        break;
    }
  }

  std::mt19937 rng_;
  int steps_;
  int closing_ = 0;
};

TEST(Monkey, RandomInputNeverBreaksTheProgramOrTheRegister) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    testing_support::TempDir dir;
    Monkey monkey(seed, 2000);
    ui::ResetModel();
    ui::SetBackend(&monkey);
    RegisterResources();
    const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
    ui::SetBackend(nullptr);
    ui::ResetModel();
    EXPECT_EQ(code, 0) << "seed " << seed;

    // The register still opens, with its default account.
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS) << "seed " << seed;
    TABLEHANDLE table = 0;
    RECORDHANDLE record = 0;
    ASSERT_EQ(PXTblOpen("Account", &table, 0, 1), PXSUCCESS) << "seed " << seed;
    ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
    PXPutAlpha(record, 1, "0");
    EXPECT_EQ(PXSrchKey(table, record, 1, SEARCHFIRST), PXSUCCESS) << "seed " << seed;
    PXExit();

    // Whatever the input did, the register keeps its rules.
    std::ostringstream out, err;
    EXPECT_EQ(vcheck::Run(dir.path(), out, err), vcheck::kAllHold) << "seed " << seed << "\n" << out.str() << err.str();
  }
}

}  // namespace
