// One SQLite database file, vantory.db, in one folder: the working folder or
// an archive drive's folder. It holds the tables of that folder, a catalog of
// their layouts and keys, and the prepared statements of each table.
//
// A keyed table is stored WITHOUT ROWID with its key fields as the primary
// key, so key order is the storage order; an unkeyed table keeps its records
// in the order they were added (rowid).
//
// Opening checks the file before anything could write to it: its header and
// the journal beside it (journal.h), then, on a read-only connection, that
// it is ours, that SQLite finds it sound (quick_check), that every table has
// the columns, types and key its catalog entry says, and that every key
// value has its field's type. A file that fails is refused and left as it
// was; it is never checkpointed. Only then is the connection that writes
// opened.
//
// Every write is a transaction that waits, for a few seconds at most, for
// the lock; every commit also steps the file's mark (journal.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/px/schema.h"
#include "platform/px/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace px {

class Database;

// Prepared statements a table needs; some take a parameter (a field count or
// a field number) and are kept per parameter.
enum class Sql : std::uint8_t {
  First,        // rows in key order from the start, LIMIT ?
  Last,         // rows in reverse key order from the end, LIMIT ?
  After,        // rows after a key, LIMIT ?
  Before,       // rows before a key, in reverse, LIMIT ?
  Exact,        // the row with a key
  Insert,
  Update,       // all fields, of the row with a key
  Delete,       // the row with a key
  Count,
  CountBefore,  // rows before a key
  Offset,       // the row at an offset in key order
  KeyFirst,     // first row whose first n key fields match (param n)
  KeyNext,      // same, after a key (param n)
  FieldFirst,   // first row whose field matches (param field number)
  FieldNext,    // same, after a key (param field number)
};

struct TableInfo {
  TableInfo() = default;
  TableInfo(const TableInfo&) = delete;
  TableInfo& operator=(const TableInfo&) = delete;
  ~TableInfo();

  Database* db = nullptr;
  std::string name;  // as created
  std::shared_ptr<const Schema> schema;
  // Bumped by every change to the table's records, so cursors know when
  // what they fetched may be stale.
  std::uint64_t version = 0;
  int openCursors = 0;

  bool keyed() const { return schema->keyFields > 0; }
  // Values that order the records: the key fields, or the rowid.
  int orderWidth() const { return keyed() ? schema->keyFields : 1; }
  // A fetched row has the fields, then the rowid for an unkeyed table.
  int rowWidth() const { return static_cast<int>(schema->fields.size()) + (keyed() ? 0 : 1); }

  Status statement(Sql kind, int param, sqlite3_stmt** out);

 private:
  std::string sqlFor(Sql kind, int param) const;
  std::map<std::pair<int, int>, sqlite3_stmt*> stmts_;
};

// A statement in use: bound, stepped, and reset when it goes out of scope.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtUse();
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

  void bind(int index, const Value& value);
  void bindInt(int index, std::int64_t value);
  // Binds values[0..n) from parameter index first on; returns the next index.
  int bindAll(int first, const Row& values, int n);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  void readRow(const TableInfo& table, Row* row) const;
  std::int64_t columnInt(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the folder's database file; create makes it when missing. A file
  // that is not ours, or is damaged, is refused and left untouched.
  Status open(const std::filesystem::path& folder, bool create, const std::string& fileSystem = {});
  void close();

  const std::filesystem::path& folder() const { return folder_; }
  sqlite3* handle() const { return db_; }

  // The table's layout and statements; TableNotFound when it does not exist.
  Status table(std::string_view name, std::shared_ptr<TableInfo>* out);
  Status exists(std::string_view name, bool* out);
  Status create(std::string_view name, const Schema& schema);
  Status addKey(std::string_view name, int keyFields);
  Status drop(std::string_view name);
  // Copies all records of a table (possibly of another database) into a new
  // table of this one, replacing a table of that name.
  Status copyFrom(Database& source, std::string_view from, std::string_view to);
  // Appends the source's records whose keys are not in the target yet.
  Status addFrom(Database& source, std::string_view from, std::string_view to, int* added, int* skipped);

  // A consistent copy of the whole database into a new file.
  Status backupTo(const std::filesystem::path& file);

  // Units of work, driven by the engine. Beginning one drops every
  // cursor's block: while it lasts nobody else can commit, so what is read
  // in it is current.
  Status beginUnit();
  Status commitUnit();
  void rollbackUnit();
  // Undoes the unit's changes now and refuses every further change until
  // the unit ends.
  void doomUnit();
  bool inUnit() const { return inUnit_; }
  // Before a change of records: refuses when the unit was lost, and picks the
  // sync level (a work table's changes need not wait for the disk).
  Status beforeWrite(bool durable);
  // After a failed change: notes whether SQLite ended the unit.
  Status afterFailure(int rc);

  int openCursors() const;
  int openTables() const;

  // Another connection's commits. Outside a unit, when one has come since
  // the last look, every cursor's block of this database is dropped and
  // layouts no cursor uses are read again. beginLook() steps the check so
  // that it holds the read transaction the next statement shares, and
  // endLook() notes its result: what that statement read is then no older
  // than the look.
  void noteOtherCommits();
  void beginLook();
  void endLook();

  // Runs a statement that returns no rows.
  Status exec(const char* sql);

 private:
  enum class Cached : std::uint8_t { Begin, Commit, Rollback, DataVersion, Mark, Count };

  Status checkReadOnly(const std::filesystem::path& file, bool* hotJournal);
  Status rollBackJournal(const std::filesystem::path& file);
  Status openWritable(const std::filesystem::path& file, bool blank);
  Status makeOurs();
  Status useWal();
  Status stepMark();
  Status commitTransaction();
  Status run(Cached which);
  sqlite3_stmt* cached(Cached which);
  void takeDataVersion(std::int64_t version);
  Status loadTable(std::string_view name, std::shared_ptr<TableInfo>* out);
  Status markBackup(const std::filesystem::path& file);
  void forget(std::string_view name);
  Status createSql(const std::string& name, const Schema& schema);
  Status copyRows(Database& source, const TableInfo& from, const TableInfo& to, bool orIgnore, int* added,
                  int* skipped);
  void bumpAll();

  sqlite3* db_ = nullptr;
  std::filesystem::path folder_;
  std::string fileSystem_;
  sqlite3_stmt* cached_[static_cast<int>(Cached::Count)] = {};
  std::int64_t dataVersion_ = -1;
  bool looking_ = false;
  std::map<std::string, std::shared_ptr<TableInfo>> tables_;  // by lower-case name
  bool inUnit_ = false;
  bool unitLost_ = false;
  bool unitWrote_ = false;
  int syncFull_ = -1;  // unknown at first
  friend class OpScope;
};

// Makes a change all-or-nothing: a transaction of its own outside a unit,
// which waits for the lock and steps the mark when it commits; inside a
// unit a savepoint, or nothing when one statement is atomic by itself.
class OpScope {
 public:
  explicit OpScope(Database& db, bool durable = true, bool savepoint = true);
  ~OpScope();
  OpScope(const OpScope&) = delete;
  OpScope& operator=(const OpScope&) = delete;
  Status begun() const { return begun_; }
  Status commit();

 private:
  Database& db_;
  Status begun_ = Status::Ok;
  bool open_ = false;
};

Status mapSqliteError(int rc);
std::string sqlName(std::string_view identifier);
std::string lower(std::string_view text);

}  // namespace px
