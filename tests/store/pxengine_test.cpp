// The PX operations as the application calls them: handles, start-up values
// and drives from the profile, the system's table names, error texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/profile.h"
#include "app/store/pxengine.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;

// The name and type arrays must stay in step, one entry per field; the tests pass the money field
// with PXPutDoub.
const char* const kFieldNames[] = {"split_account", "split_number", "split_category", "split_amount"};
const char* const kFieldTypes[] = {"A1", "S", "A1", "$"};

// The helper stops at the first failing status, so a caller sees whether creating the table or
// adding the key was refused. The key covers fields 1 to 3 in order.
PXCODE createSplits(const char* name) {
  PXCODE rc = PXTblCreate(name, 4, kFieldNames, kFieldTypes);
  if (rc != PXSUCCESS) return rc;
  const FIELDHANDLE keys[] = {1, 2, 3};
  return PXKeyAdd(name, 3, keys, 0);
}

struct Defaults {
  // Every value is seeded to -1 so that a field PXGetDefaults did not write shows up.
  std::int16_t swap = -1, tables = -1, bufs = -1, locks = -1, files = -1, share = -1;
  PXCODE read() { return PXGetDefaults(&swap, &tables, &bufs, &locks, &files, &share); }
};

// Without a [Paradox Engine] section, MaxTables is 32. A value written there is reported as given,
// and text that is not a number, a negative number, 99999 for RecBufs or an unknown ShareLocal
// value make the read fail.
TEST(PxDefaults, ComeFromTheProfileWithUsableBuiltInValues) {
  struct Case {
    const char* name;
    const char* profile;
    bool ok;
    std::int16_t maxTables;
  };
  const Case cases[] = {
      {"no profile at all", nullptr, true, 32},
      {"other sections only", "[windows]\ndevice=PDF,PDF,out.pdf\n", true, 32},
      {"the six keys written after a notice",
       "[Paradox Engine]\nShareLocal=YES\nMaxTables=10\nRecBufs=15\nMaxLocks=32\nMaxFiles=10\nSwapSize=32\n", true, 10},
      {"a maximum too small is reported as it is", "[Paradox Engine]\nMaxTables=9\n", true, 9},
      {"a number that is not one", "[Paradox Engine]\nMaxTables=ten\n", false, 0},
      {"a negative number", "[Paradox Engine]\nMaxTables=-5\n", false, 0},
      {"a number too large", "[Paradox Engine]\nRecBufs=99999\n", false, 0},
      {"a share setting that is neither", "[Paradox Engine]\nShareLocal=maybe\n", false, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh directory, so one case's profile cannot reach the next.
    TempDir dir;
    if (c.profile != nullptr) testing_support::writeFile(dir.iniPath(), c.profile);
    Defaults d;
    const PXCODE rc = d.read();
    EXPECT_EQ(rc == PXSUCCESS, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(d.tables, c.maxTables) << c.name;
      EXPECT_GT(d.bufs, 0) << c.name;
    }
  }
}

// Only nonzero arguments are written: MaxTables becomes 10, SwapSize keeps 64 and RecBufs stays
// absent. The argument order matches PXGetDefaults, and a negative value is refused.
TEST(PxDefaults, SetWritesTheValuesGivenAndLeavesTheRest) {
  TempDir dir;
  testing_support::writeFile(dir.iniPath(), "[Paradox Engine]\nMaxTables=3\nSwapSize=64\n");
  ASSERT_EQ(PXSetDefaults(0, 10, 0, 0, 0, 0), PXSUCCESS);
  EXPECT_EQ(ui::GetProfileString("Paradox Engine", "MaxTables", ""), "10");
  EXPECT_EQ(ui::GetProfileString("Paradox Engine", "SwapSize", ""), "64");
  EXPECT_EQ(ui::GetProfileString("Paradox Engine", "RecBufs", "unset"), "unset");
  Defaults d;
  ASSERT_EQ(d.read(), PXSUCCESS);
  EXPECT_EQ(d.tables, 10);
  EXPECT_EQ(PXSetDefaults(0, -1, 0, 0, 0, 0), PXERR_INVPARAMETER);
}

class PxEngine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS); }
  void TearDown() override { PXExit(); }
  TempDir dir;
};

// A system table name is taken bare or after A: or B:. Anything else, including drive C:, an empty
// name or a longer name, is refused both when creating and when opening. "Checks" is a valid name
// that is not yet made, so opening it reports PXERR_TABLENOTFOUND.
TEST_F(PxEngine, OnlyTheSystemsTableNamesAreAccepted) {
  EXPECT_EQ(createSplits("Splits"), PXSUCCESS);
  EXPECT_EQ(createSplits("B:Splits"), PXSUCCESS);
  for (const char* name : {"Other", "Splits2", "Splits;DROP TABLE Splits", "C:Splits", "", "px_catalog"}) {
    EXPECT_EQ(createSplits(name), PXERR_INVTABLENAME) << name;
    TABLEHANDLE t = 0;
    EXPECT_EQ(PXTblOpen(name, &t, 0, 1), PXERR_INVTABLENAME) << name;
  }
  TABLEHANDLE t = 0;
  EXPECT_EQ(PXTblOpen("Checks", &t, 0, 1), PXERR_TABLENOTFOUND);
  std::int16_t exists = 1;
  ASSERT_EQ(PXTblExist("Checks", &exists), PXSUCCESS);
  EXPECT_EQ(exists, 0);
}

// Key fields listed out of order are refused, as are a non-zero key mode, the types "A0" and "N",
// a null name, and opening on index 1.
TEST_F(PxEngine, ArgumentsOutsideWhatTheOperationsTakeAreRefused) {
  const FIELDHANDLE outOfOrder[] = {2, 1};
  ASSERT_EQ(PXTblCreate("Splits", 4, kFieldNames, kFieldTypes), PXSUCCESS);
  EXPECT_EQ(PXKeyAdd("Splits", 2, outOfOrder, 0), PXERR_INVPARAMETER);
  const FIELDHANDLE first[] = {1};
  EXPECT_EQ(PXKeyAdd("Splits", 1, first, 1), PXERR_INVPARAMETER) << "only primary keys";
  const char* const badTypes[] = {"A1", "S", "A0", "$"};
  EXPECT_EQ(PXTblCreate("Payees", 4, kFieldNames, badTypes), PXERR_INVFIELDTYPE);
  const char* const moreBadTypes[] = {"A1", "N", "A1", "$"};
  EXPECT_EQ(PXTblCreate("Payees", 4, kFieldNames, moreBadTypes), PXERR_INVFIELDTYPE);
  EXPECT_EQ(PXTblCreate(nullptr, 4, kFieldNames, kFieldTypes), PXERR_INVPARAMETER);
  TABLEHANDLE t = 0;
  EXPECT_EQ(PXTblOpen("Splits", &t, 1, 1), PXERR_INVPARAMETER) << "only the primary index";
}

TEST_F(PxEngine, HandlesStayValidUntilClosedAndNotAfter) {
  ASSERT_EQ(createSplits("Splits"), PXSUCCESS);
  TABLEHANDLE t = 0;
  RECORDHANDLE r = 0;
  ASSERT_EQ(PXTblOpen("Splits", &t, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(t, &r), PXSUCCESS);
  TABLEHANDLE owner = 0;
  ASSERT_EQ(PXRecBufTable(r, &owner), PXSUCCESS);
  EXPECT_EQ(owner, t);
  FIELDHANDLE f = 0;
  // Field names match regardless of case, so "SPLIT_AMOUNT" finds field 4.
  ASSERT_EQ(PXFldHandle(t, "SPLIT_AMOUNT", &f), PXSUCCESS);
  EXPECT_EQ(f, 4);
  EXPECT_EQ(PXFldHandle(t, "split_memo", &f), PXERR_INVFIELDNAME);
  EXPECT_EQ(PXPutAlpha(r, 4, "text"), PXERR_TYPEMISMATCH);
  EXPECT_EQ(PXPutShort(r, 5, 1), PXERR_INVFIELDHANDLE);

  // Closing the table closes its buffers too.
  ASSERT_EQ(PXTblClose(t), PXSUCCESS);
  EXPECT_EQ(PXPutShort(r, 2, 1), PXERR_INVRECHANDLE);
  EXPECT_EQ(PXRecFirst(t), PXERR_INVTABLEHANDLE);
  EXPECT_EQ(PXTblClose(t), PXERR_INVTABLEHANDLE);
  // A closed handle stays dead: the next table opened gets a new one.
  TABLEHANDLE again = 0;
  ASSERT_EQ(PXTblOpen("Splits", &again, 0, 1), PXSUCCESS);
  EXPECT_NE(again, t);
  EXPECT_EQ(PXTblClose(t), PXERR_INVTABLEHANDLE);
  // Handles 0, -1 and 999 are all refused. PXRecGet reports the table handle even though r is dead
  // too, so the table is checked first.
  for (TABLEHANDLE bad : std::initializer_list<TABLEHANDLE>{0, -1, 999}) {
    EXPECT_EQ(PXRecNext(bad), PXERR_INVTABLEHANDLE);
    EXPECT_EQ(PXRecGet(bad, r), PXERR_INVTABLEHANDLE);
  }
}

// A buffer copied with PXRecBufCopy inserts into a table of the same layout on drive A. A buffer
// of one table can read the other's record after PXRecBufEmpty has blanked it.
TEST_F(PxEngine, ABufferOfALikeTableCarriesARecordAcrossDrives) {
  ASSERT_EQ(createSplits("Splits"), PXSUCCESS);
  ASSERT_EQ(createSplits("A:Splits"), PXSUCCESS);
  TABLEHANDLE work = 0, floppy = 0;
  RECORDHANDLE rWork = 0, rFloppy = 0;
  ASSERT_EQ(PXTblOpen("Splits", &work, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(work, &rWork), PXSUCCESS);
  ASSERT_EQ(PXTblOpen("A:Splits", &floppy, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(floppy, &rFloppy), PXSUCCESS);
  PXPutAlpha(rWork, 1, "0");
  PXPutShort(rWork, 2, 101);
  PXPutAlpha(rWork, 3, "W");
  PXPutDoub(rWork, 4, 12.5);
  ASSERT_EQ(PXRecInsert(work, rWork), PXSUCCESS);
  ASSERT_EQ(PXRecBufCopy(rWork, rFloppy), PXSUCCESS);
  ASSERT_EQ(PXRecInsert(floppy, rFloppy), PXSUCCESS);
  ASSERT_EQ(PXRecBufEmpty(rWork), PXSUCCESS);
  std::int16_t blank = 0;
  PXFldBlank(rWork, 4, &blank);
  EXPECT_EQ(blank, 1);
  ASSERT_EQ(PXRecFirst(floppy), PXSUCCESS);
  ASSERT_EQ(PXRecGet(floppy, rWork), PXSUCCESS) << "a like buffer reads another handle's record";
  double amount = 0;
  PXGetDoub(rWork, 4, &amount);
  EXPECT_EQ(amount, 12.5);
  std::int32_t n = 0;
  ASSERT_EQ(PXTblNRecs(floppy, &n), PXSUCCESS);
  EXPECT_EQ(n, 1);
}

// Drive letters name folders from the [Drives] section, and a named folder that does not exist
// gives PXERR_DRIVENOTREADY. The table file is vantory.db inside that folder, and the lowercase
// "a:" is taken as well.
TEST_F(PxEngine, DrivesAreTheFoldersTheProfileNames) {
  ASSERT_TRUE(ui::WriteProfileString("Drives", "B", "archive"));
  EXPECT_EQ(createSplits("B:Splits"), PXERR_DRIVENOTREADY);
  std::filesystem::create_directory(dir / "archive");
  ASSERT_EQ(createSplits("B:Splits"), PXSUCCESS);
  EXPECT_TRUE(std::filesystem::exists(dir / "archive" / "vantory.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "floppy-b"));
  // Drive A is unset: its default folder.
  ASSERT_EQ(createSplits("a:Splits"), PXSUCCESS);
  EXPECT_TRUE(std::filesystem::exists(dir / "floppy-a" / "vantory.db"));
}

// MaxTables is read at PXWinInit, so the engine is restarted after the profile changes. Creating
// three tables succeeds, so only open tables count toward the limit of 2.
TEST_F(PxEngine, TheOpenTableLimitComesFromTheProfile) {
  PXExit();
  ASSERT_TRUE(ui::WriteProfileString("Paradox Engine", "MaxTables", "2"));
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  ASSERT_EQ(createSplits("Splits"), PXSUCCESS);
  ASSERT_EQ(createSplits("A:Splits"), PXSUCCESS);
  ASSERT_EQ(createSplits("B:Splits"), PXSUCCESS);
  TABLEHANDLE a = 0, b = 0, c = 0;
  ASSERT_EQ(PXTblOpen("Splits", &a, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXTblOpen("A:Splits", &b, 0, 1), PXSUCCESS);
  EXPECT_EQ(PXTblOpen("B:Splits", &c, 0, 1), PXERR_TOOMANYTABLES);
}

// After PXExit, old handles are dead and calls report PXERR_NOTINITIALIZED, including a second
// PXExit. After a new PXWinInit, the table made before opens again.
TEST_F(PxEngine, ExitClosesEverythingAndTheEngineStartsAgain) {
  ASSERT_EQ(createSplits("Splits"), PXSUCCESS);
  TABLEHANDLE t = 0;
  RECORDHANDLE r = 0;
  ASSERT_EQ(PXTblOpen("Splits", &t, 0, 1), PXSUCCESS);
  ASSERT_EQ(PXRecBufOpen(t, &r), PXSUCCESS);
  EXPECT_EQ(PXWinInit("Vantory", 2), PXERR_ALREADYINIT);
  ASSERT_EQ(PXExit(), PXSUCCESS);
  EXPECT_EQ(PXRecFirst(t), PXERR_INVTABLEHANDLE);
  EXPECT_EQ(PXTblOpen("Splits", &t, 0, 1), PXERR_NOTINITIALIZED);
  EXPECT_EQ(PXExit(), PXERR_NOTINITIALIZED);
  ASSERT_EQ(PXWinInit("Vantory", 2), PXSUCCESS);
  EXPECT_EQ(PXTblOpen("Splits", &t, 0, 1), PXSUCCESS);
}

TEST(PxErrMsg, EveryCodeHasATextOfItsOwn) {
  std::set<std::string> texts;
  std::vector<PXCODE> codes = {PXSUCCESS, PXERR_RECNOTFOUND, PXERR_KEYVIOL, PXERR_TABLENOTFOUND};
  // Besides the four named codes, every code from PXERR_STARTOFTABLE to PXERR_INTERNAL must have
  // non-empty text not shared with any other code.
  for (PXCODE c = PXERR_STARTOFTABLE; c <= PXERR_INTERNAL; ++c) codes.push_back(c);
  for (PXCODE c : codes) {
    const std::string text = PXErrMsg(c);
    EXPECT_FALSE(text.empty()) << c;
    EXPECT_TRUE(texts.insert(text).second) << "shared text for " << c << ": " << text;
  }
  // A code outside the known ones still gets some text.
  EXPECT_FALSE(std::string(PXErrMsg(12345)).empty());
}

}  // namespace
