#include "platform/px/floor.h"

#include <sqlite3.h>

namespace px {

FloorWalk::FloorWalk(const std::filesystem::path& folder, const std::string& table, const std::string& orderBy) {
  if (sqlite3_open_v2((folder / "vantory.db").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
  const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY " + orderBy;
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr);
}

FloorWalk::~FloorWalk() {
  sqlite3_finalize(stmt_);
  sqlite3_close(db_);
}

std::int64_t FloorWalk::run() {
  if (stmt_ == nullptr) return -1;
  std::int64_t rows = 0;
  std::int64_t sink = 0;
  const int columns = sqlite3_column_count(stmt_);
  while (sqlite3_step(stmt_) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_TEXT: sink += sqlite3_column_bytes(stmt_, c) + *sqlite3_column_text(stmt_, c); break;
        case SQLITE_FLOAT: sink += static_cast<std::int64_t>(sqlite3_column_double(stmt_, c)); break;
        default: sink += sqlite3_column_int64(stmt_, c); break;
      }
    }
    ++rows;
  }
  sqlite3_reset(stmt_);
  return sink == -1 ? -1 : rows;  // the sink keeps the reads from being optimised away
}

FloorCommit::FloorCommit(const std::filesystem::path& folder) {
  if (sqlite3_open((folder / "floor.db").c_str(), &db_) != SQLITE_OK) return;
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS floor(k INTEGER PRIMARY KEY, v TEXT NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_prepare_v2(db_, "INSERT INTO floor(v) VALUES(?1)", -1, &insert_, nullptr);
}

FloorCommit::~FloorCommit() {
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

bool FloorCommit::run() {
  if (insert_ == nullptr) return false;
  // About as many bytes as a register item.
  static constexpr char kRow[] = "0 0120 Acme 12/01/92 75.25 groceries and hardware";
  sqlite3_bind_text(insert_, 1, kRow, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  return rc == SQLITE_DONE;
}

}  // namespace px
