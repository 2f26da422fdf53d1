// The floor for the engine's benchmarks: a key-order walk over a table done
// with one plain SQLite statement on a connection of its own, reading every
// column of every row.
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

}  // namespace px
