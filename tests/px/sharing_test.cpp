// Several programs on one register: what one commits, the others read, and
// two first starts on an empty folder both succeed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/px/engine.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

using px::Cursor;
using px::Engine;
using px::FieldType;
using px::RecordBuffer;
using px::Status;
using testing_support::spawn;
using testing_support::TempDir;
using testing_support::waitFor;

Status start(Engine& engine, const std::filesystem::path& folder) {
  px::EngineConfig config;
  config.workingFolder = folder;
  return engine.init(std::move(config));
}

std::unique_ptr<Cursor> open(Engine& engine, const std::string& table) {
  std::unique_ptr<Cursor> c;
  EXPECT_EQ(engine.open(table, true, &c), Status::Ok) << table;
  return c;
}

// Records numbered 1..n: n S (the key) and name A10 "item <n>".
void makeNumbered(Engine& engine, int n) {
  ASSERT_EQ(engine.createTable("T", {{"n", FieldType::Short, 0}, {"name", FieldType::Alpha, 10}}), Status::Ok);
  ASSERT_EQ(engine.addKey("T", 1), Status::Ok);
  auto c = open(engine, "T");
  RecordBuffer b(c->schema());
  for (int i = 1; i <= n; ++i) {
    b.putShort(1, static_cast<std::int16_t>(i));
    b.putAlpha(2, "item " + std::to_string(i));
    ASSERT_EQ(c->insert(b), Status::Ok);
  }
}

// "n name" of the current record.
std::string current(Cursor& c) {
  RecordBuffer b(c.schema());
  if (Status st = c.get(b); st != Status::Ok) return "status " + std::to_string(px::code(st));
  std::int16_t n = 0;
  char name[11];
  b.getShort(1, &n);
  b.getAlpha(2, sizeof name, name);
  return std::to_string(n) + " " + name;
}

Status search(Cursor& c, int n) {
  RecordBuffer b(c.schema());
  b.putShort(1, static_cast<std::int16_t>(n));
  return c.searchKey(b, 1, 0);
}

// The one account record's balance, read and written in a unit of work as
// a posting does: get, add, update.
Status addToBalance(Engine& engine, Cursor& account, double amount) {
  if (Status st = engine.beginUnit(); st != Status::Ok) return st;
  RecordBuffer b(account.schema());
  double balance = 0;
  Status st = account.get(b);
  if (st == Status::Ok) st = b.getMoney(2, &balance);
  if (st == Status::Ok) st = b.putMoney(2, balance + amount);
  if (st == Status::Ok) st = account.update(b);
  if (st != Status::Ok) {
    engine.rollbackUnit();
    return st;
  }
  return engine.commitUnit();
}

void makeAccount(Engine& engine) {
  ASSERT_EQ(engine.createTable("Account", {{"acct", FieldType::Alpha, 1}, {"balance", FieldType::Money, 0}}),
            Status::Ok);
  ASSERT_EQ(engine.addKey("Account", 1), Status::Ok);
  auto c = open(engine, "Account");
  RecordBuffer b(c->schema());
  b.putAlpha(1, "0");
  b.putMoney(2, 0);
  ASSERT_EQ(c->insert(b), Status::Ok);
}

double balanceOf(Engine& engine) {
  auto c = open(engine, "Account");
  RecordBuffer b(c->schema());
  double balance = -1;
  if (c->get(b) == Status::Ok) b.getMoney(2, &balance);
  return balance;
}

TEST(Sharing, AUnitOfWorkReadsWhatAnotherProgramCommittedBeforeIt) {
  TempDir dir;
  Engine first;
  Engine second;
  ASSERT_EQ(start(first, dir.path()), Status::Ok);
  makeAccount(first);
  ASSERT_EQ(start(second, dir.path()), Status::Ok);
  auto mine = open(first, "Account");  // positioned on the account record
  auto theirs = open(second, "Account");

  ASSERT_EQ(addToBalance(second, *theirs, 10), Status::Ok);
  ASSERT_EQ(addToBalance(first, *mine, 1), Status::Ok);
  ASSERT_EQ(addToBalance(second, *theirs, 100), Status::Ok);
  ASSERT_EQ(addToBalance(first, *mine, 1000), Status::Ok);
  EXPECT_EQ(balanceOf(first), 1111);
  EXPECT_EQ(balanceOf(second), 1111);
}

TEST(Sharing, EveryCursorLetsGoOfItsBlockOnceAnotherProgramsCommitIsSeen) {
  TempDir dir;
  Engine mine;
  Engine theirs;
  ASSERT_EQ(start(mine, dir.path()), Status::Ok);
  makeNumbered(mine, 40);
  ASSERT_EQ(start(theirs, dir.path()), Status::Ok);

  auto walker = open(mine, "T");
  auto deleter = open(mine, "T");
  auto ender = open(mine, "T");
  auto other = open(mine, "T");
  ASSERT_EQ(walker->next(), Status::Ok);  // 2, in a block that reaches past 6
  ASSERT_EQ(deleter->first(), Status::Ok);
  ASSERT_EQ(ender->last(), Status::Ok);   // 40, in a block that knows it is the end
  EXPECT_EQ(current(*walker), "2 item 2");

  {
    auto c = open(theirs, "T");
    RecordBuffer b(c->schema());
    ASSERT_EQ(search(*c, 5), Status::Ok);
    ASSERT_EQ(c->get(b), Status::Ok);
    b.putAlpha(2, "changed");
    ASSERT_EQ(c->update(b), Status::Ok);
    ASSERT_EQ(search(*c, 2), Status::Ok);
    ASSERT_EQ(c->remove(), Status::Ok);
    ASSERT_EQ(search(*c, 6), Status::Ok);
    ASSERT_EQ(c->remove(), Status::Ok);
    b.putShort(1, 41);
    b.putAlpha(2, "item 41");
    ASSERT_EQ(c->insert(b), Status::Ok);
  }

  // The end of a walk is where the file says it is now.
  ASSERT_EQ(ender->next(), Status::Ok);
  EXPECT_EQ(current(*ender), "41 item 41");
  // A delete goes on with what follows in the file, not in an old block.
  ASSERT_EQ(deleter->remove(), Status::Ok);
  EXPECT_EQ(current(*deleter), "3 item 3");
  // Once any cursor has gone to the file, none reads an old block.
  ASSERT_EQ(other->first(), Status::Ok);
  std::vector<std::string> seen;
  for (int i = 0; i < 4 && walker->next() == Status::Ok; ++i) seen.push_back(current(*walker));
  EXPECT_EQ(seen, (std::vector<std::string>{"3 item 3", "4 item 4", "5 changed", "7 item 7"}));
}

TEST(Sharing, TwoProgramsAddingToOneBalanceLoseNothing) {
  TempDir dir;
  {
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    makeAccount(engine);
  }
  // Each program positions once, then adds again and again, as a window
  // that stays open does.
  constexpr int kAdds = 150;
  auto program = [&dir] {
    Engine engine;
    if (start(engine, dir.path()) != Status::Ok) return 1;
    std::unique_ptr<Cursor> account;
    if (engine.open("Account", true, &account) != Status::Ok) return 2;
    for (int i = 0; i < kAdds; ++i) {
      if (addToBalance(engine, *account, 1) != Status::Ok) return 3;
    }
    account.reset();
    return engine.exit() == Status::Ok ? 0 : 4;
  };
  const pid_t a = spawn(program);
  const pid_t b = spawn(program);
  EXPECT_EQ(waitFor(a), 0);
  EXPECT_EQ(waitFor(b), 0);
  Engine engine;
  ASSERT_EQ(start(engine, dir.path()), Status::Ok);
  EXPECT_EQ(balanceOf(engine), 2 * kAdds);
}

TEST(Sharing, FirstStartsOnAnEmptyFolderAtOnceAllSucceed) {
  constexpr int kPrograms = 8;
  constexpr int kRounds = 25;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    // Each starts, makes the table unless another program just made it,
    // and adds its record.
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
      programs.push_back(spawn([&dir, p] {
        Engine engine;
        Status st = start(engine, dir.path());
        if (st == Status::Ok) {
          st = engine.createTable("T", {{"n", FieldType::Short, 0}});
          if (st == Status::TableExists) st = Status::Ok;
        }
        std::unique_ptr<Cursor> c;
        if (st == Status::Ok) st = engine.open("T", true, &c);
        if (st == Status::Ok) {
          RecordBuffer b(c->schema());
          b.putShort(1, static_cast<std::int16_t>(p));
          st = c->insert(b);
        }
        return static_cast<int>(px::code(st));
      }));
    }
    for (pid_t pid : programs) {
      const int status = waitFor(pid);
      EXPECT_EQ(status, 0) << "round " << round << ": " << px::message(static_cast<std::int16_t>(status));
    }
    Engine engine;
    ASSERT_EQ(start(engine, dir.path()), Status::Ok);
    std::int32_t records = 0;
    ASSERT_EQ(open(engine, "T")->count(&records), Status::Ok);
    EXPECT_EQ(records, kPrograms) << "round " << round;
  }
}

}  // namespace
