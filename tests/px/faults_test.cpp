// Disk errors at every point of a unit of work: the unit is stored whole or
// not at all, the error is reported, and the engine goes on working.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/px/engine.h"
#include "platform/px/faults.h"
#include "tests/support/tempdir.h"

namespace {

using px::Cursor;
using px::Engine;
using px::FieldType;
using px::RecordBuffer;
using px::Status;

Status start(Engine& engine, const std::filesystem::path& folder, bool faulty) {
  px::EngineConfig config;
  config.workingFolder = folder;
  if (faulty) config.fileSystem = px::faultFileSystem();
  return engine.init(std::move(config));
}

Status insert(Cursor& c, int number) {
  RecordBuffer b(c.schema());
  b.putShort(1, static_cast<std::int16_t>(number));
  b.putAlpha(2, "item " + std::to_string(number));
  return c.insert(b);
}

// Record numbers in key order, as one text.
std::string contents(Cursor& c) {
  std::string out;
  RecordBuffer b(c.schema());
  for (Status st = c.first(); st == Status::Ok; st = c.next()) {
    if (c.get(b) != Status::Ok) return "unreadable";
    std::int16_t n = 0;
    b.getShort(1, &n);
    out += std::to_string(n) + " ";
  }
  return out;
}

std::string range(int from, int to) {
  std::string out;
  for (int n = from; n <= to; ++n) out += std::to_string(n) + " ";
  return out;
}

TEST(EngineFaults, AUnitHitByADiskErrorIsStoredWholeOrNotAtAll) {
  const std::string before = range(1, 40);
  const std::string after = range(6, 600);  // 1..5 deleted, 41..600 added: many pages
  int failures = 0;
  bool completed = false;
  for (int writes = 0; writes < 500 && !completed; ++writes) {
    testing_support::TempDir dir;
    {
      Engine engine;
      ASSERT_EQ(start(engine, dir.path(), false), Status::Ok);
      ASSERT_EQ(engine.createTable("T", {{"n", FieldType::Short, 0}, {"text", FieldType::Alpha, 20}}), Status::Ok);
      ASSERT_EQ(engine.addKey("T", 1), Status::Ok);
      std::unique_ptr<Cursor> c;
      ASSERT_EQ(engine.open("T", true, &c), Status::Ok);
      ASSERT_EQ(engine.beginUnit(), Status::Ok);
      for (int n = 1; n <= 40; ++n) ASSERT_EQ(insert(*c, n), Status::Ok);
      ASSERT_EQ(engine.commitUnit(), Status::Ok);
    }

    Status result = Status::Ok;
    {
      Engine engine;
      ASSERT_EQ(start(engine, dir.path(), true), Status::Ok);
      std::unique_ptr<Cursor> c;
      ASSERT_EQ(engine.open("T", true, &c), Status::Ok);
      px::armFaults(writes);
      result = engine.beginUnit();
      if (result == Status::Ok) {
        for (int n = 41; n <= 600; ++n) insert(*c, n);
        c->first();
        for (int i = 0; i < 5; ++i) c->remove();
        result = engine.commitUnit();
      }
      px::disarmFaults();
      if (result != Status::Ok) {
        ++failures;
        EXPECT_TRUE(result == Status::DiskError || result == Status::UnitRolledBack) << px::message(px::code(result));
        EXPECT_EQ(engine.unitDepth(), 0);
      } else {
        completed = true;
      }
      // Whatever happened, the engine goes on: the next change is stored.
      ASSERT_EQ(insert(*c, 999), Status::Ok) << "after " << writes << " writes";
    }

    Engine reopened;
    ASSERT_EQ(start(reopened, dir.path(), false), Status::Ok);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(reopened.open("T", true, &c), Status::Ok);
    const std::string stored = contents(*c);
    if (result == Status::Ok) {
      EXPECT_EQ(stored, after + "999 ") << "after " << writes << " writes";
    } else {
      // A failed sync may come after the unit reached the disk; never half of it.
      EXPECT_TRUE(stored == before + "999 " || stored == after + "999 ") << "after " << writes << " writes: " << stored;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 0);
}

}  // namespace
