// The posting helpers: the date and amount texts of the entry windows, the
// payee's amount paid, and one item posted as one unit of work with its
// splits, its payee and the working account.
#include "app/store/posting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/base/base.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "platform/px/faults.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/support/tempdir.h"

namespace {

// EditDate returns 0 for text it takes and 1 for text it refuses. The cases show it checks only
// month 1 to 12, day 1 to 31 and a two-digit year 01 to 99, so "02/30/92" passes and "12/31/00"
// fails. Spaces inside a field are taken, and text after the year is ignored.
TEST(EditDate, ReadsTwoDigitsEachAndTestsRangesOnly) {
  struct Case {
    const char* text;
    int result;
  };
  const Case cases[] = {
      {"12/31/99", 0}, {"1/5/92", 0},  {"02/30/92", 0},  // no calendar test
      {"1/5/1999", 0},                                   // the year is read as 19
      {" 1/ 5/92", 0}, {"12/31/99 and more", 0},
      {"13/01/92", 1}, {"00/10/92", 1}, {"12/32/92", 1}, {"12/31/00", 1}, {"12-31-92", 1},
      {"123192", 1},   {"", 1},         {"1/5", 1},      {"-1/5/92", 1},  {"a/b/c", 1},
  };
  // The text is quoted in the failure message so that an empty case or one starting with a space
  // can still be told apart.
  for (const Case& c : cases) EXPECT_EQ(EditDate(c.text), c.result) << '"' << c.text << '"';
}

// Unlike EditDate, ReadPostingDate checks the real calendar: 2/29/92 is taken as a leap day, while
// 2/29/93 and 02/30/92 are refused. The stored form is zero-padded, so "1/5/92" becomes
// "01/05/92". A four-digit year is taken only inside 1900 to 1999 and keeps its last two digits.
TEST(ReadPostingDate, RefusesWhatNamesNoDayOf1900To1999) {
  struct Case {
    const char* text;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"12/31/99", "12/31/99"}, {"1/5/92", "01/05/92"},   {"1/5/1999", "01/05/99"}, {"2/29/92", "02/29/92"},
      {"02/30/92", nullptr},    {"2/29/93", nullptr},     {"1/5/2005", nullptr},    {"1/5/199", nullptr},
      {"13/01/92", nullptr},    {"no date", nullptr},
  };
  for (const Case& c : cases) {
    // Nine chars hold MM/DD/YY and its terminator. The "unset" seed makes a buffer the call never
    // wrote easy to see.
    char out[9] = "unset";
    const bool accepted = ReadPostingDate(c.text, out);
    EXPECT_EQ(accepted, c.stored != nullptr) << c.text;
    // Testing c.stored as well keeps EXPECT_STREQ away from a null pointer when a refused case is
    // wrongly accepted.
    if (accepted && c.stored != nullptr) {
      EXPECT_STREQ(out, c.stored) << c.text;
    }
  }
}

// Only digits and one full stop are read, and text after a second stop is dropped, so "12.3.4"
// gives 12.3. Rounding is half up to the cent: "12.345" gives 12.35, "1.005" gives 1.01, and
// "99999.995" carries to 100000. Signs, commas, exponents, spaces and a 400-digit run are
// NotNumeric.
TEST(ReadAmount, DigitsAndAFullStopRoundedHalfUpToTheCent) {
  struct Case {
    std::string text;
    AmountText result;
    double amount;
  };
  const Case cases[] = {
      {"12", AmountText::Ok, 12},        {"12.", AmountText::Ok, 12},       {".", AmountText::Ok, 0},
      {"0", AmountText::Ok, 0},          {".5", AmountText::Ok, 0.5},       {"12.3.4", AmountText::Ok, 12.3},
      {"12.345", AmountText::Ok, 12.35}, {"12.344", AmountText::Ok, 12.34}, {"1.005", AmountText::Ok, 1.01},
      {"0.285", AmountText::Ok, 0.29},   {"0.004", AmountText::Ok, 0},      {"99999.995", AmountText::Ok, 100000},
      {"", AmountText::Empty, 0},
      {"1,000", AmountText::NotNumeric, 0}, {"-5", AmountText::NotNumeric, 0}, {"1e308", AmountText::NotNumeric, 0},
      {"nan", AmountText::NotNumeric, 0},   {" 12", AmountText::NotNumeric, 0}, {"12 ", AmountText::NotNumeric, 0},
      {std::string(400, '9'), AmountText::NotNumeric, 0},
  };
  for (const Case& c : cases) {
    // The -1 seed proves that ReadAmount writes 0 on Empty and NotNumeric rather than leaving its
    // output alone.
    double amount = -1;
    EXPECT_EQ(ReadAmount(c.text, &amount), c.result) << '"' << c.text << '"';
    EXPECT_EQ(amount, c.amount) << '"' << c.text << '"';
  }
}

// The program's five tables, freshly made, with account 0 working and its
// balance and counters in memory; message boxes are recorded.
class PostingTables : public ::testing::Test {
 protected:
  // PXWinInit must succeed before the Initialize calls make the tables. The second clearing drops
  // any boxes that making the tables showed, so each test starts with none. The counters are then
  // set to the values every expected number below is traced from: Balance 0, NextRecord 6000,
  // LastCheck 100 and LastOLB 4000.
  void SetUp() override {
    ui::ResetModel();
    ui::ClearRecordedMessageBoxes();
    ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializeCategory();
    InitializePayee();
    ui::ClearRecordedMessageBoxes();
    currentAccount = '0';
    Balance = 0;
    NextRecord = 6000;
    LastCheck = 100;
    LastOLB = 4000;
  }
  // PXExit closes every handle, so the next SetUp can call PXWinInit again without
  // PXERR_ALREADYINIT.
  void TearDown() override {
    PXExit();
    ui::ResetModel();
  }

  // The other text fields are cleared so nothing left from an earlier payee is stored with this
  // one. An ASSERT failing here returns from this helper only, not from the test.
  static void addPayee(char account, const char* name, double paid) {
    payee_account = account;
    std::snprintf(payee_name, sizeof payee_name, "%s", name);
    payee_description[0] = payee_address[0] = payee_city[0] = '\0';
    payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
    payee_balance = paid;
    PutPayeeData(rPayee);
    ASSERT_EQ(PXRecInsert(hPayee, rPayee), PXSUCCESS);
  }

  // The payee's amount paid, -1 when there is no such payee.
  static double paid(char account, const char* name) {
    // Field 1 is an alpha field, so the account letter is passed as a one-character string.
    const char key[2] = {account, '\0'};
    PXPutAlpha(rPayee, 1, key);
    PXPutAlpha(rPayee, 2, name);
    // The search keys on the first two fields, account and name. A miss returns -1, which no
    // balance stored in these tests equals.
    if (PXSrchKey(hPayee, rPayee, 2, SEARCHFIRST) != PXSUCCESS) return -1;
    PXRecGet(hPayee, rPayee);
    GetPayeeData(rPayee);
    return payee_balance;
  }

  // If PXTblNRecs fails, the -1 seed is returned, so a bad handle is not mistaken for an empty
  // table.
  static std::int32_t rows(TABLEHANDLE table) {
    std::int32_t n = -1;
    PXTblNRecs(table, &n);
    return n;
  }

  // Account 0 as stored, in the account record variables.
  static void readAccount() {
    PXPutAlpha(rAccount, 1, "0");
    ASSERT_EQ(PXSrchKey(hAccount, rAccount, 1, SEARCHFIRST), PXSUCCESS);
    ASSERT_EQ(PXRecGet(hAccount, rAccount), PXSUCCESS);
    GetAccountData(rAccount);
  }

  // This updates the record hAccount is positioned on, so call it only after readAccount.
  static void storeAccount() {
    PutAccountData(rAccount);
    ASSERT_EQ(PXRecUpdate(hAccount, rAccount), PXSUCCESS);
  }

  // The register item with this number, read into the check variables.
  static bool item(std::int16_t number) {
    // Items are keyed by account and number, and only account '0' is searched.
    PXPutAlpha(rCheck, 1, "0");
    PXPutShort(rCheck, 2, number);
    if (PXSrchKey(hCheck, rCheck, 2, SEARCHFIRST) != PXSUCCESS) return false;
    PXRecGet(hCheck, rCheck);
    GetCheckData(rCheck);
    return true;
  }

  // The split of this item and category; its amount, -1 when there is none.
  static double split(std::int16_t number, char category) {
    // Splits are keyed on account, item number and category, so an item holds at most one split
    // per category.
    const char letter[2] = {category, '\0'};
    PXPutAlpha(rSplit, 1, "0");
    PXPutShort(rSplit, 2, number);
    PXPutAlpha(rSplit, 3, letter);
    if (PXSrchKey(hSplit, rSplit, 3, SEARCHFIRST) != PXSUCCESS) return -1;
    PXRecGet(hSplit, rSplit);
    GetSplitData(rSplit);
    return split_amount;
  }

  // The check variables as the withdrawal window leaves them for a check.
  static void fillCheck(std::int16_t number, const char* payee, double amount, char category) {
    // check_account is not set here; the tests expect PostItem to store the working account.
    check_number = number;
    std::snprintf(check_payee, sizeof check_payee, "%s", payee);
    std::snprintf(check_date, sizeof check_date, "12/01/92");
    check_amount = amount;
    std::snprintf(check_memo, sizeof check_memo, "memo");
    check_category = category;
    check_tax = check_cleared = check_credit = check_voided = 0;
  }

  static std::vector<std::string> boxes() {
    std::vector<std::string> shown;
    // Caption and text are joined so that every box can be compared in one vector equality.
    for (const ui::MessageBoxCall& box : ui::RecordedMessageBoxes()) shown.push_back(box.caption + ": " + box.text);
    return shown;
  }

  // This is the box text a failed posting is expected to show for its status.
  static std::string paradoxError(PXCODE code) { return std::string("Paradox Error: ") + PXErrMsg(code); }

  // The directory is built with the fixture, so it already exists when SetUp makes the tables.
  testing_support::TempDir dir_;
};

// For the kind name ".Withdrawal-ATM", UpdatePayeeBalance returns 1 and touches no payee. For Acme
// it adds the amount (100 - 25.50 = 74.50) and returns 0. A payee filed only under account 1 is
// not found: PXERR_RECNOTFOUND is returned and shown once, and 10.00 stays.
TEST_F(PostingTables, UpdatePayeeBalanceChangesOnlyTheWorkingAccountsPayee) {
  addPayee('0', "Acme", 100.00);
  addPayee('1', "Elsewhere", 10.00);

  EXPECT_EQ(UpdatePayeeBalance(".Withdrawal-ATM", 25.00), 1);
  EXPECT_EQ(rows(hPayee), 2) << "a kind of item names no payee: none is added";
  EXPECT_TRUE(boxes().empty());

  EXPECT_EQ(UpdatePayeeBalance("Acme", -25.50), 0);
  EXPECT_DOUBLE_EQ(paid('0', "Acme"), 74.50);
  EXPECT_TRUE(boxes().empty());

  EXPECT_EQ(UpdatePayeeBalance("Elsewhere", 5.00), PXERR_RECNOTFOUND);
  EXPECT_EQ(boxes(), std::vector<std::string>{paradoxError(PXERR_RECNOTFOUND)});
  EXPECT_DOUBLE_EQ(paid('1', "Elsewhere"), 10.00);
  EXPECT_EQ(rows(hPayee), 2);
}

// The two splits add up to the amount (60.00 + 15.25 = 75.25). Because countPayee is set, Acme's
// total becomes 100 + 75.25 = 175.25. LastCheck moves to 121, one past the check's number, while
// NextRecord and LastOLB keep their SetUp values in memory and on disk.
TEST_F(PostingTables, ACheckIsStoredWithItsSplitsPayeeAndAccount) {
  addPayee('0', "Acme", 100.00);
  const PendingSplit parts[] = {{'W', 60.00}, {'D', 15.25}};
  fillCheck(120, "Acme", 75.25, '\x01');
  Posting posting;
  posting.counter = ItemCounter::Check;
  posting.balanceChange = -75.25;
  posting.countPayee = true;
  posting.splits = parts;
  ASSERT_EQ(PostItem(posting), PXSUCCESS);

  EXPECT_TRUE(boxes().empty());
  ASSERT_TRUE(item(120));
  EXPECT_EQ(check_account, '0');
  EXPECT_STREQ(check_payee, "Acme");
  EXPECT_DOUBLE_EQ(check_amount, 75.25);
  EXPECT_EQ(check_category, '\x01');
  EXPECT_DOUBLE_EQ(split(120, 'W'), 60.00);
  EXPECT_DOUBLE_EQ(split(120, 'D'), 15.25);
  EXPECT_EQ(rows(hSplit), 2);
  EXPECT_DOUBLE_EQ(paid('0', "Acme"), 175.25);
  // The check's number, not the proposed one, sets the next proposal.
  EXPECT_DOUBLE_EQ(Balance, -75.25);
  EXPECT_EQ(LastCheck, 121);
  EXPECT_EQ(NextRecord, 6000);
  readAccount();
  EXPECT_DOUBLE_EQ(account_balance, -75.25);
  EXPECT_EQ(account_last_check, 121);
  EXPECT_EQ(account_next_record, 6000);
  EXPECT_EQ(account_last_OLB, 4000);

  // Another kind takes the account's next number whatever the variable held;
  // a new payee is added and carries the amount.
  fillCheck(0, "Newcomer", 10.00, 'W');
  Posting online;
  // With the OnlineBanking counter, setting check_number to 4007 leaves LastOLB at 4008, one past
  // that number, not at 4001.
  online.counter = ItemCounter::OnlineBanking;
  online.balanceChange = -10.00;
  // addPayee lets PostItem create the unknown "Newcomer" payee with the item's amount, 10.00, as
  // its total.
  online.countPayee = online.addPayee = true;
  check_number = 4007;
  ASSERT_EQ(PostItem(online), PXSUCCESS);
  EXPECT_DOUBLE_EQ(paid('0', "Newcomer"), 10.00);
  EXPECT_EQ(LastOLB, 4008);

  fillCheck(1234, ".Deposit-ATM", 40.00, 'D');
  check_credit = 1;
  // With only balanceChange set, the deposit is numbered from NextRecord (6000) instead of the
  // 1234 in check_number. The balance sums as -75.25 - 10.00 + 40.00 = -45.25.
  Posting deposit;
  deposit.balanceChange = 40.00;
  ASSERT_EQ(PostItem(deposit), PXSUCCESS);
  EXPECT_TRUE(item(6000)) << "numbered from the account's counter";
  EXPECT_FALSE(item(1234));
  EXPECT_EQ(NextRecord, 6001);
  EXPECT_DOUBLE_EQ(Balance, -75.25 - 10.00 + 40.00);
  EXPECT_EQ(rows(hPayee), 2) << "a deposit names no payee";
  EXPECT_TRUE(boxes().empty());
}

// A posting that fails at any step leaves nothing of itself, in the tables
// or in memory, reports the step's status once, and the next one goes through.
TEST_F(PostingTables, AFailedPostingLeavesNothingAndTheNextOneWorks) {
  struct Case {
    const char* what;
    std::int16_t number;
    const char* payee;
    bool addPayee;
    std::vector<PendingSplit> splits;
    PXCODE status;
  };
  // The three cases fail at different steps. The first repeats number 110 from the first posting,
  // the second repeats the W category key, and the third names a payee not on file without
  // addPayee.
  const Case cases[] = {
      {"the number is stored already", 110, "Newcomer", true, {{'W', 30}, {'D', 20}}, PXERR_KEYVIOL},
      {"a category split twice", 120, "Newcomer", true, {{'W', 30}, {'W', 20}}, PXERR_KEYVIOL},
      {"the payee is not on file", 120, "Nobody", false, {{'W', 30}, {'D', 20}}, PXERR_RECNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilding the tables and counters for every case keeps one failure's leftovers from
    // affecting the next case.
    TearDown();
    SetUp();
    addPayee('0', "Acme", 100.00);
    fillCheck(110, "Acme", 5.00, 'W');
    Posting first;
    first.counter = ItemCounter::Check;
    first.balanceChange = -5.00;
    first.countPayee = true;
    ASSERT_EQ(PostItem(first), PXSUCCESS);
    ASSERT_EQ(LastCheck, 111);

    // The failing item costs 50.00, so any part of it left behind would show in Acme's total,
    // Balance or LastCheck.
    fillCheck(c.number, c.payee, 50.00, '\x01');
    Posting failing;
    failing.counter = ItemCounter::Check;
    failing.balanceChange = -50.00;
    failing.countPayee = true;
    failing.addPayee = c.addPayee;
    failing.splits = c.splits;
    EXPECT_EQ(PostItem(failing), c.status);

    EXPECT_EQ(boxes(), std::vector<std::string>{paradoxError(c.status)});
    // What is expected is the first posting alone: one 5.00 item, no splits, Acme at 100 + 5 =
    // 105, and Balance -5 and LastCheck 111 both in memory and on disk.
    EXPECT_EQ(rows(hCheck), 1);
    ASSERT_TRUE(item(110));
    EXPECT_DOUBLE_EQ(check_amount, 5.00) << "the stored item is not the failed one";
    EXPECT_EQ(rows(hSplit), 0);
    EXPECT_EQ(rows(hPayee), 1) << "no payee added";
    EXPECT_DOUBLE_EQ(paid('0', "Acme"), 105.00);
    EXPECT_DOUBLE_EQ(Balance, -5.00);
    EXPECT_EQ(LastCheck, 111);
    readAccount();
    EXPECT_DOUBLE_EQ(account_balance, -5.00);
    EXPECT_EQ(account_last_check, 111);

    // Reusing `first` with number 111 shows that nothing from the failure blocks the next posting;
    // Acme's total becomes 105 + 7 = 112.
    ui::ClearRecordedMessageBoxes();
    fillCheck(111, "Acme", 7.00, 'W');
    EXPECT_EQ(PostItem(first), PXSUCCESS);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(item(111));
    EXPECT_EQ(LastCheck, 112);
    EXPECT_DOUBLE_EQ(paid('0', "Acme"), 112.00);
  }
}

TEST_F(PostingTables, APostingAddsToTheAccountAsStoredNotAsRemembered) {
  readAccount();
  account_balance = 500.00;
  account_next_record = 6100;
  storeAccount();  // behind the program's back: memory still says 0.00 and 6000

  fillCheck(0, ".Deposit-ATM", 10.00, 'D');
  check_credit = 1;
  Posting deposit;
  deposit.balanceChange = 10.00;
  // PostItem starts from the stored record, so the deposit is numbered 6100 and the balance
  // becomes 500 + 10 = 510, in memory and on disk alike.
  ASSERT_EQ(PostItem(deposit), PXSUCCESS);
  EXPECT_TRUE(item(6100));
  EXPECT_DOUBLE_EQ(Balance, 510.00);
  EXPECT_EQ(NextRecord, 6101);
  readAccount();
  EXPECT_DOUBLE_EQ(account_balance, 510.00);
  EXPECT_EQ(account_next_record, 6101);
}

// 32767 is the last number an item can have: it is given, and the counter
// stays there; the next item of that kind is refused plainly.
TEST_F(PostingTables, TheLastNumberIsGivenOnceAndThenTheKindIsUsedUp) {
  fillCheck(32767, ".Misc", 1.00, 'W');
  Posting check;
  check.counter = ItemCounter::Check;
  check.balanceChange = -1.00;
  ASSERT_EQ(PostItem(check), PXSUCCESS);
  ASSERT_TRUE(item(32767));
  // LastCheck stays at 32767 instead of moving to 32768, which an int16_t cannot hold.
  EXPECT_EQ(LastCheck, 32767);
  // item() left the table positioned on this check, so PXRecDelete removes it.
  ASSERT_EQ(PXRecDelete(hCheck), PXSUCCESS);  // so the other kind may reach the number too

  // The counter is set to 32766 both on disk and in memory, so the two postings get 32766 and then
  // 32767.
  readAccount();
  account_next_record = 32766;
  storeAccount();
  NextRecord = 32766;
  Posting other;
  other.balanceChange = -1.00;
  for (const std::int16_t number : {std::int16_t{32766}, std::int16_t{32767}}) {
    fillCheck(0, ".Withdrawal-ATM", 1.00, 'W');
    ASSERT_EQ(PostItem(other), PXSUCCESS) << number;
    EXPECT_EQ(check_number, number);
  }
  EXPECT_EQ(NextRecord, 32767);
  EXPECT_TRUE(boxes().empty());

  fillCheck(0, ".Withdrawal-ATM", 1.00, 'W');
  // The third item is refused with one plain "Error" box naming 32767, not a Paradox error. The
  // two items stay, and the balance, -1.00 for each of three postings, is -3.00 in memory and on
  // disk.
  EXPECT_NE(PostItem(other), PXSUCCESS);
  ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(ui::RecordedMessageBoxes()[0].caption, "Error");
  EXPECT_NE(ui::RecordedMessageBoxes()[0].text.find("32767"), std::string::npos);
  EXPECT_EQ(rows(hCheck), 2);
  EXPECT_DOUBLE_EQ(Balance, -3.00);
  readAccount();
  EXPECT_DOUBLE_EQ(account_balance, -3.00);
}

// A disk that fails at any one write of a posting: nothing of the posting
// stays, one box says so, and once the disk works the same posting goes
// through. Every engine file goes through the failing file system here.
TEST_F(PostingTables, ADiskFaultAtAnyWriteOfAPostingLeavesNothing) {
  // SetUp already opened the tables on the real file system, so the test tears down, switches the
  // default, and sets up again to open every file through the faulting one.
  TearDown();
  px::makeFaultFileSystemDefault();
  struct RealDisk {
    // Running in a destructor, this restores the real file system even when an ASSERT ends the
    // test early.
    ~RealDisk() {
      px::disarmFaults();
      px::makeRealFileSystemDefault();
    }
  } realDiskAfter;
  SetUp();
  addPayee('0', "Acme", 100.00);
  const PendingSplit parts[] = {{'W', 30.00}, {'D', 20.00}};
  Posting posting;
  posting.counter = ItemCounter::Check;
  posting.balanceChange = -50.00;
  posting.countPayee = true;
  posting.splits = parts;

  int failures = 0;
  bool stored = false;
  // The number passed to armFaults rises each round, moving the fault one write later until the
  // posting gets through. The cap of 500 ends the loop if it never does.
  for (int writes = 0; writes < 500 && !stored; ++writes) {
    SCOPED_TRACE(writes);
    ui::ClearRecordedMessageBoxes();
    fillCheck(110, "Acme", 50.00, '\x01');
    px::armFaults(writes);
    const PXCODE status = PostItem(posting);
    // Faults are disarmed before the checks so that reading the tables back cannot fail.
    px::disarmFaults();
    if (status == PXSUCCESS) {
      stored = true;
      break;
    }
    ++failures;
    ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::RecordedMessageBoxes()[0].caption, "Paradox Error");
    EXPECT_EQ(rows(hCheck), 0);
    EXPECT_EQ(rows(hSplit), 0);
    EXPECT_DOUBLE_EQ(paid('0', "Acme"), 100.00);
    EXPECT_DOUBLE_EQ(Balance, 0.00);
    EXPECT_EQ(LastCheck, 100);
    readAccount();
    EXPECT_DOUBLE_EQ(account_balance, 0.00);
    EXPECT_EQ(account_last_check, 100);
  }
  // A positive count shows that at least one armed fault landed inside PostItem.
  EXPECT_GT(failures, 0) << "the faults never reached the posting";
  ASSERT_TRUE(stored);
  EXPECT_TRUE(item(110));
  EXPECT_DOUBLE_EQ(split(110, 'W'), 30.00);
  // Once the posting is stored, Acme's total is 100 + 50 = 150, Balance is -50 and LastCheck is
  // 111.
  EXPECT_DOUBLE_EQ(paid('0', "Acme"), 150.00);
  EXPECT_DOUBLE_EQ(Balance, -50.00);
  EXPECT_EQ(LastCheck, 111);
}

}  // namespace
