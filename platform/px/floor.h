// The floors for the benchmarks: what plain SQLite does on a connection of
// its own, against which the engine and the program are measured. A walk
// reads every column of every row of a table in key order; a commit stores
// one row durably.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace px {

class FloorWalk {
 public:
  // Only fixed names of the benchmark's own reach the statement's text.
  FloorWalk(const std::filesystem::path& folder, const std::string& table, const std::string& orderBy);
  ~FloorWalk();
  FloorWalk(const FloorWalk&) = delete;
  FloorWalk& operator=(const FloorWalk&) = delete;

  // The number of rows read, or -1 when the walk could not be made.
  std::int64_t run();

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// One row inserted and committed on its own, as durably as the engine
// commits (WAL journal, synchronous FULL), into a database file of its own
// in the folder, so that it meets the same disk.
class FloorCommit {
 public:
  explicit FloorCommit(const std::filesystem::path& folder);
  ~FloorCommit();
  FloorCommit(const FloorCommit&) = delete;
  FloorCommit& operator=(const FloorCommit&) = delete;

  // False when the row could not be committed.
  bool run();

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace px
