// The floors for the benchmarks: the least work a task could be done with,
// done with plain SQLite calls on a connection of their own, for the
// engine's and the program's figures to be held against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace px {

// A key-order walk over a table with one statement, reading every column of
// every row.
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

// What a floor did, each figure -1 when that part could not be done.
struct FloorWork {
  std::int64_t rowsRead = -1;
  std::int64_t bytesWritten = -1;
};

// A register listing's floor: one account's items read in number order with
// one statement, every column of every row, and then a listing file of a
// given size written in one write. What a listing does between the two
// (sorting, formatting lines) is what its figures are to show above this.
class ListingFloor {
 public:
  // The register of the working folder; the listing goes to file.
  ListingFloor(const std::filesystem::path& folder, std::filesystem::path file);
  ~ListingFloor();
  ListingFloor(const ListingFloor&) = delete;
  ListingFloor& operator=(const ListingFloor&) = delete;

  // Replaces the file by fileBytes bytes.
  FloorWork run(char account, std::size_t fileBytes);

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::filesystem::path file_;
  std::vector<char> contents_;
};

// The least a year-end pass that copies one account's rows could do: those
// rows of the named register tables copied with one INSERT ... SELECT each
// into keyed tables of the same layout in the same file, all in one
// transaction, committed as durably as the engine commits. The copy tables
// are made when the floor is made, so a fresh register suits each run.
class FloorCopy {
 public:
  // A register table and the name of its account field.
  struct Source {
    std::string table;
    std::string accountField;
  };

  // Only fixed names of the benchmark's own reach the statements' text.
  FloorCopy(const std::filesystem::path& folder, const std::vector<Source>& sources);
  ~FloorCopy();
  FloorCopy(const FloorCopy&) = delete;
  FloorCopy& operator=(const FloorCopy&) = delete;

  // The number of rows copied, or -1 when the copy could not be made.
  std::int64_t run(char account);

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> copies_;
  bool ready_ = false;
};

}  // namespace px
