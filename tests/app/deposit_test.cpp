// The deposit window where a scenario cannot lead: the last item numbers of
// an account, which only a register tens of thousands of items long reaches.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/pdox.h"
#include "app/store/pxengine.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

struct Box {
  std::string caption;
  std::string text;
};

// Runs the program with one step of input each time it waits; when the
// steps are done it closes every window and the program.
class Steps : public ui::headless::QuietBackend {
 public:
  explicit Steps(std::deque<std::function<void()>> steps) : steps_(std::move(steps)) {}

  void waitForInput() override {
    if (!steps_.empty()) {
      const std::function<void()> step = std::move(steps_.front());
      steps_.pop_front();
      step();
    } else {
      for (ui::HWND window : ui::TopLevelWindows()) {
        if (window != ui::MainWindow()) ui::UserClose(window);
      }
      ui::UserClose(ui::MainWindow());
    }
    if (ui::QueueEmpty()) ui::PostMessage(ui::MainWindow(), ui::WM_USER + 77, 0, 0);
  }

  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    boxes.push_back({caption, text});
    return ui::IDOK;
  }

  std::vector<Box> boxes;

 private:
  std::deque<std::function<void()>> steps_;
};

int run(Steps& steps) {
  ui::ResetModel();
  ui::SetBackend(&steps);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);
  ui::ResetModel();
  return code;
}

std::string text(int id) { return ui::FindControl(hDepositWnd, id)->text; }
void type(int id, const char* value) { ui::UserType(ui::GetDlgItem(hDepositWnd, id), value); }
void click(int id) { ui::UserClick(ui::GetDlgItem(hDepositWnd, id)); }

// The stored account's next number set to next, with the engine stopped
// again afterwards.
void setNextRecord(std::int16_t next) {
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  ASSERT_EQ(PXTblOpen("Account", &table, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
  FIELDHANDLE field = 0;
  PXFldHandle(table, "account_next_record", &field);
  ASSERT_EQ(PXRecGet(table, record), PXSUCCESS);
  PXPutShort(record, field, next);
  ASSERT_EQ(PXRecUpdate(table, record), PXSUCCESS);
  PXExit();
}

TEST(Deposit, TheLastNumberIsRefusedAndNothingOfThePostingStays) {
  testing_support::TempDir dir;
  Steps first({});
  ASSERT_EQ(run(first), 0);
  setNextRecord(32766);

  std::int32_t items = -1;
  Steps steps({
      [] { ui::UserCommand(ui::MainWindow(), IDM_DEPOSITS); },
      [] {
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "32766");
        type(IDC_ITEM_AMOUNT, "10");
      },
      [] { click(IDC_OK); },
      [] {
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "Deposit Accepted");
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "32767");
        type(IDC_ITEM_AMOUNT, "20");
      },
      [] { click(IDC_OK); },
      [] {
        // 32767 itself is given; the counter cannot pass it.
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "Deposit Accepted");
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "32767");
        type(IDC_ITEM_AMOUNT, "40");
      },
      [] { click(IDC_OK); },
      [&items] {
        // Refused: the box said why; the form does not claim success, the
        // amount is cleared for a new try, and number and balance stay.
        EXPECT_EQ(text(IDC_MESSAGE_LINE), "");
        EXPECT_EQ(text(IDC_ITEM_AMOUNT), "");
        EXPECT_EQ(text(IDC_ITEM_NUMBER), "32767");
        EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(hDepositWnd, IDC_ITEM_DATE));
        EXPECT_EQ(NextRecord, 32767);
        EXPECT_DOUBLE_EQ(Balance, 30.0);
        PXTblNRecs(hCheck, &items);
      },
      [] { click(IDC_EXIT); },
  });
  ASSERT_EQ(run(steps), 0);

  ASSERT_EQ(steps.boxes.size(), 1u);
  EXPECT_EQ(steps.boxes[0].caption, "Error");
  EXPECT_NE(steps.boxes[0].text.find("32767"), std::string::npos) << steps.boxes[0].text;
  EXPECT_EQ(items, 2);

  // Exit wrote nothing past the last number either.
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  ASSERT_EQ(PXTblOpen("Account", &table, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(table, &record), PXSUCCESS);
  ASSERT_EQ(PXRecGet(table, record), PXSUCCESS);
  GetAccountData(record);
  EXPECT_EQ(account_next_record, 32767);
  EXPECT_DOUBLE_EQ(account_balance, 30.0);
  PXExit();
}

}  // namespace
