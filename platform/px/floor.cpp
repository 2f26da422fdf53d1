/*
 * Each floor opens its own SQLite connection and prepares its statements in the constructor, then
 * repeats only the measured work in run(). When a constructor step fails, a handle stays null or
 * ready_ stays false, and run() reports -1 or false instead of doing the work. FloorWalk and
 * ListingFloor only read vantory.db, FloorCommit writes its own floor.db, and FloorCopy writes
 * copy tables into vantory.db itself. Destructors finalize and close whatever was opened; SQLite
 * accepts null for both.
 */
#include "platform/px/floor.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace px {
namespace {

constexpr const char* kRegisterFile = "vantory.db";

sqlite3* openReadOnly(const std::filesystem::path& folder) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((folder / kRegisterFile).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection, which has to be closed.
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Steps the statement to its end, fetching every column of every row; the
// number of rows, or -1 on an error. The sum of what was read keeps the
// fetches from being optimised away.
std::int64_t readAll(sqlite3_stmt* stmt) {
  std::int64_t rows = 0;
  std::int64_t sink = 0;
  const int columns = sqlite3_column_count(stmt);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        // Text adds its byte length plus its first byte; an empty text still has its terminating
        // zero.
        case SQLITE_TEXT: sink += sqlite3_column_bytes(stmt, c) + *sqlite3_column_text(stmt, c); break;
        case SQLITE_FLOAT: sink += static_cast<std::int64_t>(sqlite3_column_double(stmt, c)); break;
        default: sink += sqlite3_column_int64(stmt, c); break;
      }
    }
    ++rows;
  }
  // The reset lets the next run() step the same statement from the start.
  sqlite3_reset(stmt);
  return rc != SQLITE_DONE || sink == -1 ? -1 : rows;
}

// The whole of contents in one write (more only if the system takes less);
// the bytes written, or -1.
std::int64_t writeFile(const std::filesystem::path& file, const std::vector<char>& contents) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    // A zero or failed write stops the loop, and the size check below then turns the short count
    // into -1.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  return closed && done == contents.size() ? static_cast<std::int64_t>(done) : -1;
}

}  // namespace

FloorWalk::FloorWalk(const std::filesystem::path& folder, const std::string& table, const std::string& orderBy)
    : db_(openReadOnly(folder)) {
  if (db_ == nullptr) return;
  // The table name is quoted, but orderBy goes into the text as given.
  const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY " + orderBy;
  // When preparing fails, stmt_ stays null and run() returns -1.
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr);
}

FloorWalk::~FloorWalk() {
  sqlite3_finalize(stmt_);
  sqlite3_close(db_);
}

std::int64_t FloorWalk::run() { return stmt_ == nullptr ? -1 : readAll(stmt_); }

ListingFloor::ListingFloor(const std::filesystem::path& folder, std::filesystem::path file)
    : db_(openReadOnly(folder)), file_(std::move(file)) {
  if (db_ == nullptr) return;
  sqlite3_prepare_v2(db_, "SELECT * FROM \"Checks\" WHERE \"check_account\" = ?1 ORDER BY \"check_number\"", -1,
                     &stmt_, nullptr);
}

ListingFloor::~ListingFloor() {
  sqlite3_finalize(stmt_);
  sqlite3_close(db_);
}

FloorWork ListingFloor::run(char account, std::size_t fileBytes) {
  FloorWork work;
  if (stmt_ == nullptr) return work;
  // The account goes in as one character of text.
  const char text[2] = {account, '\0'};
  if (sqlite3_bind_text(stmt_, 1, text, 1, SQLITE_TRANSIENT) != SQLITE_OK) return work;
  work.rowsRead = readAll(stmt_);
  // The file's contents are made once per size: only the write is the floor's.
  contents_.resize(fileBytes, ' ');
  work.bytesWritten = writeFile(file_, contents_);
  return work;
}

FloorCommit::FloorCommit(const std::filesystem::path& folder) {
  // sqlite3_open makes floor.db when it is missing.
  if (sqlite3_open((folder / "floor.db").c_str(), &db_) != SQLITE_OK) return;
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS floor(k INTEGER PRIMARY KEY, v TEXT NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return;
  // Only v is given, so k takes the next rowid.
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
  // No transaction is open, so each step commits on its own: one durable commit per run().
  sqlite3_bind_text(insert_, 1, kRow, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  return rc == SQLITE_DONE;
}

FloorCopy::FloorCopy(const std::filesystem::path& folder, const std::vector<Source>& sources) {
  // Without the create flag, the register must already exist.
  if (sqlite3_open_v2((folder / kRegisterFile).c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return;
  }
  for (const Source& source : sources) {
    // The copy's definition is the table's own, key and all, under another name.
    std::string definition;
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1", -1, &find, nullptr);
    sqlite3_bind_text(find, 1, source.table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(find) == SQLITE_ROW) definition = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
    sqlite3_finalize(find);
    // A missing table leaves the definition empty, so no '(' is found and the floor stays not
    // ready.
    const std::size_t fields = definition.find('(');
    if (fields == std::string::npos) return;
    const std::string copy = "\"floor_" + source.table + "\"";
    // A definition "CREATE TABLE Checks(...)" becomes CREATE TABLE "floor_Checks"(...). This fails
    // when that table is already there, leaving the floor not ready.
    const std::string create = "CREATE TABLE " + copy + definition.substr(fields);
    if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
    const std::string insert =
        "INSERT INTO " + copy + " SELECT * FROM \"" + source.table + "\" WHERE \"" + source.accountField + "\" = ?1";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return;
    copies_.push_back(stmt);
  }
  // Set only after every source has its copy statement.
  ready_ = true;
}

FloorCopy::~FloorCopy() {
  for (sqlite3_stmt* stmt : copies_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::int64_t FloorCopy::run(char account) {
  // IMMEDIATE takes the write lock at the start rather than at the first insert.
  if (!ready_ || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
  const char text[2] = {account, '\0'};
  std::int64_t rows = 0;
  bool copied = true;
  for (sqlite3_stmt* stmt : copies_) {
    sqlite3_bind_text(stmt, 1, text, 1, SQLITE_TRANSIENT);
    // After one step fails, the && skips every later step, but each statement is still bound and
    // reset.
    copied = copied && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    // sqlite3_changes gives the rows inserted by the step just made.
    if (copied) rows += sqlite3_changes(db_);
  }
  if (copied && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return rows;
  // Reached on a failed step or a failed commit; no rows count in either case.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return -1;
}

}  // namespace px
