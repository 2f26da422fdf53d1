// The keyed table engine: key order, cursors, searches, writes, tables,
// drives, units of work and the files it keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/px/engine.h"
#include "tests/support/tempdir.h"

namespace {

using px::Cursor;
using px::Engine;
using px::FieldDef;
using px::FieldType;
using px::RecordBuffer;
using px::Status;
using testing_support::TempDir;

// Fields: acct A1, num S, name A25, amount $, day D.
std::vector<FieldDef> itemFields() {
  // Alpha fields carry a width in bytes, and the other types take 0. The day field is never
  // written by fill, so it stays blank.
  return {{"acct", FieldType::Alpha, 1},
          {"num", FieldType::Short, 0},
          {"name", FieldType::Alpha, 25},
          {"amount", FieldType::Money, 0},
          {"day", FieldType::Date, 0}};
}

// The day is not part of Item; name defaults to empty and amount to 0.
struct Item {
  Item(std::string a, int n, std::string nm = "", double amt = 0)
      : acct(std::move(a)), num(n), name(std::move(nm)), amount(amt) {}
  std::string acct;
  int num;
  std::string name;
  double amount;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(init(engine), Status::Ok); }

  Status init(Engine& e, int maxTables = 32) {
    px::EngineConfig config;
    config.workingFolder = dir.path();
    // driveA is read at each call through the captured this, so a test that changes driveA moves
    // drive A at once. Every other drive gets an empty setting.
    config.driveSetting = [this](char drive) { return drive == 'A' ? driveA : std::string(); };
    config.maxTables = maxTables;
    return e.init(std::move(config));
  }

  // A keyed item table with these records.
  void makeItems(const std::string& table, const std::vector<Item>& items, int keyFields = 2) {
    ASSERT_EQ(engine.createTable(table, itemFields()), Status::Ok);
    if (keyFields > 0) {
      ASSERT_EQ(engine.addKey(table, keyFields), Status::Ok);
    }
    auto c = open(table);
    for (const Item& item : items) ASSERT_EQ(insert(*c, item), Status::Ok) << item.num;
  }

  std::unique_ptr<Cursor> open(const std::string& table, bool save = true) {
    std::unique_ptr<Cursor> c;
    // EXPECT rather than ASSERT, so a failed open returns an empty pointer to the caller.
    EXPECT_EQ(engine.open(table, save, &c), Status::Ok) << table;
    return c;
  }

  // The day field is left as it was in the buffer.
  static void fill(RecordBuffer& b, const Item& item) {
    b.putAlpha(1, item.acct);
    b.putShort(2, static_cast<std::int16_t>(item.num));
    b.putAlpha(3, item.name);
    b.putMoney(4, item.amount);
  }

  static Status insert(Cursor& c, const Item& item) {
    RecordBuffer b(c.schema());
    fill(b, item);
    return c.insert(b);
  }

  // "acct/num" of the current record, or the status when there is none.
  static std::string current(Cursor& c) {
    RecordBuffer b(c.schema());
    // Any status other than Ok becomes "status " plus its code. For example, "status 203" is what
    // these tests see when there is no current record.
    if (Status st = c.get(b); st != Status::Ok) return "status " + std::to_string(px::code(st));
    // Two bytes: the one character of the A1 field plus its terminator.
    char acct[2];
    std::int16_t num = 0;
    b.getAlpha(1, 2, acct);
    b.getShort(2, &num);
    return std::string(acct) + "/" + std::to_string(num);
  }

  // Every record from first to last, as current() gives them.
  static std::vector<std::string> walk(Cursor& c) {
    std::vector<std::string> out;
    for (Status st = c.first(); st == Status::Ok; st = c.next()) out.push_back(current(c));
    return out;
  }

  static std::vector<std::string> walkBack(Cursor& c) {
    std::vector<std::string> out;
    for (Status st = c.last(); st == Status::Ok; st = c.prev()) out.push_back(current(c));
    return out;
  }

  // Worked example: numbered("0", 1, 3) gives 0/1 P1 1.5, 0/2 P2 3.0 and 0/3 P3 4.5.
  static std::vector<Item> numbered(const std::string& acct, int from, int to) {
    std::vector<Item> items;
    for (int n = from; n <= to; ++n) items.push_back({acct, n, "P" + std::to_string(n), n * 1.5});
    return items;
  }

  TempDir dir;
  std::string driveA;
  // Declared last so it is destroyed first, before driveA, which its setting callback reads, and
  // before dir is removed.
  Engine engine;
};

TEST_F(EngineTest, RecordsComeInKeyOrderWhateverTheInsertOrder) {
  // Texts compare by bytes, a prefix first; numbers as numbers.
  makeItems("T", {{"b", 2}, {"a", 10}, {"B", 7}, {"a", -3}, {"a", 2}, {"\x01", 5}, {"ab", 1}});
  // An A1 field keeps one byte: "ab" is stored as a/1.
  auto c = open("T");
  // Byte order puts 0x01 before B, B before a, and a before b. Within account a, numbers sort
  // numerically: -3, 1, 2, 10. The ab item is stored as a/1.
  const std::vector<std::string> expected = {"\x01/5", "B/7", "a/-3", "a/1", "a/2", "a/10", "b/2"};
  EXPECT_EQ(walk(*c), expected);
  std::vector<std::string> back = expected;
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(walkBack(*c), back);
}

TEST_F(EngineTest, LongerTextKeysSortAfterTheirPrefix) {
  ASSERT_EQ(engine.createTable("S", {{"k", FieldType::Alpha, 30}, {"n", FieldType::Short, 0}}), Status::Ok);
  ASSERT_EQ(engine.addKey("S", 2), Status::Ok);
  auto c = open("S");
  for (const char* k : {"1001", "10000", "1000", "100", "Zeta", "zeta", "a"}) {
    RecordBuffer b(c->schema());
    b.putAlpha(1, k);
    b.putShort(2, 1);
    ASSERT_EQ(c->insert(b), Status::Ok);
  }
  std::vector<std::string> keys;
  for (Status st = c->first(); st == Status::Ok; st = c->next()) {
    RecordBuffer b(c->schema());
    c->get(b);
    char k[31];
    b.getAlpha(1, 31, k);
    keys.emplace_back(k);
  }
  // 10000 precedes 1001 because the fourth byte 0 is below 1, and 100 precedes 1000 as its prefix.
  // The uppercase Zeta sorts before a and zeta by byte value.
  EXPECT_EQ(keys, (std::vector<std::string>{"100", "1000", "10000", "1001", "Zeta", "a", "zeta"}));
}

TEST_F(EngineTest, OpeningMakesTheFirstRecordCurrentAndMovesStopAtTheEnds) {
  makeItems("T", numbered("0", 1, 3));
  auto c = open("T");
  EXPECT_EQ(current(*c), "0/1");
  // A move past either end reports it and keeps the current record, as the checks on 0/1 and 0/3
  // show.
  EXPECT_EQ(c->prev(), Status::StartOfTable);
  EXPECT_EQ(current(*c), "0/1");
  ASSERT_EQ(c->last(), Status::Ok);
  EXPECT_EQ(c->next(), Status::EndOfTable);
  EXPECT_EQ(current(*c), "0/3");

  ASSERT_EQ(engine.createTable("E", itemFields()), Status::Ok);
  ASSERT_EQ(engine.addKey("E", 2), Status::Ok);
  auto empty = open("E");
  // An empty table opens with no current record.
  EXPECT_EQ(current(*empty), "status 203");
  EXPECT_EQ(empty->first(), Status::EndOfTable);
  EXPECT_EQ(empty->next(), Status::EndOfTable);
  EXPECT_EQ(empty->prev(), Status::EndOfTable);  // prev from "after last" is last: none
}

TEST_F(EngineTest, WalksAcrossManyBlocksBothWays) {
  makeItems("T", numbered("0", 1, 1500));
  auto c = open("T");
  const auto forward = walk(*c);
  ASSERT_EQ(forward.size(), 1500u);
  EXPECT_EQ(forward[0], "0/1");
  EXPECT_EQ(forward[1499], "0/1500");
  auto back = walkBack(*c);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, forward);
}

TEST_F(EngineTest, SearchKeyFindsTheFirstMatchOnOneOrMoreFields) {
  makeItems("T", {{"1", 7}, {"0", 5}, {"1", 3}, {"2", 1}, {"0", 9}});
  auto c = open("T");
  RecordBuffer b(c->schema());
  b.putAlpha(1, "1");
  // The last argument 0 finds the first match in key order, and 1 the next match after the current
  // record. So "1" gives 1/3, then 1/7, then nothing.
  ASSERT_EQ(c->searchKey(b, 1, 0), Status::Ok);
  EXPECT_EQ(current(*c), "1/3");
  ASSERT_EQ(c->searchKey(b, 1, 1), Status::Ok);
  EXPECT_EQ(current(*c), "1/7");
  EXPECT_EQ(c->searchKey(b, 1, 1), Status::RecNotFound);
  EXPECT_EQ(current(*c), "1/7") << "a failed search leaves the position";

  b.putAlpha(1, "0");
  b.putShort(2, 9);
  ASSERT_EQ(c->searchKey(b, 2, 0), Status::Ok);
  EXPECT_EQ(current(*c), "0/9");
  b.putShort(2, 8);
  // No 0/8 exists, and the search does not land on a neighbour; it reports not found and stays on
  // 0/9.
  EXPECT_EQ(c->searchKey(b, 2, 0), Status::RecNotFound);
  EXPECT_EQ(current(*c), "0/9");
  EXPECT_EQ(c->next(), Status::Ok) << "moves go on from a found record";
  EXPECT_EQ(current(*c), "1/3");

  // Three fields exceed the two-field key, zero fields is meaningless, and 2 is no search mode.
  EXPECT_EQ(c->searchKey(b, 3, 0), Status::BadParameter);
  EXPECT_EQ(c->searchKey(b, 0, 0), Status::BadParameter);
  EXPECT_EQ(c->searchKey(b, 1, 2), Status::BadParameter);
}

TEST_F(EngineTest, SearchFieldWalksMatchesOfAnyFieldInKeyOrder) {
  makeItems("T", {{"0", 4, "Acme"}, {"1", 1, "Acme"}, {"0", 2, "Bolt"}, {"0", 1, "Acme"}, {"2", 9, "acme"}});
  auto c = open("T");
  RecordBuffer b(c->schema());
  b.putAlpha(3, "Acme");
  std::vector<std::string> found;
  // Matches are exact and case sensitive, so acme on account 2 is not found. The order is key
  // order, not insertion order.
  for (Status st = c->searchField(b, 3, 0); st == Status::Ok; st = c->searchField(b, 3, 1)) {
    found.push_back(current(*c));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"0/1", "0/4", "1/1"}));
  b.putAlpha(3, "Nobody");
  EXPECT_EQ(c->searchField(b, 3, 0), Status::RecNotFound);
  // Field 6 lies past the five fields.
  EXPECT_EQ(c->searchField(b, 6, 0), Status::BadFieldHandle);
}

TEST_F(EngineTest, SearchesAndMovesLeaveTheBufferAlone) {
  makeItems("T", numbered("0", 1, 3));
  auto c = open("T");
  RecordBuffer b(c->schema());
  fill(b, {"0", 2, "marker", 0.25});
  const px::Row before = b.values();
  ASSERT_EQ(c->searchKey(b, 2, 0), Status::Ok);
  ASSERT_EQ(c->next(), Status::Ok);
  ASSERT_EQ(c->first(), Status::Ok);
  // Searches read their values from b without writing it. Only get below replaces the name.
  ASSERT_EQ(c->searchField(b, 3, 0), Status::RecNotFound);
  char name[26];
  b.getAlpha(3, 26, name);
  EXPECT_STREQ(name, "marker");
  ASSERT_EQ(c->get(b), Status::Ok);
  b.getAlpha(3, 26, name);
  EXPECT_STREQ(name, "P1");
}

TEST_F(EngineTest, InsertOfAnExistingKeyIs97AndChangesNothing) {
  makeItems("T", {{"0", 1, "first", 1.0}, {"0", 2, "second", 2.0}});
  auto c = open("T");
  ASSERT_EQ(c->last(), Status::Ok);
  // The refused insert leaves both the position on 0/2 and the stored 0/1 record as they were.
  EXPECT_EQ(insert(*c, {"0", 1, "again", 9.0}), Status::KeyViol);
  EXPECT_EQ(current(*c), "0/2");
  ASSERT_EQ(c->first(), Status::Ok);
  RecordBuffer b(c->schema());
  ASSERT_EQ(c->get(b), Status::Ok);
  char name[26];
  b.getAlpha(3, 26, name);
  EXPECT_STREQ(name, "first");
  std::int32_t n = 0;
  ASSERT_EQ(c->count(&n), Status::Ok);
  EXPECT_EQ(n, 2);
}

TEST_F(EngineTest, InsertMakesTheNewRecordCurrent) {
  makeItems("T", {{"0", 1}, {"0", 5}});
  auto c = open("T");
  ASSERT_EQ(insert(*c, {"0", 3}), Status::Ok);
  EXPECT_EQ(current(*c), "0/3");
  ASSERT_EQ(c->next(), Status::Ok);
  EXPECT_EQ(current(*c), "0/5");
}

TEST_F(EngineTest, DeleteMakesTheNextRecordCurrent) {
  makeItems("T", numbered("0", 1, 3));
  auto c = open("T");
  // The record after the removed one becomes current. Removing the last leaves none, yet prev from
  // there reaches 0/2.
  ASSERT_EQ(c->remove(), Status::Ok);
  EXPECT_EQ(current(*c), "0/2");
  ASSERT_EQ(c->last(), Status::Ok);
  ASSERT_EQ(c->remove(), Status::Ok);
  EXPECT_EQ(current(*c), "status 203") << "no record follows the last";
  EXPECT_EQ(c->next(), Status::EndOfTable);
  EXPECT_EQ(c->remove(), Status::NoCurrentRecord);
  ASSERT_EQ(c->prev(), Status::Ok);
  EXPECT_EQ(current(*c), "0/2");
}

TEST_F(EngineTest, APassThatDeletesAsItGoesVisitsEveryRecordOnce) {
  // Keep the multiples of 3 of account 1, drop the rest; accounts 0 and 2 untouched.
  std::vector<Item> items = numbered("1", 1, 200);
  for (const Item& i : numbered("0", 1, 20)) items.push_back(i);
  for (const Item& i : numbered("2", 1, 20)) items.push_back(i);
  makeItems("T", items);
  auto c = open("T");
  RecordBuffer b(c->schema());
  b.putAlpha(1, "1");
  int visited = 0;
  Status st = c->searchKey(b, 1, 0);
  // A remove already makes the next record current, so calling next would skip one. Instead get
  // checks that a record follows. The loop stops at the first record of account 2.
  while (st == Status::Ok) {
    ASSERT_EQ(c->get(b), Status::Ok);
    char acct[2];
    std::int16_t num = 0;
    b.getAlpha(1, 2, acct);
    b.getShort(2, &num);
    if (std::string(acct) != "1") break;
    ++visited;
    if (num % 3 != 0) {
      ASSERT_EQ(c->remove(), Status::Ok);
      // get fails only when the removed record was the last in the table.
      st = c->get(b) == Status::Ok ? Status::Ok : Status::EndOfTable;
    } else {
      st = c->next();
    }
  }
  EXPECT_EQ(visited, 200);
  std::int32_t n = 0;
  c->count(&n);
  // 200 numbers hold 66 multiples of 3, kept alongside the 20 records of account 0 and the 20 of
  // account 2.
  EXPECT_EQ(n, 66 + 40);
}

TEST_F(EngineTest, UpdateReplacesTheCurrentRecordAndFollowsAKeyChange) {
  makeItems("T", numbered("0", 1, 5));
  auto c = open("T");
  RecordBuffer b(c->schema());
  ASSERT_EQ(c->next(), Status::Ok);  // 0/2
  ASSERT_EQ(c->get(b), Status::Ok);
  b.putShort(2, 4);
  // 0/4 already exists, so the update is refused and the record stays 0/2.
  EXPECT_EQ(c->update(b), Status::KeyViol);
  EXPECT_EQ(current(*c), "0/2");

  b.putShort(2, 40);
  b.putAlpha(3, "renumbered");
  ASSERT_EQ(c->update(b), Status::Ok);
  // The record moves to its new key's place. 40 sorts numerically after 5, so nothing follows it.
  EXPECT_EQ(current(*c), "0/40");
  EXPECT_EQ(c->next(), Status::EndOfTable);
  EXPECT_EQ(walk(*c), (std::vector<std::string>{"0/1", "0/3", "0/4", "0/5", "0/40"}));
}

TEST_F(EngineTest, TwoCursorsOnOneTableMoveIndependentlyAndSeeEachOthersChanges) {
  makeItems("T", numbered("0", 1, 40));
  auto walker = open("T");
  auto editor = open("T");
  // Nine moves from 0/1 reach 0/10.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(walker->next(), Status::Ok);
  ASSERT_EQ(current(*walker), "0/10");
  EXPECT_EQ(current(*editor), "0/1");

  // The editor deletes the walker's record and the next one, and adds one.
  RecordBuffer b(editor->schema());
  b.putAlpha(1, "0");
  b.putShort(2, 10);
  ASSERT_EQ(editor->searchKey(b, 2, 0), Status::Ok);
  // The first remove takes 0/10 and makes 0/11 current, and the second removes 0/11. The insert
  // then puts 0/11 back as a new record.
  ASSERT_EQ(editor->remove(), Status::Ok);
  ASSERT_EQ(editor->remove(), Status::Ok);
  ASSERT_EQ(insert(*editor, {"0", 11, "inserted again"}), Status::Ok);
  // Changed between the walker's block and its next fetch.
  ASSERT_EQ(insert(*editor, {"0", 99, "late"}), Status::Ok);

  // The walker's record is gone, so it has no current record. Yet its next goes to the new 0/11
  // and prev skips back to 0/9.
  EXPECT_EQ(current(*walker), "status 203");
  ASSERT_EQ(walker->next(), Status::Ok);
  EXPECT_EQ(current(*walker), "0/11");
  ASSERT_EQ(walker->prev(), Status::Ok);
  EXPECT_EQ(current(*walker), "0/9");
  ASSERT_EQ(walker->last(), Status::Ok);
  EXPECT_EQ(current(*walker), "0/99");
}

TEST_F(EngineTest, RecordNumbersSaveAndRestoreAPosition) {
  makeItems("T", numbered("0", 1, 50));
  auto c = open("T");
  for (int i = 0; i < 30; ++i) c->next();
  std::int32_t saved = 0;
  ASSERT_EQ(c->recordNumber(&saved), Status::Ok);
  // Numbers count from 1 in key order, so 30 moves from the first record give record 31.
  EXPECT_EQ(saved, 31);
  ASSERT_EQ(c->first(), Status::Ok);
  ASSERT_EQ(c->gotoRecord(saved), Status::Ok);
  EXPECT_EQ(current(*c), "0/31");
  ASSERT_EQ(c->next(), Status::Ok);
  EXPECT_EQ(current(*c), "0/32");
  // Only 50 records exist, and 0 is below the first number.
  EXPECT_EQ(c->gotoRecord(51), Status::RecNotFound);
  EXPECT_EQ(c->gotoRecord(0), Status::BadParameter);
}

TEST_F(EngineTest, AnUnkeyedTableKeepsInsertionOrderUntilKeyed) {
  // Unkeyed: passing 0 key fields leaves records in the order they were inserted.
  makeItems("U", {{"0", 3}, {"0", 1}, {"0", 2}}, 0);
  {
    auto c = open("U");
    EXPECT_EQ(walk(*c), (std::vector<std::string>{"0/3", "0/1", "0/2"}));
    RecordBuffer b(c->schema());
    EXPECT_EQ(c->searchKey(b, 1, 0), Status::NotKeyed);
    // The table is open in this scope, so keying it is refused; the keying after the scope
    // succeeds.
    EXPECT_EQ(engine.addKey("U", 2), Status::TableOpen);
  }
  ASSERT_EQ(engine.addKey("U", 2), Status::Ok);
  auto c = open("U");
  EXPECT_EQ(walk(*c), (std::vector<std::string>{"0/1", "0/2", "0/3"}));
  EXPECT_EQ(insert(*c, {"0", 2}), Status::KeyViol);
}

TEST_F(EngineTest, KeyingATableWithDuplicateOrBlankKeysFailsAndKeepsIt) {
  makeItems("U", {{"0", 1, "one"}, {"0", 1, "dup"}}, 0);
  // Two records share 0/1.
  EXPECT_EQ(engine.addKey("U", 2), Status::KeyViol);
  {
    auto c = open("U");
    EXPECT_EQ(walk(*c).size(), 2u);
    RecordBuffer b(c->schema());
    b.putAlpha(1, "0");  // num left blank
    ASSERT_EQ(c->insert(b), Status::Ok);
  }
  // Keying on acct alone fails because all three records share 0. Keying on three fields meets the
  // third record's blank num. Six fields exceed the five there are.
  EXPECT_EQ(engine.addKey("U", 1), Status::KeyViol);
  EXPECT_EQ(engine.addKey("U", 3), Status::BlankKey);
  EXPECT_EQ(engine.addKey("U", 6), Status::BadParameter);
  auto c = open("U");
  // Every failed keying left the table and its three records alone.
  EXPECT_EQ(walk(*c).size(), 3u);
}

TEST_F(EngineTest, BlankKeyFieldsAreRefused) {
  makeItems("T", {});
  auto c = open("T");
  RecordBuffer b(c->schema());
  b.putAlpha(1, "0");
  // num is still blank in this buffer.
  EXPECT_EQ(c->insert(b), Status::BlankKey);
  b.putShort(2, 1);
  b.putAlpha(1, "");  // a blank text key is a value like any other
  EXPECT_EQ(c->insert(b), Status::Ok);
}

TEST_F(EngineTest, TablesAreCreatedCheckedAndDeleted) {
  bool exists = true;
  ASSERT_EQ(engine.tableExists("T", &exists), Status::Ok);
  EXPECT_FALSE(exists);
  std::unique_ptr<Cursor> c;
  EXPECT_EQ(engine.open("T", true, &c), Status::TableNotFound);
  makeItems("T", numbered("0", 1, 2));
  // Lowercase t finds the table created as T.
  ASSERT_EQ(engine.tableExists("t", &exists), Status::Ok);
  EXPECT_TRUE(exists) << "names are not case sensitive";
  EXPECT_EQ(engine.createTable("T", itemFields()), Status::TableExists);
  {
    auto open1 = open("T");
    // A table with an open cursor cannot be deleted.
    EXPECT_EQ(engine.deleteTable("T"), Status::TableOpen);
  }
  ASSERT_EQ(engine.deleteTable("T"), Status::Ok);
  ASSERT_EQ(engine.tableExists("T", &exists), Status::Ok);
  EXPECT_FALSE(exists);
  EXPECT_EQ(engine.deleteTable("T"), Status::TableNotFound);
  // Made again, it starts empty.
  makeItems("T", {});
  auto again = open("T");
  EXPECT_TRUE(walk(*again).empty());
}

TEST_F(EngineTest, NamesAndFieldsThatCouldBeSqlAreRefused) {
  const std::vector<std::string> badTables = {
      "", "T; DROP TABLE T", "T\"", "px_catalog", "sqlite_schema", "9T", "C:T", "A:", "B:T x", "T--", "a.b"};
  for (const std::string& name : badTables) {
    EXPECT_EQ(engine.createTable(name, itemFields()), Status::BadTableName) << name;
    std::unique_ptr<Cursor> c;
    EXPECT_EQ(engine.open(name, true, &c), Status::BadTableName) << name;
  }
  EXPECT_EQ(engine.createTable("T", {{"a\" TEXT); DROP TABLE x; --", FieldType::Short, 0}}), Status::BadFieldName);
  // Field names clash regardless of case, and an Alpha field needs a width above 0.
  EXPECT_EQ(engine.createTable("T", {{"a", FieldType::Short, 0}, {"A", FieldType::Short, 0}}), Status::BadFieldName);
  EXPECT_EQ(engine.createTable("T", {{"a", FieldType::Alpha, 0}}), Status::BadFieldType);

  // Values are only ever data.
  makeItems("T", {{"0", 1, "Robert'); DROP TABLE T;--"}});
  auto c = open("T");
  RecordBuffer b(c->schema());
  ASSERT_EQ(c->get(b), Status::Ok);
  char name[26];
  b.getAlpha(3, 26, name);
  // A value full of SQL text comes back byte for byte.
  EXPECT_STREQ(name, "Robert'); DROP TABLE T;--");
}

TEST_F(EngineTest, ConfiguredTableNamesAreTheOnlyOnesAccepted) {
  Engine strict;
  engine.exit();
  px::EngineConfig config;
  config.workingFolder = dir.path();
  // Once tableNames is set, only the listed names are accepted, and a drive prefix on a listed
  // name still passes.
  config.tableNames = {"Checks"};
  ASSERT_EQ(strict.init(std::move(config)), Status::Ok);
  EXPECT_EQ(strict.createTable("Checks", itemFields()), Status::Ok);
  EXPECT_EQ(strict.createTable("B:Checks", itemFields()), Status::Ok);
  EXPECT_EQ(strict.createTable("Other", itemFields()), Status::BadTableName);
}

TEST_F(EngineTest, CopyMakesAnIndependentTableAndReplacesAnOldOne) {
  makeItems("T", numbered("0", 1, 30));
  ASSERT_EQ(engine.copyTable("T", "B:T"), Status::Ok);
  // With drive B unset, its tables live in floppy-b under the working folder.
  EXPECT_TRUE(std::filesystem::exists(dir / "floppy-b" / "vantory.db"));
  {
    auto copy = open("B:T");
    EXPECT_EQ(walk(*copy).size(), 30u);
    ASSERT_EQ(copy->remove(), Status::Ok);
  }
  auto original = open("T");
  EXPECT_EQ(walk(*original).size(), 30u);
  ASSERT_EQ(original->first(), Status::Ok);
  ASSERT_EQ(original->remove(), Status::Ok);
  original.reset();
  ASSERT_EQ(engine.copyTable("T", "B:T"), Status::Ok);
  auto copy = open("B:T");
  // The second copy replaced the first, which had one record removed, with the original's 29.
  EXPECT_EQ(walk(*copy).size(), 29u);
  EXPECT_EQ(insert(*copy, {"0", 2}), Status::KeyViol) << "the copy keeps the key";
  // The copy opened at 1046 is still open, so it cannot be replaced. A table cannot be copied onto
  // itself.
  EXPECT_EQ(engine.copyTable("T", "B:T"), Status::TableOpen);
  EXPECT_EQ(engine.copyTable("T", "T"), Status::BadParameter);
  EXPECT_EQ(engine.copyTable("Missing", "B:T2"), Status::TableNotFound);
}

TEST_F(EngineTest, AddAppendsOnlyRecordsWhoseKeysAreNew) {
  makeItems("T", {{"0", 1, "kept"}, {"0", 2, "kept"}});
  ASSERT_EQ(engine.createTable("B:T", itemFields()), Status::Ok);
  ASSERT_EQ(engine.addKey("B:T", 2), Status::Ok);
  {
    auto floppy = open("B:T");
    for (const Item& i : {Item{"0", 2, "from floppy"}, Item{"0", 3, "from floppy"}, Item{"1", 1, "from floppy"}}) {
      ASSERT_EQ(insert(*floppy, i), Status::Ok);
    }
  }
  px::AddResult result;
  ASSERT_EQ(engine.addTable("B:T", "T", &result), Status::Ok);
  // 0/3 and 1/1 are new. 0/2 is skipped, and T's own 0/2 keeps its name, as the search below
  // checks.
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.skipped, 1);
  auto c = open("T");
  EXPECT_EQ(walk(*c), (std::vector<std::string>{"0/1", "0/2", "0/3", "1/1"}));
  RecordBuffer b(c->schema());
  b.putAlpha(1, "0");
  b.putShort(2, 2);
  ASSERT_EQ(c->searchKey(b, 2, 0), Status::Ok);
  c->get(b);
  char name[26];
  b.getAlpha(3, 26, name);
  EXPECT_STREQ(name, "kept");

  ASSERT_EQ(engine.createTable("Other", {{"x", FieldType::Short, 0}}), Status::Ok);
  // Both the field list and every width must equal the target's.
  EXPECT_EQ(engine.addTable("Other", "T", &result), Status::LayoutMismatch);
  std::vector<FieldDef> narrower = itemFields();
  narrower[2].width = 20;
  ASSERT_EQ(engine.createTable("Narrow", narrower), Status::Ok);
  EXPECT_EQ(engine.addTable("Narrow", "T", &result), Status::LayoutMismatch) << "widths must match too";
  EXPECT_EQ(engine.addTable("A:T", "T", &result), Status::TableNotFound);
}

TEST_F(EngineTest, DriveFolders) {
  bool exists = true;
  // Unset: floppy-a in the working folder, not made by a mere look.
  ASSERT_EQ(engine.tableExists("A:T", &exists), Status::Ok);
  EXPECT_FALSE(exists);
  EXPECT_FALSE(std::filesystem::exists(dir / "floppy-a"));
  ASSERT_EQ(engine.createTable("A:T", itemFields()), Status::Ok);
  EXPECT_TRUE(std::filesystem::exists(dir / "floppy-a" / "vantory.db"));

  // Set to a folder that is not there: a drive without a disk.
  driveA = "disk";
  // A configured folder that is missing is a drive that is not ready, and nothing creates it.
  EXPECT_EQ(engine.tableExists("A:T", &exists), Status::DriveNotReady);
  EXPECT_EQ(engine.createTable("A:T", itemFields()), Status::DriveNotReady);
  EXPECT_FALSE(std::filesystem::exists(dir / "disk"));
  std::filesystem::create_directory(dir / "disk");
  ASSERT_EQ(engine.createTable("A:T", itemFields()), Status::Ok);
  EXPECT_TRUE(std::filesystem::exists(dir / "disk" / "vantory.db"));

  // Set to the working folder itself: the same tables.
  makeItems("W", numbered("0", 1, 3));
  // Pointing A at the working folder makes A:W the same table as W.
  driveA = dir.path().string();
  auto c = open("A:W");
  EXPECT_EQ(walk(*c).size(), 3u);
}

TEST_F(EngineTest, AUnitOfWorkCommitsTogetherOrNotAtAll) {
  makeItems("T", numbered("0", 1, 3));
  auto c = open("T");
  ASSERT_EQ(engine.beginUnit(), Status::Ok);
  ASSERT_EQ(insert(*c, {"0", 10}), Status::Ok);
  ASSERT_EQ(c->first(), Status::Ok);
  ASSERT_EQ(c->remove(), Status::Ok);
  // Rolling back undoes both the insert and the remove made in the unit.
  ASSERT_EQ(engine.rollbackUnit(), Status::Ok);
  EXPECT_EQ(walk(*c), (std::vector<std::string>{"0/1", "0/2", "0/3"}));

  ASSERT_EQ(engine.beginUnit(), Status::Ok);
  ASSERT_EQ(insert(*c, {"0", 10}), Status::Ok);
  ASSERT_EQ(engine.beginUnit(), Status::Ok);  // nested
  ASSERT_EQ(insert(*c, {"0", 11}), Status::Ok);
  // The inner commit only closes the inner level; the outer commit stores both records.
  ASSERT_EQ(engine.commitUnit(), Status::Ok);
  ASSERT_EQ(engine.commitUnit(), Status::Ok);
  EXPECT_EQ(walk(*c).size(), 5u);

  // An inner rollback undoes the whole unit and refuses what follows.
  ASSERT_EQ(engine.beginUnit(), Status::Ok);
  ASSERT_EQ(insert(*c, {"0", 20}), Status::Ok);
  ASSERT_EQ(engine.beginUnit(), Status::Ok);
  ASSERT_EQ(engine.rollbackUnit(), Status::Ok);
  // After an inner rollback, every change and the outer commit return UnitRolledBack. That commit
  // still ends the unit, so the insert after it succeeds and a further commit finds no unit.
  EXPECT_EQ(insert(*c, {"0", 21}), Status::UnitRolledBack);
  EXPECT_EQ(engine.createTable("X", itemFields()), Status::UnitRolledBack);
  EXPECT_EQ(engine.commitUnit(), Status::UnitRolledBack);
  EXPECT_EQ(walk(*c).size(), 5u);
  EXPECT_EQ(insert(*c, {"0", 21}), Status::Ok) << "after the unit, changes go through again";

  EXPECT_EQ(engine.commitUnit(), Status::NoUnit);
  EXPECT_EQ(engine.rollbackUnit(), Status::NoUnit);
}

TEST_F(EngineTest, AChangeIsStoredWhenItsOperationReturns) {
  makeItems("T", numbered("0", 1, 2));
  auto c = open("T");
  Engine other;  // a second program on the same folder
  ASSERT_EQ(init(other), Status::Ok);
  std::unique_ptr<Cursor> seen;
  ASSERT_EQ(other.open("T", true, &seen), Status::Ok);
  ASSERT_EQ(insert(*c, {"0", 3}), Status::Ok);
  ASSERT_EQ(c->first(), Status::Ok);
  ASSERT_EQ(c->remove(), Status::Ok);
  // The other engine sees the insert and remove at once, with no commit or close between.
  EXPECT_EQ(walk(*seen), (std::vector<std::string>{"0/2", "0/3"}));

  // Work tables too, though they may skip waiting for the disk.
  ASSERT_EQ(engine.createTable("Sortab", itemFields()), Status::Ok);
  // Opened with save false, as a work table.
  auto work = open("Sortab", false);
  ASSERT_EQ(insert(*work, {"0", 1}), Status::Ok);
  std::unique_ptr<Cursor> workSeen;
  ASSERT_EQ(other.open("Sortab", true, &workSeen), Status::Ok);
  EXPECT_EQ(walk(*workSeen).size(), 1u);
  // And a durable change after it still is one.
  ASSERT_EQ(insert(*c, {"0", 4}), Status::Ok);
  // 0/2, 0/3 and 0/4.
  EXPECT_EQ(walk(*seen).size(), 3u);
}

TEST_F(EngineTest, TheDatabaseIsReadableByItsOwnerOnly) {
  makeItems("T", numbered("0", 1, 2));
  ASSERT_EQ(engine.createTable("B:T", itemFields()), Status::Ok);
  // The -wal file sits beside the database, and it must be private as well.
  for (const auto& file : {dir / "vantory.db", dir / "vantory.db-wal", dir / "floppy-b" / "vantory.db"}) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "floppy-b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(EngineTest, AFileThatIsNotOursOrDamagedIsRefusedAndLeftAlone) {
  makeItems("T", numbered("0", 1, 2));
  // Closed first so that the file can be rewritten and read back.
  engine.exit();
  const auto file = dir / "vantory.db";
  const std::string good = testing_support::readFile(file);
  ASSERT_GT(good.size(), 100u);

  // Another program's database: the header's application id differs.
  std::string foreign = good;
  // Byte 68 lies in the application id field of the SQLite header.
  foreign[68] = 'X';
  // Not a database at all, and one cut short in its header.
  const std::vector<std::pair<std::string, Status>> cases = {
      {foreign, Status::NotOurs},
      {"This is my shopping list, not a register.\n" + std::string(200, 'x'), Status::Corrupt},
      {good.substr(0, 50), Status::Corrupt},
  };
  for (const auto& [contents, expected] : cases) {
    testing_support::writeFile(file, contents);
    // Old log files are removed so the engine sees only the contents just written.
    std::filesystem::remove(dir / "vantory.db-wal");
    std::filesystem::remove(dir / "vantory.db-shm");
    Engine e;
    EXPECT_EQ(init(e), expected);
    EXPECT_EQ(testing_support::readFile(file), contents) << "the file must not be touched";
  }
}

TEST_F(EngineTest, ABackupIsACompleteCopyInANewPrivateFile) {
  makeItems("T", numbered("0", 1, 25));
  ASSERT_EQ(engine.backup("vantory-1992-12-01.db"), Status::Ok);
  EXPECT_EQ(engine.backup("vantory-1992-12-01.db"), Status::TableExists) << "never over an older backup";
  // Names that are empty, have path parts, start with a dot or contain a space are refused.
  for (const char* bad : {"", "../x.db", "a/b.db", ".hidden", "x y.db"}) {
    EXPECT_EQ(engine.backup(bad), Status::BadParameter) << bad;
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "vantory-1992-12-01.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The copy opens as a register of its own.
  engine.exit();
  std::filesystem::create_directory(dir / "copy");
  std::filesystem::copy_file(dir / "vantory-1992-12-01.db", dir / "copy" / "vantory.db");
  Engine copy;
  px::EngineConfig config;
  config.workingFolder = dir / "copy";
  ASSERT_EQ(copy.init(std::move(config)), Status::Ok);
  std::unique_ptr<Cursor> c;
  ASSERT_EQ(copy.open("T", true, &c), Status::Ok);
  EXPECT_EQ(walk(*c).size(), 25u);
}

TEST_F(EngineTest, ADrivesBackupIsACopyOfThatDrivesTablesBesideThem) {
  // Nothing on the drive yet: nothing to keep, and no folder is made.
  EXPECT_EQ(engine.backupDrive('B', "vantory-1992-12-01.db"), Status::TableNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir / "floppy-b"));

  makeItems("T", numbered("0", 1, 3));
  makeItems("B:T", numbered("1", 1, 25));
  // The drive letter may be lowercase. The file is written in the drive's folder.
  ASSERT_EQ(engine.backupDrive('b', "vantory-1992-12-01.db"), Status::Ok);
  EXPECT_FALSE(std::filesystem::exists(dir / "vantory-1992-12-01.db")) << "not in the working folder";
  EXPECT_EQ(engine.backupDrive('B', "vantory-1992-12-01.db"), Status::TableExists) << "never over an older backup";
  EXPECT_EQ(engine.backupDrive('B', "../x.db"), Status::BadParameter);
  // C is not a drive the engine knows.
  EXPECT_EQ(engine.backupDrive('C', "vantory-1992-12-02.db"), Status::BadTableName);
  driveA = "disk";
  EXPECT_EQ(engine.backupDrive('A', "vantory-1992-12-01.db"), Status::DriveNotReady);

  // The copy holds the drive's tables, not the working folder's.
  engine.exit();
  std::filesystem::create_directory(dir / "copy");
  std::filesystem::copy_file(dir / "floppy-b" / "vantory-1992-12-01.db", dir / "copy" / "vantory.db");
  Engine copy;
  px::EngineConfig config;
  config.workingFolder = dir / "copy";
  ASSERT_EQ(copy.init(std::move(config)), Status::Ok);
  std::unique_ptr<Cursor> c;
  ASSERT_EQ(copy.open("T", true, &c), Status::Ok);
  const std::vector<std::string> records = walk(*c);
  ASSERT_EQ(records.size(), 25u);
  // 1/1 is the drive's first record, while the working folder's T starts at 0/1.
  EXPECT_EQ(records.front(), "1/1");
}

TEST_F(EngineTest, TheOpenTableLimitCountsTablesNotCursors) {
  engine.exit();
  Engine small;
  // Uses the same folder, hence the fixture engine's exit above. It allows at most two open
  // tables.
  ASSERT_EQ(init(small, 2), Status::Ok);
  ASSERT_EQ(small.createTable("A", itemFields()), Status::Ok);
  ASSERT_EQ(small.createTable("B", itemFields()), Status::Ok);
  ASSERT_EQ(small.createTable("C", itemFields()), Status::Ok);
  std::unique_ptr<Cursor> a1, a2, b, c;
  ASSERT_EQ(small.open("A", true, &a1), Status::Ok);
  ASSERT_EQ(small.open("A", true, &a2), Status::Ok);
  ASSERT_EQ(small.open("B", true, &b), Status::Ok);
  // A counts once for its two cursors, so A and B fill the limit. Closing B's cursor frees a place
  // for C.
  EXPECT_EQ(small.open("C", true, &c), Status::TooManyTables);
  b.reset();
  EXPECT_EQ(small.open("C", true, &c), Status::Ok);
}

TEST_F(EngineTest, NothingWorksBeforeInitOrAfterExit) {
  Engine idle;
  std::unique_ptr<Cursor> c;
  bool exists = false;
  EXPECT_EQ(idle.open("T", true, &c), Status::NotInitialized);
  EXPECT_EQ(idle.createTable("T", itemFields()), Status::NotInitialized);
  EXPECT_EQ(idle.tableExists("T", &exists), Status::NotInitialized);
  EXPECT_EQ(idle.beginUnit(), Status::NotInitialized);
  EXPECT_EQ(idle.exit(), Status::NotInitialized);
  // The fixture engine was initialized in SetUp.
  EXPECT_EQ(engine.init({}), Status::AlreadyInitialized);
}

}  // namespace
