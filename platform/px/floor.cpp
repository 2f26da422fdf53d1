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

}  // namespace px
