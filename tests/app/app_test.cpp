// The program's own procedures where no scenario can reach them yet: the
// balance line's format, table creation with its payee rebuild, and the
// category test items are posted with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/masters/category.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "app/resources/resources.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/shell/talvern.h"
#include "app/store/globals.h"
#include "tests/support/tempdir.h"

namespace {

// Hands every message to the default procedure, so the test window has no behaviour of its own and
// only collects what the program draws on it.
ui::LRESULT plainWindow(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::DefWindowProc(window, message, wParam, lParam);
}

// Each test gets a fresh UI model, a main window stored in the global hWnd for the program to draw
// on, an open engine session, account '0' working and optional categories off; these globals
// persist between tests in one process, so SetUp sets them every time.
class App : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetModel();
    ui::WNDCLASS windowClass;
    windowClass.className = "AppTest";
    windowClass.lpfnWndProc = plainWindow;
    ui::RegisterClass(windowClass);
    // An ASSERT failing in SetUp ends SetUp, and the test body is then skipped.
    hWnd = ui::CreateWindow("AppTest", "test", ui::WS_OVERLAPPEDWINDOW, 0, 0, 964, 708, 0, 0, 1);
    ASSERT_NE(hWnd, 0u);
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    currentAccount = '0';
    optionalCat = 0;
  }

  void TearDown() override {
    // Closes the session SetUp opened, so the next test's PXWinInit starts a new one.
    PXExit();
    ui::ResetModel();
    hWnd = 0;
  }

  // The texts drawn on the main window and still there.
  static std::vector<std::string> drawn() {
    std::vector<std::string> texts;
    // Keeps only text operations, in drawing order; non-text operations on the surface are
    // ignored.
    for (const ui::DrawOp& op : ui::FindWindow(hWnd)->surface) {
      if (op.kind == ui::DrawOp::Kind::Text) texts.push_back(op.text);
    }
    return texts;
  }

  // Fills the check globals, packs them into rCheck and inserts the record; date, category 'W', an
  // empty memo and zero flags are fixed. A failing ASSERT here returns from this helper only, and
  // the test goes on.
  static void addCheck(char account, std::int16_t number, const char* payee, double amount, std::int16_t voided) {
    check_account = account;
    check_number = number;
    std::snprintf(check_payee, sizeof check_payee, "%s", payee);
    std::snprintf(check_date, sizeof check_date, "12/01/92");
    check_amount = amount;
    check_memo[0] = '\0';
    check_category = 'W';
    check_tax = check_cleared = check_credit = 0;
    check_voided = voided;
    PutCheckData(rCheck);
    ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  }

  // Finds the payee by its two-field key (account letter, then name); -1 means no record, which
  // these tests never expect as a real balance.
  static double payeeBalance(char account, const char* name) {
    const char key[2] = {account, '\0'};
    PXPutAlpha(rPayee, 1, key);
    PXPutAlpha(rPayee, 2, name);
    if (PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST) != PXSUCCESS) return -1;
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    return payee_balance;
  }

  // Returns -1 when PXTblNRecs leaves n unwritten.
  static std::int32_t count(TABLEHANDLE table) {
    std::int32_t n = -1;
    PXTblNRecs(table, &n);
    return n;
  }

  testing_support::TempDir dir;
};

TEST_F(App, TheBalanceLineShowsBalanceAndCountersInFixedColumns) {
  struct Case {
    double balance;
    std::int16_t check, olb, next;
    const char* line;
  };
  // The balance is right-aligned with two decimals: -12.3 prints as -12.30. 1234567.891 prints as
  // 1234567.89, one character wider than the padded field, so the rest of the line shifts one
  // column right.
  const Case cases[] = {
      {0, 100, 4000, 6000, "  Balance:      0.00   Next check:  100    Next OLB: 4000   Next: 6000"},
      {1234.5, 101, 4000, 6000, "  Balance:   1234.50   Next check:  101    Next OLB: 4000   Next: 6000"},
      {-12.3, 100, 4000, 6000, "  Balance:    -12.30   Next check:  100    Next OLB: 4000   Next: 6000"},
      {1234567.891, 9999, 5999, 32767, "  Balance: 1234567.89   Next check: 9999    Next OLB: 5999   Next: 32767"},
  };
  for (const Case& c : cases) {
    Balance = c.balance;
    LastCheck = c.check;
    LastOLB = c.olb;
    NextRecord = c.next;
    // Each call must leave only its own line, so drawn() holds exactly one text per case.
    DisplayBalance();
    // Drawing the line erases whatever the client area held.
    EXPECT_EQ(drawn(), std::vector<std::string>{c.line});
  }

  // Centred in the 25-pixel strip along the bottom.
  ui::RECT client;
  ui::GetClientRect(hWnd, &client);
  for (const ui::DrawOp& op : ui::FindWindow(hWnd)->surface) {
    if (op.kind != ui::DrawOp::Kind::Text) continue;
    // A tolerance of one pixel allows for integer halving. The strip's vertical centre is bottom -
    // 25 + 12; for a client bottom of 600 that is 587.
    EXPECT_NEAR((op.rect.left + op.rect.right) / 2, client.right / 2, 1);
    EXPECT_NEAR((op.rect.top + op.rect.bottom) / 2, client.bottom - 25 + 12, 1);
  }
}

TEST_F(App, MakingTheAccountTableLeavesTheDefaultAccountOnly) {
  InitializeAccount();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Creating new account table...", "Building default record...",
                                               "Default account was successfully created"}));
  EXPECT_EQ(count(hAccount), 1);
  ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
  GetAccountData(rAccount);
  EXPECT_EQ(account_default, '0');
  EXPECT_STREQ(account_name, "Checking Account");
  EXPECT_EQ(account_next_record, 6000);
  EXPECT_EQ(account_last_check, 100);
  EXPECT_EQ(account_last_OLB, 4000);
  EXPECT_EQ(account_balance, 0.0);

  // Twice in a row: still one table, open once, one record.
  InitializeAccount();
  EXPECT_EQ(count(hAccount), 1);
  // Deleting an open table is refused, so this status shows the second call left the Account table
  // open.
  EXPECT_EQ(PXTblDelete("Account"), PXERR_TABLEOPEN);
}

// Expected: account 0's Acme sums 10.00 + 15.50 = 25.50, leaving out the voided 5.00. Account 1's
// Acme gets its own record of 7.00. The payee named with a leading '.' gets none, which gives two
// records.
TEST_F(App, ThePayeeTableIsRebuiltFromTheRegisterOfAllAccounts) {
  InitializeMaster("Checks");
  addCheck('0', 101, "Acme", 10.00, 0);
  addCheck('0', 102, "Acme", 15.50, 0);
  addCheck('0', 103, "Acme", 5.00, 1);  // voided
  addCheck('1', 101, "Acme", 7.00, 0);
  addCheck('0', 6000, ".Withdrawal-ATM", 40.00, 0);
  InitializePayee();
  EXPECT_EQ(count(hPayee), 2);
  EXPECT_DOUBLE_EQ(payeeBalance('0', "Acme"), 25.50);
  EXPECT_DOUBLE_EQ(payeeBalance('1', "Acme"), 7.00);
  EXPECT_EQ(payeeBalance('0', ".Withdrawal-ATM"), -1);
}

// A drive-prefixed name makes an empty table on that drive, while hCheck ends up back on the
// working "Checks" with its one item.
TEST_F(App, ARegisterTableOnADriveLeavesTheWorkingOneOpenAndWhole) {
  InitializeMaster("Checks");
  addCheck('0', 101, "Acme", 10.00, 0);
  InitializeMaster("B:Checks");
  EXPECT_EQ(count(hCheck), 1) << "the working register is open again, untouched";
  std::int16_t exists = 0;
  ASSERT_EQ(PXTblExist("B:Checks", &exists), PXSUCCESS);
  EXPECT_EQ(exists, 1);
  TABLEHANDLE floppy = 0;
  ASSERT_EQ(PXTblOpen("B:Checks", &floppy, 0, 1), PXSUCCESS);
  EXPECT_EQ(count(floppy), 0);
  PXTblClose(floppy);
}

// The 'Q' category added for account 1 shows that letters are matched against the working account,
// not against every account.
TEST_F(App, TheCategoryTestAcceptsTheWorkingAccountsLettersUnlessOptional) {
  currentAccount = '1';
  InitializeCategory();  // seeds account 0 whatever the working account
  EXPECT_EQ(count(hCategory), 5);
  category_account = '1';
  category = 'Q';
  std::snprintf(category_name, sizeof category_name, "Quarterly");
  PutCategoryData(rCategory);
  ASSERT_EQ(PXRecInsert(hCategory, rCategory), PXSUCCESS);

  struct Case {
    char account;
    char letter;
    std::int16_t optional;
    int accepted;
  };
  // With optional 0, a letter passes only if the current account has it (W and A for account 0, Q
  // only for account 1). With optional 1, even Z, which no account has, and lowercase x pass.
  const Case cases[] = {
      {'0', 'W', 0, 1}, {'0', 'A', 0, 1}, {'0', 'Z', 0, 0}, {'0', 'Q', 0, 0},  // Q belongs to account 1
      {'1', 'Q', 0, 1}, {'1', 'W', 0, 0}, {'0', 'Z', 1, 1}, {'1', 'x', 1, 1},
  };
  for (const Case& c : cases) {
    currentAccount = c.account;
    optionalCat = c.optional;
    EXPECT_EQ(EditCategory(c.letter), c.accepted) << c.account << " " << c.letter << " optional " << c.optional;
  }
}

// Start-up on its own, without a backend: the loop ends at once, so a start
// runs every step up to the loop and then shuts down.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  void TearDown() override { ui::ResetModel(); }

  static int start() { return WINMAIN(1, 0, "", ui::SW_SHOWNORMAL); }
  // A fresh program state for the next start, as a new process has.
  static void restart() {
    ui::ResetModel();
    ui::ClearRecordedMessageBoxes();
    RegisterResources();
  }

  testing_support::TempDir dir;
};

TEST_F(StartUp, ADamagedOrForeignRegisterIsReportedWithItsReasonAndLeftAsItIs) {
  // A register of our own to spoil: another program's database differs in
  // the header's application id.
  ASSERT_EQ(start(), 0);
  // The first start leaves vantory.db in dir. Its bytes are copied and one header byte is changed
  // to make the foreign case.
  const std::filesystem::path file = dir / "vantory.db";
  std::string foreign = testing_support::readFile(file);
  // A file of more than 100 bytes has a header, so index 68 lies inside it.
  ASSERT_GT(foreign.size(), 100u);
  foreign[68] = 'X';

  struct Case {
    const char* what;
    std::string contents;
    PXCODE status;
  };
  const Case cases[] = {
      {"not a database", "not a register at all\n" + std::string(4096, 'x'), PXERR_CORRUPT},
      {"another program's database", foreign, PXERR_NOTOURS},
  };
  // The message names the file by its resolved path, so the expectation uses the canonical form
  // too; a temp folder reached through a symlink would otherwise differ.
  const std::string path = (std::filesystem::canonical(dir.path()) / "vantory.db").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Side files left by an earlier start are removed, so the check that no -wal file exists
    // concerns this start alone.
    std::filesystem::remove(dir / "vantory.db-wal");
    std::filesystem::remove(dir / "vantory.db-shm");
    testing_support::writeFile(file, c.contents);
    restart();
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::RecordedMessageBoxes()[0].caption, "Error");
    // The notice, then what is really wrong, and where.
    EXPECT_EQ(ui::RecordedMessageBoxes()[0].text, std::string("Could not start paradox engine\n"
                                                              "Make sure 'DOS Share' is loaded\n\n") +
                                                      PXErrMsg(c.status) + "\n" + path);
    // Identical bytes show the start neither repairs nor overwrites the file it refused.
    EXPECT_EQ(testing_support::readFile(file), c.contents);
    EXPECT_FALSE(std::filesystem::exists(dir / "vantory.db-wal"));
  }
}

// A register whose only account is '1' is made by relabelling the default record; the start must
// back it up once and remake the tables.
TEST_F(StartUp, AMissingDefaultAccountRemakesTheTablesAfterABackup) {
  // A register whose only account is 1, with one item.
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  InitializeAccount();
  InitializeMaster("Checks");
  ASSERT_EQ(PXRecFirst(hAccount), PXSUCCESS);
  ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
  GetAccountData(rAccount);
  account_default = '1';
  PutAccountData(rAccount);
  ASSERT_EQ(PXRecUpdate(hAccount, rAccount), PXSUCCESS);
  check_account = '1';
  check_number = 101;
  std::snprintf(check_payee, sizeof check_payee, "Acme");
  std::snprintf(check_date, sizeof check_date, "11/30/92");
  check_amount = 12;
  PutCheckData(rCheck);
  ASSERT_EQ(PXRecInsert(hCheck, rCheck), PXSUCCESS);
  // The session is closed before restart, so the start opens the file anew.
  PXExit();
  restart();

  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
  // rfind(prefix, 0) == 0 is a prefix test, so the lambda counts entries named "vantory-backup-…".
  const auto backups = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      n += entry.path().filename().string().rfind("vantory-backup-", 0) == 0 ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(backups(), 1);

  // The tables were made anew: account 0 alone, an empty register.
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  TABLEHANDLE table = 0;
  std::int32_t n = -1;
  ASSERT_EQ(PXTblOpen("Account", &table, 0, 1), PXSUCCESS);
  PXTblNRecs(table, &n);
  EXPECT_EQ(n, 1);
  PXTblClose(table);
  ASSERT_EQ(PXTblOpen("Checks", &table, 0, 1), PXSUCCESS);
  PXTblNRecs(table, &n);
  EXPECT_EQ(n, 0);
  PXTblClose(table);
  PXExit();
}

}  // namespace
