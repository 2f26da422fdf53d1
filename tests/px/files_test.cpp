// What lies in a register's folder when the engine opens it: journals that
// are not the file's, other programs' files, damaged registers, and what a
// killed start, session or backup leaves behind.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/px/engine.h"
#include "platform/px/faults.h"
#include "platform/px/rawsql.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using px::Cursor;
using px::Engine;
using px::FieldType;
using px::RecordBuffer;
using px::Status;
using testing_support::readFile;
using testing_support::spawn;
using testing_support::TempDir;
using testing_support::waitFor;

// The fault file system goes into the config only when faulty is set; every test that arms faults
// or a kill starts its engine this way, and the others get the engine's own file access.
Status start(Engine& engine, const fs::path& folder, bool faulty = false) {
  px::EngineConfig config;
  config.workingFolder = folder;
  if (faulty) config.fileSystem = px::faultFileSystem();
  return engine.init(std::move(config));
}

// Table T: num S (the key), name A20, amount $.
Status makeTable(Engine& engine) {
  // Only num, field 1, becomes the key. A failed createTable is returned as it is and addKey is
  // never tried.
  Status st = engine.createTable("T", {{"num", FieldType::Short, 0}, {"name", FieldType::Alpha, 20},
                                       {"amount", FieldType::Money, 0}});
  return st == Status::Ok ? engine.addKey("T", 1) : st;
}

// Adds records from..to, each its own commit; quick ones need not wait for
// the disk (what a kill of the process leaves is the same).
Status add(Engine& engine, int from, int to, bool quick = false) {
  std::unique_ptr<Cursor> c;
  // The open flag is the opposite of quick, so a quick cursor's commits need not wait for the
  // disk. The loop stops at the first failed insert, and records already inserted stay, since each
  // was its own commit.
  if (Status st = engine.open("T", !quick, &c); st != Status::Ok) return st;
  RecordBuffer b(c->schema());
  for (int n = from; n <= to; ++n) {
    b.putShort(1, static_cast<std::int16_t>(n));
    b.putAlpha(2, "item " + std::to_string(n));
    // The amount follows from the number, e.g. record 4 gets 5.00.
    b.putMoney(3, n * 1.25);
    if (Status st = c->insert(b); st != Status::Ok) return st;
  }
  return Status::Ok;
}

// The record numbers of T in key order, as "1-20" runs.
std::string numbers(Engine& engine) {
  std::unique_ptr<Cursor> c;
  // A failed open gives "status " and the numeric code instead of runs. The deleted-file case
  // expects exactly this text, "status 120".
  if (Status st = engine.open("T", true, &c); st != Status::Ok) return "status " + std::to_string(px::code(st));
  std::string out;
  int runStart = -1;
  int last = -1;
  RecordBuffer b(c->schema());
  // Appends the open run, e.g. 1 through 20 as "1-20" and a lone 7 as "7", with a space between
  // runs. With no record read yet runStart is -1 and nothing is added, so an empty table gives "".
  auto flush = [&] {
    if (runStart < 0) return;
    out += (out.empty() ? "" : " ") + std::to_string(runStart) + (last > runStart ? "-" + std::to_string(last) : "");
  };
  for (Status st = c->first(); st == Status::Ok; st = c->next()) {
    std::int16_t n = 0;
    if (c->get(b) != Status::Ok || b.getShort(1, &n) != Status::Ok) return "unreadable";
    // A number that does not follow the last one closes the run and starts another, e.g. 1,2,3,5
    // gives "1-3 5".
    if (n != last + 1) {
      flush();
      runStart = n;
    }
    last = n;
  }
  flush();
  return out;
}

// A register of records 1..20 in the folder, closed as a program closes it.
void makeRegister(const fs::path& folder) {
  Engine engine;
  ASSERT_EQ(start(engine, folder), Status::Ok);
  ASSERT_EQ(makeTable(engine), Status::Ok);
  ASSERT_EQ(add(engine, 1, 20, true), Status::Ok);
}

// A program on the folder that is killed after its work: its journal stays.
void killedSession(const fs::path& folder, int from, int to, const std::string& backup = {}) {
  // The lambda runs in a child process, and its return values 1 to 4 tell which step failed. The
  // final ::_exit skips every destructor, so the engine is never closed and its journal stays for
  // the check below.
  const pid_t child = spawn([&] {
    Engine engine;
    if (start(engine, folder) != Status::Ok) return 1;
    bool exists = false;
    // T is made only when it is missing, so a session can run on an existing register or on an
    // empty folder.
    if (engine.tableExists("T", &exists) != Status::Ok || (!exists && makeTable(engine) != Status::Ok)) return 2;
    // The backup is taken before the new records are added, so it holds the file as it was before
    // from..to.
    if (!backup.empty() && engine.backup(backup) != Status::Ok) return 3;
    if (add(engine, from, to, true) != Status::Ok) return 4;
    ::_exit(0);  // while the engine is open, as a kill ends it
  });
  ASSERT_EQ(waitFor(child), 0);
  ASSERT_TRUE(fs::exists(folder / "vantory.db-wal"));
}

// Reads both register files once, when it is made. expectUnchanged later reads them again and
// compares them byte for byte.
struct Snapshot {
  explicit Snapshot(const fs::path& where) : folder(where) {
    for (const char* name : {"vantory.db", "vantory.db-wal"}) files.emplace_back(name, readFile(folder / name));
  }
  // The files that were there are byte for byte as they were.
  void expectUnchanged(const std::string& what) const {
    for (const auto& [name, contents] : files) {
      EXPECT_TRUE(readFile(folder / name) == contents) << what << ": " << name << " was changed";
    }
  }
  fs::path folder;
  std::vector<std::pair<std::string, std::string>> files;
};

// Each case plants a journal beside the register. The engine must refuse with ForeignJournal and
// leave both files untouched, and once the journal is moved away the file must open with the
// records in remains.
TEST(RegisterFiles, AJournalThatIsNotTheFilesIsRefusedAndBothAreLeftAsTheyAre) {
  struct Case {
    const char* what;
    void (*plant)(const fs::path& folder, const fs::path& elsewhere);
    const char* remains;  // the records once the journal is set aside
  };
  const Case cases[] = {
      {"another program's journal",
       [](const fs::path& folder, const fs::path& elsewhere) {
         const fs::path other = elsewhere / "other.db";
         // Makes a WAL-mode SQLite database elsewhere; its -wal file is then copied in as if it
         // were the register's journal.
         ASSERT_EQ(px::runSql(other, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);", true), "");
         fs::copy_file(other.string() + "-wal", folder / "vantory.db-wal");
       },
       "1-20"},
      {"another register's journal",
       [](const fs::path& folder, const fs::path& elsewhere) {
         makeRegister(elsewhere);
         killedSession(elsewhere, 21, 30);
         fs::copy_file(elsewhere / "vantory.db-wal", folder / "vantory.db-wal");
       },
       "1-20"},
      {"a killed session's journal beside a backup put back over the file",
       [](const fs::path& folder, const fs::path&) {
         // The journal holds commits 21..30 made after the backup, so it belongs to a newer file
         // than the backup now lying in its place.
         killedSession(folder, 21, 30, "vantory-backup.db");
         fs::copy_file(folder / "vantory-backup.db", folder / "vantory.db", fs::copy_options::overwrite_existing);
       },
       "1-20"},
      {"a journal beside a new file, the old one having been deleted",
       [](const fs::path& folder, const fs::path&) {
         killedSession(folder, 21, 30);
         // With the file deleted, the later start succeeds, but opening T then fails and numbers
         // reports that status.
         fs::remove(folder / "vantory.db");
       },
       "status 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    makeRegister(dir.path());
    c.plant(dir.path(), elsewhere);
    // The shared-memory file is removed before the snapshot, so the engine finds only the database
    // and the planted journal.
    fs::remove(dir / "vantory.db-shm");
    const Snapshot before(dir.path());

    Engine engine;
    EXPECT_EQ(start(engine, dir.path()), Status::ForeignJournal);
    before.expectUnchanged(c.what);

    // With the journal moved away the file opens as it was.
    std::error_code ec;
    // Rename errors go into ec and are not checked. The same engine object is started again after
    // its refusal.
    fs::rename(dir / "vantory.db-wal", elsewhere / "set-aside", ec);
    EXPECT_EQ(start(engine, dir.path()), Status::Ok);
    EXPECT_EQ(numbers(engine), c.remains);
  }
}

// After replay the file holds the killed session's records. A normal commit and then a second
// killed session must both land on top of it, so the journal written after the replay is taken as
// the file's own.
TEST(RegisterFiles, AKilledSessionsJournalIsReplayedIntoItsOwnFile) {
  struct Case {
    const char* what;
    int from;
    int to;
  };
  // Enough single commits make SQLite copy part of the journal into the
  // file before the kill.
  const Case cases[] = {{"a few commits", 21, 25}, {"a partly copied journal", 21, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    makeRegister(dir.path());
    killedSession(dir.path(), c.from, c.to);
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    EXPECT_EQ(numbers(engine), "1-" + std::to_string(c.to));
    // And it goes on from there: the next commit continues the file's mark.
    ASSERT_EQ(add(engine, c.to + 1, c.to + 1), Status::Ok);
    // The engine is closed before the child session opens the folder and is started again
    // afterwards.
    engine.exit();
    killedSession(dir.path(), c.to + 2, c.to + 2);
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    EXPECT_EQ(numbers(engine), "1-" + std::to_string(c.to + 2));
  }
}

// A plain SQLite database named like the register must be refused as NotOurs, with the database
// and its journal byte for byte as they were and no shared-memory file made.
TEST(RegisterFiles, AnotherProgramsDatabaseAndItsJournalAreRefusedAndLeftAsTheyAre) {
  struct Case {
    const char* what;
    const char* sql;
  };
  const Case cases[] = {
      {"its tables in the file and in the journal",
       "PRAGMA journal_mode=WAL; CREATE TABLE notes(x); PRAGMA wal_checkpoint; INSERT INTO notes VALUES('mine');"},
      {"its tables in the journal only", "PRAGMA journal_mode=WAL; CREATE TABLE notes(x);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(px::runSql(dir / "vantory.db", c.sql, true), "");
    ASSERT_TRUE(fs::exists(dir / "vantory.db-wal"));
    fs::remove(dir / "vantory.db-shm");
    const Snapshot before(dir.path());
    Engine engine;
    EXPECT_EQ(start(engine, dir.path()), Status::NotOurs);
    before.expectUnchanged(c.what);
    EXPECT_FALSE(fs::exists(dir / "vantory.db-shm")) << "nothing is made beside it either";
  }
}

// Each case edits the register's SQL directly. The assert that no journal is left makes sure the
// edit sits in the file itself, which the engine must then refuse as Corrupt without writing to
// it.
TEST(RegisterFiles, ARegisterWhoseTablesDoNotMatchTheirLayoutIsRefusedAsDamaged) {
  struct Case {
    const char* what;
    std::string sql;
  };
  // Copies every row twice into a table without a key, so each num occurs twice.
  const std::string rebuild = "CREATE TABLE T2(num INTEGER, name TEXT, amount REAL);"
                              "INSERT INTO T2 SELECT * FROM T; INSERT INTO T2 SELECT * FROM T;"
                              "DROP TABLE T; ALTER TABLE T2 RENAME TO T;";
  const Case cases[] = {
      {"a text in a number key field", "UPDATE T SET num='x' || num WHERE num=3;"},
      {"a renamed column", "ALTER TABLE T RENAME COLUMN amount TO amt;"},
      {"a table rebuilt without its key, with duplicates", rebuild},
      {"a column of another type",
       "CREATE TABLE T2(num TEXT NOT NULL, name TEXT, amount REAL, PRIMARY KEY(num)) WITHOUT ROWID;"
       "INSERT INTO T2 SELECT * FROM T; DROP TABLE T; ALTER TABLE T2 RENAME TO T;"},
      {"a column added", "ALTER TABLE T ADD COLUMN extra INTEGER;"},
      {"a table of the catalog gone", "DROP TABLE T;"},
      {"a trigger that changes what writes do",
       "CREATE TRIGGER t_add AFTER INSERT ON T BEGIN DELETE FROM T WHERE num=1; END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    makeRegister(dir.path());
    ASSERT_EQ(px::runSql(dir / "vantory.db", c.sql), "");
    ASSERT_FALSE(fs::exists(dir / "vantory.db-wal"));
    const std::string before = readFile(dir / "vantory.db");
    Engine engine;
    EXPECT_EQ(start(engine, dir.path()), Status::Corrupt);
    EXPECT_TRUE(readFile(dir / "vantory.db") == before) << "the file was changed";
  }
}

TEST(RegisterFiles, ARegisterWithADamagedPageIsRefusedAsDamaged) {
  TempDir dir;
  {
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    ASSERT_EQ(makeTable(engine), Status::Ok);
    ASSERT_EQ(add(engine, 1, 600, true), Status::Ok);  // T spans several pages
  }
  // SQLite numbers pages from 1, so root page r starts at byte (r-1)*pageSize. Root above 1 keeps
  // the write off page 1 and its file header.
  const std::int64_t root = px::queryInt(dir / "vantory.db", "SELECT rootpage FROM sqlite_schema WHERE name='T'");
  const std::int64_t pageSize = px::queryInt(dir / "vantory.db", "PRAGMA page_size");
  ASSERT_GT(root, 1);
  {
    // The root page's cell pointers point nowhere.
    std::fstream file(dir / "vantory.db", std::ios::in | std::ios::out | std::ios::binary);
    // The root of a multi-page table is an interior page, whose 12-byte header is followed by the
    // cell pointer array. With root 3 and pages of 4096 bytes the write starts at 8204 and
    // overwrites 8 two-byte pointers.
    file.seekp((root - 1) * pageSize + 12);
    const std::string garbage(16, '\xEE');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  const std::string before = readFile(dir / "vantory.db");
  Engine engine;
  EXPECT_EQ(start(engine, dir.path()), Status::Corrupt);
  EXPECT_TRUE(readFile(dir / "vantory.db") == before) << "the file was changed";
}

// Each pass kills the first start after one more write. The next normal start must open the folder
// and either find T or be able to make it. The loop ends once a run gets through without the kill.
TEST(RegisterFiles, AFirstStartKilledAtAnyWriteLeavesAFolderTheNextStartOpens) {
  bool completed = false;
  for (int writes = 0; writes < 100 && !completed; ++writes) {
    SCOPED_TRACE("killed after " + std::to_string(writes) + " writes");
    TempDir dir;
    const int status = waitFor(spawn([&] {
      Engine engine;
      px::armExit(writes);
      if (start(engine, dir.path(), true) != Status::Ok) return 1;
      if (engine.createTable("T", {{"num", FieldType::Short, 0}}) != Status::Ok) return 2;
      // Disarming after createTable lets a run that was never killed exit with 0.
      px::disarmFaults();
      return 0;
    }));
    ASSERT_TRUE(status == 0 || status == px::kExitedByFault) << status;
    completed = status == 0;
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    bool exists = false;
    ASSERT_EQ(engine.tableExists("T", &exists), Status::Ok);
    EXPECT_TRUE(exists || engine.createTable("T", {{"num", FieldType::Short, 0}}) == Status::Ok);
  }
  EXPECT_TRUE(completed);
}

TEST(RegisterFiles, ABackupKilledMidwayLeavesNothingUnderTheBackupsName) {
  TempDir dir;
  makeRegister(dir.path());
  {
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    ASSERT_EQ(add(engine, 21, 400, true), Status::Ok);  // a backup of several pages
  }
  // The kill is armed only after start, so it lands in the backup's own writes. The 400 records
  // make the backup long enough that it cannot finish first.
  const int status = waitFor(spawn([&] {
    Engine engine;
    if (start(engine, dir.path(), true) != Status::Ok) return 1;
    px::armExit(2);
    engine.backup("vantory-1992-12-01.db");
    ::_exit(0);
  }));
  ASSERT_EQ(status, px::kExitedByFault);
  EXPECT_FALSE(fs::exists(dir / "vantory-1992-12-01.db"));
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // Besides the register's own files and vantory.ini, only names with the hidden
    // ".vantory-1992-12-01.db." prefix may be left; nothing may carry the backup's real name.
    EXPECT_TRUE(name.rfind("vantory.db", 0) == 0 || name.rfind(".vantory-1992-12-01.db.", 0) == 0 ||
                name == "vantory.ini")
        << name;
  }

  // A backup that fails says so and leaves nothing behind.
  {
    Engine engine;
    ASSERT_EQ(start(engine, dir.path(), true), Status::Ok);
    // Armed faults make this backup fail with DiskError, and no file of its name may appear.
    px::armFaults(2);
    EXPECT_EQ(engine.backup("vantory-1992-12-02.db"), Status::DiskError);
    px::disarmFaults();
    EXPECT_FALSE(fs::exists(dir / "vantory-1992-12-02.db"));
    // The name the killed run used is still free, and a backup under it now succeeds.
    ASSERT_EQ(engine.backup("vantory-1992-12-01.db"), Status::Ok);
  }
  fs::create_directory(dir / "copy");
  // The backup is copied under the register's file name into a folder of its own, so a plain start
  // must open it with all 400 records.
  fs::copy_file(dir / "vantory-1992-12-01.db", dir / "copy" / "vantory.db");
  Engine copy;
  ASSERT_EQ(start(copy, dir / "copy"), Status::Ok);
  EXPECT_EQ(numbers(copy), "1-400");
}

}  // namespace
