/*
 * Opens a database file straight through SQLite, apart from the engine, either to run statements
 * (runSql) or to read one integer (queryInt). Each call opens its own connection and closes it
 * before returning, so no state is shared between calls.
 */
#include "platform/px/rawsql.h"

#include <sqlite3.h>

namespace px {

std::string runSql(const std::filesystem::path& file, const std::string& sql, bool keepJournal) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
  } else {
    // With NO_CKPT_ON_CLOSE set, closing the connection does not checkpoint the write-ahead
    // journal into the file, so the journal stays beside it.
    if (keepJournal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = message != nullptr ? message : "failed";
    }
    sqlite3_free(message);
  }
  // Close is called even when the open failed, because SQLite may still hand back a handle in that
  // case.
  sqlite3_close(db);
  return error;
}

std::int64_t queryInt(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // -1 comes back when the file cannot be opened, the query fails or it yields no row, so it
  // cannot be told apart from a stored -1.
  std::int64_t value = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace px
