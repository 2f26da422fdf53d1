/*
 * Keeps a register of tables in one SQLite file, each described by a row of the px_catalog table.
 * Database::open checks the file on a read-only connection: its application id, a quick_check,
 * every catalog layout, and that it holds no triggers. It rolls back a leftover journal if one is
 * found, then opens the writable connection in WAL mode. TableInfo builds and caches prepared
 * statements per table, which StmtUse binds, steps and resets. OpScope wraps each write in a
 * transaction, or inside a unit in a savepoint, and every committing write steps a mark kept in
 * user_version. Cached layouts carry a version that is bumped whenever another connection's
 * commit, a rollback or a unit boundary may have changed what was read.
 */
#include "platform/px/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "platform/px/journal.h"

namespace px {
namespace {

// Name of the database file inside the folder that open is given.
constexpr const char* kFileName = "vantory.db";

// Declared column types written by createSql; layoutMatches compares the catalog's declared type
// text to these exact strings, so both must stay the same. Short and Date share INTEGER, and a
// value outside the enum falls through to "BLOB".
const char* sqlType(FieldType type) {
  switch (type) {
    case FieldType::Alpha: return "TEXT";
    case FieldType::Short: return "INTEGER";
    case FieldType::Money: return "REAL";
    case FieldType::Date: return "INTEGER";
  }
  return "BLOB";
}

// Quoted field names in schema order, comma-separated. Insert and Update bind values in this order
// and readRow reads columns in it; the rowid of an unkeyed table is not included.
std::string columnList(const Schema& schema) {
  std::string out;
  for (const FieldDef& f : schema.fields) {
    if (!out.empty()) out += ',';
    out += sqlName(f.name);
  }
  return out;
}

// Key fields in schema order, or rowid for an unkeyed table. For example, key fields a and b with
// descending give "a" DESC,"b" DESC, each name quoted by sqlName.
std::string orderList(const TableInfo& t, bool descending) {
  if (!t.keyed()) return descending ? "rowid DESC" : "rowid";
  std::string out;
  for (int i = 0; i < t.schema->keyFields; ++i) {
    if (i > 0) out += ',';
    out += sqlName(t.schema->fields[static_cast<size_t>(i)].name);
    if (descending) out += " DESC";
  }
  return out;
}

// "(k1,k2)" with ?-placeholders compared to the order values.
std::string keyCompare(const TableInfo& t, const char* op) {
  std::string cols;
  std::string marks;
  // Unkeyed tables compare one rowid. Keyed ones use an SQL row-value comparison, which is
  // lexicographic; with two key fields and ">" the result is ("a","b")>(?,?), matching orderList
  // so After and Before step through records in sort order.
  if (!t.keyed()) return std::string("rowid") + op + "?";
  for (int i = 0; i < t.schema->keyFields; ++i) {
    if (i > 0) {
      cols += ',';
      marks += ',';
    }
    cols += sqlName(t.schema->fields[static_cast<size_t>(i)].name);
    marks += '?';
  }
  return "(" + cols + ")" + op + "(" + marks + ")";
}

// Equality on every key field joined by AND, or rowid=? when unkeyed, so the caller binds
// keyFields values or one rowid.
std::string keyEquals(const TableInfo& t) {
  if (!t.keyed()) return "rowid=?";
  std::string out;
  for (int i = 0; i < t.schema->keyFields; ++i) {
    if (i > 0) out += " AND ";
    out += sqlName(t.schema->fields[static_cast<size_t>(i)].name) + "=?";
  }
  return out;
}

// Opens read-only and fsyncs, which works on the backup file and on its folder alike; false when
// either the open or the fsync fails.
bool syncPath(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

// Each double quote is doubled inside the surrounding quotes, so ab"c becomes "ab""c".
std::string sqlName(std::string_view identifier) {
  // Identifiers are checked to be letters, digits and underscores before
  // they get here; the quoting keeps them from meaning anything else.
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Bytes are passed to tolower as unsigned char, since a negative char is undefined for tolower;
// used for the tables_ keys and for case-blind name comparisons.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Only the low byte, the primary code, is switched on, so an extended code such as an I/O write
// error still lands on its primary case. The NOT NULL test compares the full code, so callers must
// pass extended codes, which configure turns on; any other constraint failure, such as a duplicate
// key, becomes KeyViol.
Status mapSqliteError(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Status::Ok;
    case SQLITE_CONSTRAINT:
      return rc == SQLITE_CONSTRAINT_NOTNULL ? Status::BlankKey : Status::KeyViol;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Status::Locked;
    case SQLITE_FULL: return Status::DiskFull;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL: return Status::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return Status::Corrupt;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Status::ReadOnly;
    default: return Status::Internal;
  }
}

// ---------------------------------------------------------------------------

TableInfo::~TableInfo() {
  // Each cached statement is finalized here; close clears tables_ before it closes the handle.
  for (auto& [key, stmt] : stmts_) sqlite3_finalize(stmt);
}

// The SQL text for one statement kind. An unkeyed table selects rowid as an extra last column,
// which readRow puts in the row's last value. param is the number of leading fields to match for
// KeyFirst and KeyNext, and a 1-based field number for FieldFirst and FieldNext. Placeholders come
// in text order: for After, the key values first and then the LIMIT.
std::string TableInfo::sqlFor(Sql kind, int param) const {
  const std::string cols = columnList(*schema) + (keyed() ? "" : ",rowid");
  const std::string from = " FROM " + sqlName(name);
  const std::string select = "SELECT " + cols + from;
  const std::string asc = " ORDER BY " + orderList(*this, false);
  const std::string desc = " ORDER BY " + orderList(*this, true);
  // Equality on the first n fields; with n=2 it gives "a"=? AND "b"=?.
  auto prefixMatch = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      if (i > 0) out += " AND ";
      out += sqlName(schema->fields[static_cast<size_t>(i)].name) + "=?";
    }
    return out;
  };
  switch (kind) {
    // The caller binds the LIMIT, that is how many rows one step may return.
    case Sql::First: return select + asc + " LIMIT ?";
    case Sql::Last: return select + desc + " LIMIT ?";
    case Sql::After: return select + " WHERE " + keyCompare(*this, ">") + asc + " LIMIT ?";
    case Sql::Before: return select + " WHERE " + keyCompare(*this, "<") + desc + " LIMIT ?";
    case Sql::Exact: return select + " WHERE " + keyEquals(*this);
    case Sql::Insert: {
      std::string marks;
      for (size_t i = 0; i < schema->fields.size(); ++i) marks += i ? ",?" : "?";
      return "INSERT INTO " + sqlName(name) + "(" + columnList(*schema) + ") VALUES(" + marks + ")";
    }
    case Sql::Update: {
      std::string sets;
      for (const FieldDef& f : schema->fields) sets += (sets.empty() ? "" : ",") + sqlName(f.name) + "=?";
      return "UPDATE " + sqlName(name) + " SET " + sets + " WHERE " + keyEquals(*this);
    }
    case Sql::Delete: return "DELETE" + from + " WHERE " + keyEquals(*this);
    case Sql::Count: return "SELECT count(*)" + from;
    case Sql::CountBefore: return "SELECT count(*)" + from + " WHERE " + keyCompare(*this, "<");
    // The record at a 0-based position in key order, bound as the OFFSET.
    case Sql::Offset: return select + asc + " LIMIT 1 OFFSET ?";
    case Sql::KeyFirst: return select + " WHERE " + prefixMatch(param) + asc + " LIMIT 1";
    case Sql::KeyNext:
      return select + " WHERE " + prefixMatch(param) + " AND " + keyCompare(*this, ">") + asc + " LIMIT 1";
    // IS rather than = so that a bound NULL, a Blank value, matches blank fields. Ties are ordered
    // by key, so FieldNext picks up after the last key found.
    case Sql::FieldFirst:
      return select + " WHERE " + sqlName(schema->fields[static_cast<size_t>(param - 1)].name) + " IS ?" + asc +
             " LIMIT 1";
    case Sql::FieldNext:
      return select + " WHERE " + sqlName(schema->fields[static_cast<size_t>(param - 1)].name) + " IS ? AND " +
             keyCompare(*this, ">") + asc + " LIMIT 1";
  }
  return {};
}

// Statements are cached by kind and param and prepared once as persistent, living until this
// TableInfo is destroyed. A cached statement must be reset before it is used again, which
// StmtUse's destructor does. A failed prepare is not cached, so the next call tries again.
Status TableInfo::statement(Sql kind, int param, sqlite3_stmt** out) {
  const auto key = std::make_pair(static_cast<int>(kind), param);
  if (auto it = stmts_.find(key); it != stmts_.end()) {
    *out = it->second;
    return Status::Ok;
  }
  const std::string sql = sqlFor(kind, param);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db->handle(), sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    // A table in the catalog whose statements do not prepare has been
    // tampered with or damaged.
    return (rc & 0xFF) == SQLITE_ERROR ? Status::Corrupt : mapSqliteError(rc);
  }
  stmts_.emplace(key, stmt);
  *out = stmt;
  return Status::Ok;
}

// ---------------------------------------------------------------------------

StmtUse::~StmtUse() {
  // Resets the statement and clears its bindings, so the cached statement is ready for its next
  // user and no longer points at text bound without a copy.
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

void StmtUse::bind(int index, const Value& value) {
  switch (value.kind) {
    case Value::Kind::Blank: sqlite3_bind_null(stmt_, index); break;
    case Value::Kind::Int: sqlite3_bind_int64(stmt_, index, value.i); break;
    case Value::Kind::Real: sqlite3_bind_double(stmt_, index, value.d); break;
    case Value::Kind::Text:
      // SQLITE_STATIC means SQLite does not copy the text, so value.s must stay unchanged until
      // the statement is reset or rebound.
      sqlite3_bind_text(stmt_, index, value.s.data(), static_cast<int>(value.s.size()), SQLITE_STATIC);
      break;
  }
}

void StmtUse::bindInt(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

// Returns the next free index so further bindings can follow; for example bindAll(1, row, 3) binds
// 1 to 3 and returns 4, ready for a LIMIT.
int StmtUse::bindAll(int first, const Row& values, int n) {
  for (int i = 0; i < n; ++i) bind(first + i, values[static_cast<size_t>(i)]);
  return first + n;
}

int StmtUse::step() { return sqlite3_step(stmt_); }

std::int64_t StmtUse::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

// Column i is field i, as columnList orders them. The row is sized by rowWidth and any extra value
// is left for the rowid below.
void StmtUse::readRow(const TableInfo& table, Row* row) const {
  const auto& fields = table.schema->fields;
  row->resize(static_cast<size_t>(table.rowWidth()));
  for (size_t i = 0; i < fields.size(); ++i) {
    Value& v = (*row)[i];
    const int col = static_cast<int>(i);
    const bool null = sqlite3_column_type(stmt_, col) == SQLITE_NULL;
    switch (fields[i].type) {
      // A NULL text column becomes empty text with kind Text, so Alpha fields never come back as
      // Blank. The text pointer is fetched before the byte count, so the count is for that UTF-8
      // form.
      case FieldType::Alpha: {
        v.kind = Value::Kind::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        const int bytes = sqlite3_column_bytes(stmt_, col);
        if (text == nullptr) {
          v.s.clear();
        } else {
          v.s.assign(text, static_cast<size_t>(bytes));
        }
        break;
      }
      // NULL becomes Blank with 0; any other stored value is converted to a number by SQLite's own
      // rules.
      case FieldType::Short:
      case FieldType::Date:
        v.kind = null ? Value::Kind::Blank : Value::Kind::Int;
        v.i = null ? 0 : sqlite3_column_int64(stmt_, col);
        break;
      case FieldType::Money:
        v.kind = null ? Value::Kind::Blank : Value::Kind::Real;
        v.d = null ? 0 : sqlite3_column_double(stmt_, col);
        break;
    }
  }
  // The rowid was selected after the fields, at column index fields.size().
  if (!table.keyed()) {
    Value& rowid = row->back();
    rowid.kind = Value::Kind::Int;
    rowid.i = sqlite3_column_int64(stmt_, static_cast<int>(fields.size()));
  }
}

// ---------------------------------------------------------------------------

OpScope::OpScope(Database& db, bool durable, bool savepoint) : db_(db) {
  // beforeWrite sets the sync mode outside a unit; inside one it refuses a lost unit and marks the
  // unit as written. Outside a unit the scope opens BEGIN IMMEDIATE; inside one it takes a
  // savepoint only when asked, so a failing op can be undone without losing the unit. open_ is
  // true only when the scope owns a transaction or a savepoint.
  begun_ = db_.beforeWrite(durable);
  if (begun_ != Status::Ok) return;
  if (db_.inUnit_) {
    if (!savepoint) return;  // the unit is the transaction
    begun_ = db_.exec("SAVEPOINT px_op");
  } else {
    begun_ = db_.run(Database::Cached::Begin);
  }
  open_ = begun_ == Status::Ok;
}

// When the scope owns nothing, it returns the begin status, which is Ok for a unit op without a
// savepoint. open_ is cleared first so the destructor does not undo a second time. Outside a unit,
// commitTransaction steps the mark and then commits.
Status OpScope::commit() {
  if (!open_) return begun_;
  open_ = false;
  const Status st = db_.inUnit_ ? db_.exec("RELEASE px_op") : db_.commitTransaction();
  if (st != Status::Ok) {
    if (db_.inUnit_) {
      db_.exec("ROLLBACK TO px_op");
      db_.exec("RELEASE px_op");
    } else if (!sqlite3_get_autocommit(db_.db_)) {
      db_.run(Database::Cached::Rollback);
    }
    db_.bumpAll();
  }
  return st;
}

// Runs whenever an op returns before commit, as the early returns in create, drop and addKey do.
OpScope::~OpScope() {
  if (!open_) return;
  if (db_.inUnit_) {
    db_.exec("ROLLBACK TO px_op");
    db_.exec("RELEASE px_op");
  } else if (!sqlite3_get_autocommit(db_.db_)) {
    db_.run(Database::Cached::Rollback);
  }
  // Whatever the op changed is undone, and so are the tables it touched.
  db_.bumpAll();
}

// ---------------------------------------------------------------------------

namespace {

// The busy timeout in milliseconds; useWal also uses it as its limit on retries.
constexpr int kLockWaitMs = 5000;

// Settings of every connection: locks are waited for, and a double-quoted
// name that matches no column is an error, not a text.
void configure(sqlite3* db) {
  // Extended codes let mapSqliteError tell a NOT NULL failure apart and let readOnlyStatus see a
  // read-only rollback.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kLockWaitMs);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

// Runs a query of one row and calls take on it; false when it failed.
template <typename Take>
bool queryRow(sqlite3* db, const std::string& sql, const std::vector<std::string>& texts, Take take) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    sqlite3_bind_text(stmt, static_cast<int>(i) + 1, texts[i].data(), static_cast<int>(texts[i].size()),
                      SQLITE_TRANSIENT);
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!take(stmt)) break;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// A NULL column reads as empty text.
std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text != nullptr ? text : "";
}

// The table's columns, types and key as the catalog gives them.
bool layoutMatches(sqlite3* db, const std::string& name, const Schema& schema) {
  std::string type;
  bool withoutRowid = false;
  if (!queryRow(db, "SELECT type, wr FROM pragma_table_list WHERE schema='main' AND name=?1 COLLATE NOCASE", {name},
                [&](sqlite3_stmt* s) {
                  type = columnText(s, 0);
                  withoutRowid = sqlite3_column_int(s, 1) != 0;
                  return false;
                }) ||
      type != "table" || withoutRowid != (schema.keyFields > 0)) {
    return false;
  }
  size_t column = 0;
  bool same = true;
  if (!queryRow(db, "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1) ORDER BY cid", {name},
                [&](sqlite3_stmt* s) {
                  // Assigns false to same and stops the walk when there are more columns than
                  // fields.
                  if (column >= schema.fields.size()) return same = false;
                  const FieldDef& f = schema.fields[column];
                  const bool key = static_cast<int>(column) < schema.keyFields;
                  same = lower(columnText(s, 0)) == lower(f.name) && columnText(s, 1) == sqlType(f.type) &&
                         sqlite3_column_int(s, 2) == (key ? 1 : 0) &&
                         sqlite3_column_int(s, 3) == (key ? static_cast<int>(column) + 1 : 0) &&
                         sqlite3_column_int(s, 4) == 0;
                  ++column;
                  return same;
                })) {
    return false;
  }
  return same && column == schema.fields.size();
}

// Whether every key value is of its field's type: a text in a number key
// sorts after every number, so a walk that reads it as 0 would go round for
// ever. (Other fields are read as their type whatever is stored; looking at
// every value would cost more than the rest of the checks together.)
bool keyValuesMatch(sqlite3* db, const std::string& name, const Schema& schema) {
  // Builds one OR of typeof tests, for example typeof("id")<>'integer' OR typeof("nm")<>'text';
  // Short and Date both expect integer. found starts at 1 so a query that returns no row fails. An
  // unkeyed table has no key to test.
  std::string wrong;
  for (int i = 0; i < schema.keyFields; ++i) {
    const FieldDef& f = schema.fields[static_cast<size_t>(i)];
    const char* type = f.type == FieldType::Alpha ? "text" : f.type == FieldType::Money ? "real" : "integer";
    if (!wrong.empty()) wrong += " OR ";
    wrong += "typeof(" + sqlName(f.name) + ")<>'" + type + "'";
  }
  if (wrong.empty()) return true;
  int found = 1;
  const bool ran = queryRow(db, "SELECT EXISTS(SELECT 1 FROM " + sqlName(name) + " WHERE " + wrong + ")", {},
                            [&](sqlite3_stmt* s) {
                              found = sqlite3_column_int(s, 0);
                              return false;
                            });
  return ran && found == 0;
}

// Every table of the catalog as it says, and no trigger that would change
// what a write does.
Status checkTables(sqlite3* db) {
  std::vector<std::pair<std::string, Schema>> tables;
  bool parsed = true;
  if (!queryRow(db, "SELECT name, fields, keys FROM px_catalog", {}, [&](sqlite3_stmt* s) {
        Schema schema;
        const std::string name = columnText(s, 0);
        parsed = validIdentifier(name) &&
                 Schema::parse(columnText(s, 1), sqlite3_column_int(s, 2), &schema) == Status::Ok;
        if (parsed) tables.emplace_back(name, std::move(schema));
        return parsed;
      })) {
    return Status::Corrupt;
  }
  if (!parsed) return Status::Corrupt;
  for (const auto& [name, schema] : tables) {
    if (!layoutMatches(db, name, schema) || !keyValuesMatch(db, name, schema)) return Status::Corrupt;
  }
  int triggers = 1;
  if (!queryRow(db, "SELECT count(*) FROM sqlite_schema WHERE type='trigger'", {}, [&](sqlite3_stmt* s) {
        triggers = sqlite3_column_int(s, 0);
        return false;
      })) {
    return Status::Corrupt;
  }
  return triggers == 0 ? Status::Ok : Status::Corrupt;
}

// A read-only connection reports SQLITE_READONLY_ROLLBACK when a hot journal needs rolling back,
// which it cannot do itself. The flag tells open to do it on a writable connection. A generic
// SQLITE_ERROR is taken as damage.
Status readOnlyStatus(sqlite3* db, bool* hotJournal) {
  const int rc = sqlite3_extended_errcode(db);
  if (rc == SQLITE_READONLY_ROLLBACK) *hotJournal = true;
  return (rc & 0xFF) == SQLITE_ERROR ? Status::Corrupt : mapSqliteError(rc);
}

// What a read-only connection finds: ours (or blank), sound, and as its
// catalog says.
Status checkOpened(sqlite3* db, bool* hotJournal) {
  std::int64_t applicationId = -1;
  std::int64_t objects = -1;
  auto one = [](std::int64_t* out) {
    return [out](sqlite3_stmt* s) {
      *out = sqlite3_column_int64(s, 0);
      return false;
    };
  };
  if (!queryRow(db, "PRAGMA application_id", {}, one(&applicationId)) ||
      !queryRow(db, "SELECT count(*) FROM sqlite_schema", {}, one(&objects))) {
    return readOnlyStatus(db, hotJournal);
  }
  if (applicationId != kApplicationId) return applicationId == 0 && objects == 0 ? Status::Ok : Status::NotOurs;
  std::string verdict;
  if (!queryRow(db, "PRAGMA quick_check(1)", {}, [&](sqlite3_stmt* s) {
        verdict = columnText(s, 0);
        return false;
      })) {
    const Status st = readOnlyStatus(db, hotJournal);
    return st == Status::Internal ? Status::Corrupt : st;
  }
  if (verdict != "ok") return Status::Corrupt;
  return checkTables(db);
}

}  // namespace

Database::~Database() { close(); }

// Statements are finalized before the connection is closed, and a second call does nothing more,
// since db_ is then null. A data version of -1 makes the next takeDataVersion store the version
// without bumping.
void Database::close() {
  tables_.clear();  // finalizes the statements
  for (sqlite3_stmt*& stmt : cached_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  dataVersion_ = -1;
}

Status Database::exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Status::Ok : mapSqliteError(sqlite3_extended_errcode(db_));
}

// Prepared lazily and kept. kSql is indexed by the enum's value, so its order must follow Cached:
// Begin, Commit, Rollback, DataVersion, Mark. A failed prepare leaves null and is tried again on
// the next call.
sqlite3_stmt* Database::cached(Cached which) {
  sqlite3_stmt*& stmt = cached_[static_cast<int>(which)];
  if (stmt == nullptr) {
    static const char* const kSql[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK", "PRAGMA data_version",
                                       "PRAGMA user_version"};
    sqlite3_prepare_v3(db_, kSql[static_cast<int>(which)], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  }
  return stmt;
}

Status Database::run(Cached which) {
  sqlite3_stmt* stmt = cached(which);
  if (stmt == nullptr) return mapSqliteError(sqlite3_extended_errcode(db_));
  const int rc = sqlite3_step(stmt);
  const Status st = rc == SQLITE_DONE || rc == SQLITE_ROW ? Status::Ok : mapSqliteError(sqlite3_extended_errcode(db_));
  sqlite3_reset(stmt);
  return st;
}

Status Database::open(const std::filesystem::path& folder, bool create, const std::string& fileSystem) {
  folder_ = folder;
  fileSystem_ = fileSystem;
  const std::filesystem::path file = folder / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (!create) return Status::TableNotFound;
    // Made here, not by SQLite, so that it is readable by its owner only;
    // SQLite gives its journal files the same mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno == ENOSPC ? Status::DiskFull : Status::DiskError;
    if (fd >= 0) ::close(fd);
  }
  if (interruptedFirstWrite(file)) {
    if (Status st = rollBackJournal(file); st != Status::Ok) return st;
  }
  FileLook look;
  if (Status st = inspectFiles(file, fileSystem_, &look); st != Status::Ok) return st;
  bool hotJournal = false;
  Status st = checkReadOnly(file, &hotJournal);
  if (hotJournal) {
    // A writer killed in a transaction left its rollback journal; the file
    // is ours or blank, so SQLite may roll it back.
    st = rollBackJournal(file);
    // Checked again, so the rolled-back file must pass every check before a writer opens it.
    if (st == Status::Ok) st = checkReadOnly(file, &hotJournal);
  }
  if (st != Status::Ok) return st;
  st = openWritable(file, look.blank);
  // Releases a half-opened handle; the failures before openWritable return while db_ is not yet
  // set.
  if (st != Status::Ok) close();
  return st;
}

// fileSystem_ names the SQLite VFS to use; an empty name means the default. The transaction is
// never committed, since a read-only connection has nothing to commit, and closing the handle ends
// it. sqlite3_close_v2 also releases a handle from a failed open.
Status Database::checkReadOnly(const std::filesystem::path& file, bool* hotJournal) {
  sqlite3* ro = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           fileSystem_.empty() ? nullptr : fileSystem_.c_str());
  Status st = rc == SQLITE_OK ? Status::Ok : mapSqliteError(rc);
  if (st == Status::Ok) {
    configure(ro);
    // One snapshot for every check.
    rc = sqlite3_exec(ro, "BEGIN", nullptr, nullptr, nullptr);
    st = rc == SQLITE_OK ? checkOpened(ro, hotJournal) : mapSqliteError(sqlite3_extended_errcode(ro));
  }
  sqlite3_close_v2(ro);
  return st;
}

// A writable connection's first read makes SQLite roll back a hot journal; the count query is
// there only to trigger that read. Returns the status of the open or of that query.
Status Database::rollBackJournal(const std::filesystem::path& file) {
  sqlite3* rw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &rw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           fileSystem_.empty() ? nullptr : fileSystem_.c_str());
  if (rc == SQLITE_OK) {
    configure(rw);
    sqlite3_db_config(rw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    rc = sqlite3_exec(rw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(rw);
  }
  sqlite3_close_v2(rw);
  return mapSqliteError(rc);
}

// A blank file is made ours before WAL mode is switched on. syncFull_=1 records the mode just set,
// so beforeWrite changes it only when needed. If the catalog cannot be counted, the file is taken
// as damaged. noteOtherCommits stores the first data version, and only then may closing checkpoint
// again.
Status Database::openWritable(const std::filesystem::path& file, bool blank) {
  const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 fileSystem_.empty() ? nullptr : fileSystem_.c_str());
  if (rc != SQLITE_OK) return mapSqliteError(rc);
  configure(db_);
  // Until the file is known to be ours a close must not copy the journal
  // into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (blank) {
    if (Status st = makeOurs(); st != Status::Ok) return st;
  }
  if (Status st = useWal(); st != Status::Ok) return st;
  if (Status st = exec("PRAGMA synchronous=FULL"); st != Status::Ok) return st;
  syncFull_ = 1;
  sqlite3_stmt* stmt = nullptr;
  int step = sqlite3_prepare_v2(db_, "SELECT count(*) FROM px_catalog", -1, &stmt, nullptr);
  if (step == SQLITE_OK) step = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (step != SQLITE_ROW) return Status::Corrupt;
  noteOtherCommits();
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Status::Ok;
}

Status Database::makeOurs() {
  // One write transaction looks and makes, so that two first starts on one
  // folder cannot both make the catalog, nor take each other's for foreign.
  if (Status st = run(Cached::Begin); st != Status::Ok) return st;
  std::int64_t applicationId = -1;
  std::int64_t objects = -1;
  auto one = [](std::int64_t* out) {
    return [out](sqlite3_stmt* s) {
      *out = sqlite3_column_int64(s, 0);
      return false;
    };
  };
  Status st = Status::Ok;
  if (!queryRow(db_, "PRAGMA application_id", {}, one(&applicationId)) ||
      !queryRow(db_, "SELECT count(*) FROM sqlite_schema", {}, one(&objects))) {
    st = mapSqliteError(sqlite3_extended_errcode(db_));
  } else if (applicationId != kApplicationId) {
    if (applicationId != 0 || objects != 0) {
      st = Status::NotOurs;
    } else {
      // The mark starts at a random value, so that two registers' journals
      // never continue each other's marks.
      std::random_device random;
      const auto mark = static_cast<std::int32_t>(random());
      const std::string sql = "PRAGMA application_id=" + std::to_string(static_cast<std::int32_t>(kApplicationId)) +
                              ";PRAGMA user_version=" + std::to_string(mark) +
                              ";CREATE TABLE px_catalog(name TEXT PRIMARY KEY COLLATE NOCASE,"
                              " fields TEXT NOT NULL, keys INTEGER NOT NULL)";
      st = exec(sql.c_str());
      if (st == Status::Ok) st = stepMark();
    }
  }
  if (st == Status::Ok) st = run(Cached::Commit);
  if (st != Status::Ok && !sqlite3_get_autocommit(db_)) run(Cached::Rollback);
  return st;
}

Status Database::useWal() {
  // Changing the journal mode does not wait for other connections' locks,
  // so it is retried here for as long as any lock is waited for.
  for (int waited = 0;; waited += 10) {
    std::string mode;
    const bool ran = queryRow(db_, "PRAGMA journal_mode=WAL", {}, [&](sqlite3_stmt* s) {
      mode = columnText(s, 0);
      return false;
    });
    if (ran && lower(mode) == "wal") return Status::Ok;
    const Status st = ran ? Status::Internal : mapSqliteError(sqlite3_extended_errcode(db_));
    if (st != Status::Locked || waited >= kLockWaitMs) return st;
    sqlite3_sleep(10);
  }
}

// Reads user_version and adds one as an unsigned 32-bit value. A stored -1 reads as 4294967295 and
// wraps to 0; a stored 2147483647 becomes 2147483648, which is written back as -2147483648. The
// write joins the open transaction, so the mark commits with the data.
Status Database::stepMark() {
  sqlite3_stmt* stmt = cached(Cached::Mark);
  if (stmt == nullptr || sqlite3_step(stmt) != SQLITE_ROW) {
    const Status st = mapSqliteError(sqlite3_extended_errcode(db_));
    if (stmt != nullptr) sqlite3_reset(stmt);
    return st;
  }
  const auto mark = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 0)) + 1;
  sqlite3_reset(stmt);
  return exec(("PRAGMA user_version=" + std::to_string(static_cast<std::int32_t>(mark))).c_str());
}

// The mark is stepped before COMMIT so it is part of the same commit.
Status Database::commitTransaction() {
  if (Status st = stepMark(); st != Status::Ok) return st;
  return run(Cached::Commit);
}

void Database::takeDataVersion(std::int64_t version) {
  if (version == dataVersion_) return;
  if (dataVersion_ >= 0) {
    bumpAll();
    // Layouts no cursor holds are read again when next asked for: another
    // program may have made, keyed or dropped the table.
    for (auto it = tables_.begin(); it != tables_.end();) {
      // use_count 1 means only this map holds the layout.
      it = it->second.use_count() == 1 && it->second->openCursors == 0 ? tables_.erase(it) : std::next(it);
    }
  }
  dataVersion_ = version;
}

void Database::noteOtherCommits() {
  beginLook();
  endLook();
}

// Steps data_version and keeps its row until endLook reads it; looking_ records that a row is
// pending. In a lost unit the transaction is gone, so others may have committed and the look runs
// again. A failed step is reset and leaves looking_ false.
void Database::beginLook() {
  looking_ = false;
  // While a unit lasts nobody else can commit.
  if (inUnit_ && !unitLost_) return;
  sqlite3_stmt* stmt = cached(Cached::DataVersion);
  if (stmt == nullptr) return;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    looking_ = true;
  } else {
    sqlite3_reset(stmt);
  }
}

// Reads the pending row, resets the statement and hands the version on; nothing happens when
// beginLook found no row.
void Database::endLook() {
  if (!looking_) return;
  looking_ = false;
  sqlite3_stmt* stmt = cached(Cached::DataVersion);
  const std::int64_t version = sqlite3_column_int64(stmt, 0);
  sqlite3_reset(stmt);
  takeDataVersion(version);
}

// The catalog's name column is declared COLLATE NOCASE, so the match ignores case. The subquery
// counts real tables of that name. No catalog row gives TableNotFound. An unparsable schema, a
// missing table or an invalid stored name gives Corrupt. The catalog's spelling is used in SQL,
// while the entry is keyed by the lowercased requested name. The bound name is read only until the
// statement is finalized within this call.
Status Database::loadTable(std::string_view name, std::shared_ptr<TableInfo>* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_,
                              "SELECT c.name, c.fields, c.keys, (SELECT count(*) FROM sqlite_schema s"
                              " WHERE s.type='table' AND s.name=c.name COLLATE NOCASE)"
                              " FROM px_catalog c WHERE c.name=?",
                              -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return mapSqliteError(sqlite3_extended_errcode(db_));
  }
  sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    sqlite3_finalize(stmt);
    return Status::TableNotFound;
  }
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(stmt);
    return mapSqliteError(sqlite3_extended_errcode(db_));
  }
  auto info = std::make_shared<TableInfo>();
  info->db = this;
  const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  const auto* fields = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  const int keys = sqlite3_column_int(stmt, 2);
  const bool present = sqlite3_column_int(stmt, 3) > 0;
  info->name = stored ? stored : std::string(name);
  auto schema = std::make_shared<Schema>();
  const Status st = Schema::parse(fields ? fields : "", keys, schema.get());
  sqlite3_finalize(stmt);
  if (st != Status::Ok || !present || !validIdentifier(info->name)) return Status::Corrupt;
  info->schema = std::move(schema);
  *out = info;
  tables_[lower(name)] = std::move(info);
  return Status::Ok;
}

// Other programs' commits are looked for first, which may drop stale layouts before the cache
// lookup.
Status Database::table(std::string_view name, std::shared_ptr<TableInfo>* out) {
  noteOtherCommits();
  if (auto it = tables_.find(lower(name)); it != tables_.end()) {
    *out = it->second;
    return Status::Ok;
  }
  return loadTable(name, out);
}

// A missing table is not an error here: the status is Ok with *out false; any other failure is
// passed on.
Status Database::exists(std::string_view name, bool* out) {
  std::shared_ptr<TableInfo> info;
  const Status st = table(name, &info);
  *out = st == Status::Ok;
  return st == Status::TableNotFound ? Status::Ok : st;
}

// Drops only the map's reference; the statements are finalized when the last holder lets go.
void Database::forget(std::string_view name) { tables_.erase(lower(name)); }

// A changed version marks what was read under the old one as possibly out of date.
void Database::bumpAll() {
  for (auto& [key, info] : tables_) ++info->version;
}

// Counts only layouts still in the cache, as do the open table counts below.
int Database::openCursors() const {
  int n = 0;
  for (const auto& [key, info] : tables_) n += info->openCursors;
  return n;
}

int Database::openTables() const {
  int n = 0;
  for (const auto& [key, info] : tables_) n += info->openCursors > 0 ? 1 : 0;
  return n;
}

// For table t with key field id Short and field nm Alpha it runs CREATE TABLE "t"("id" INTEGER NOT
// NULL,"nm" TEXT,PRIMARY KEY("id")) WITHOUT ROWID; an unkeyed table keeps its rowid. layoutMatches
// checks exactly this shape. The catalog row is INSERT OR REPLACE, so an existing row of the same
// name is overwritten. Callers run it inside an OpScope so the table and its row commit together.
Status Database::createSql(const std::string& name, const Schema& schema) {
  std::string sql = "CREATE TABLE " + sqlName(name) + "(";
  for (size_t i = 0; i < schema.fields.size(); ++i) {
    const FieldDef& f = schema.fields[i];
    if (i > 0) sql += ',';
    sql += sqlName(f.name) + " " + sqlType(f.type);
    if (static_cast<int>(i) < schema.keyFields) sql += " NOT NULL";
  }
  if (schema.keyFields > 0) {
    sql += ",PRIMARY KEY(";
    for (int i = 0; i < schema.keyFields; ++i) {
      if (i > 0) sql += ',';
      sql += sqlName(schema.fields[static_cast<size_t>(i)].name);
    }
    sql += ")) WITHOUT ROWID";
  } else {
    sql += ")";
  }
  if (Status st = exec(sql.c_str()); st != Status::Ok) return st;

  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO px_catalog(name, fields, keys) VALUES(?,?,?)", -1, &stmt,
                              nullptr);
  if (rc == SQLITE_OK) {
    const std::string fields = schema.describe();
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, fields.data(), static_cast<int>(fields.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 3, schema.keyFields);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? Status::Ok : mapSqliteError(sqlite3_extended_errcode(db_));
}

// Any early return destroys op, which rolls back what was done.
Status Database::create(std::string_view name, const Schema& schema) {
  OpScope op(*this);
  if (op.begun() != Status::Ok) return op.begun();
  // Looked for inside the transaction: another program may have made it a
  // moment ago.
  bool present = false;
  if (Status st = exists(name, &present); st != Status::Ok) return st;
  if (present) return Status::TableExists;
  if (Status st = createSql(std::string(name), schema); st != Status::Ok) return st;
  return op.commit();
}

// Open cursors are checked before anything changes. The DROP and the removal of the catalog row
// run in one op, so either both commit or neither does.
Status Database::drop(std::string_view name) {
  std::shared_ptr<TableInfo> info;
  if (Status st = table(name, &info); st != Status::Ok) return st;
  if (info->openCursors > 0) return Status::TableOpen;
  const std::string stored = info->name;
  info.reset();
  forget(name);  // finalizes its statements, which DROP needs
  OpScope op(*this);
  if (op.begun() != Status::Ok) return op.begun();
  if (Status st = exec(("DROP TABLE " + sqlName(stored)).c_str()); st != Status::Ok) return st;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "DELETE FROM px_catalog WHERE name=?", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return mapSqliteError(sqlite3_extended_errcode(db_));
  return op.commit();
}

// keyFields must be between 1 and the field count. A leftover px_rekey is dropped first, and its
// result is ignored. The copy goes through NOT NULL key columns and a primary key, so blank keys
// fail as BlankKey and duplicates as KeyViol. The rename keeps the catalog's spelling of the name,
// and the px_rekey row that createSql added is deleted before the key count is updated.
Status Database::addKey(std::string_view name, int keyFields) {
  std::shared_ptr<TableInfo> info;
  if (Status st = table(name, &info); st != Status::Ok) return st;
  if (info->openCursors > 0) return Status::TableOpen;
  if (keyFields < 1 || keyFields > static_cast<int>(info->schema->fields.size())) return Status::BadParameter;
  Schema keyed = *info->schema;
  keyed.keyFields = keyFields;
  const std::string stored = info->name;
  const std::string cols = columnList(keyed);
  info.reset();
  forget(name);

  // The records move into a table built with the key; duplicates or blank
  // key fields make the whole change fail and leave the table as it was.
  OpScope op(*this);
  if (op.begun() != Status::Ok) return op.begun();
  exec("DROP TABLE IF EXISTS px_rekey");
  if (Status st = createSql("px_rekey", keyed); st != Status::Ok) return st;
  if (Status st = exec(("INSERT INTO px_rekey(" + cols + ") SELECT " + cols + " FROM " + sqlName(stored)).c_str());
      st != Status::Ok) {
    return st;
  }
  if (Status st = exec(("DROP TABLE " + sqlName(stored)).c_str()); st != Status::Ok) return st;
  if (Status st = exec(("ALTER TABLE px_rekey RENAME TO " + sqlName(stored)).c_str()); st != Status::Ok) return st;
  if (Status st = exec("DELETE FROM px_catalog WHERE name='px_rekey'"); st != Status::Ok) return st;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "UPDATE px_catalog SET keys=? WHERE name=?", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int(stmt, 1, keyFields);
    sqlite3_bind_text(stmt, 2, stored.data(), static_cast<int>(stored.size()), SQLITE_STATIC);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return mapSqliteError(sqlite3_extended_errcode(db_));
  return op.commit();
}

// Reads the source table on its own connection in its key or rowid order and inserts each row
// here. With orIgnore, an ignored duplicate changes no rows and counts as skipped. Only the
// target's field count is bound, so a source rowid at the row's end is left out. The counters are
// added to, not reset, so callers start them at 0.
Status Database::copyRows(Database& source, const TableInfo& from, const TableInfo& to, bool orIgnore, int* added,
                          int* skipped) {
  const std::string cols = columnList(*to.schema);
  std::string marks;
  for (size_t i = 0; i < to.schema->fields.size(); ++i) marks += i ? ",?" : "?";
  const std::string sql =
      std::string(orIgnore ? "INSERT OR IGNORE" : "INSERT") + " INTO " + sqlName(to.name) + "(" + cols + ") VALUES(" +
      marks + ")";
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
    sqlite3_finalize(insert);
    return mapSqliteError(sqlite3_extended_errcode(db_));
  }
  const std::string select =
      "SELECT " + columnList(*from.schema) + (from.keyed() ? "" : ",rowid") + " FROM " + sqlName(from.name) +
      " ORDER BY " + orderList(from, false);
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(source.db_, select.c_str(), -1, &read, nullptr) != SQLITE_OK) {
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
    return mapSqliteError(sqlite3_extended_errcode(source.db_));
  }
  Status st = Status::Ok;
  Row row;
  int rc = SQLITE_ROW;
  {
    StmtUse reader(read);
    while ((rc = reader.step()) == SQLITE_ROW) {
      reader.readRow(from, &row);
      // A new StmtUse per row resets the insert at the end of each pass, before readRow overwrites
      // the row whose text was bound without copying.
      StmtUse writer(insert);
      writer.bindAll(1, row, static_cast<int>(to.schema->fields.size()));
      const int wrc = writer.step();
      if (wrc != SQLITE_DONE) {
        st = mapSqliteError(sqlite3_extended_errcode(db_));
        break;
      }
      if (sqlite3_changes(db_) > 0) {
        ++*added;
      } else {
        ++*skipped;
      }
    }
    // A read that ended in an error rather than SQLITE_DONE is reported with the source
    // connection's code.
    if (st == Status::Ok && rc != SQLITE_DONE) st = mapSqliteError(sqlite3_extended_errcode(source.db_));
  }
  sqlite3_finalize(read);
  sqlite3_finalize(insert);
  return st;
}

// Replaces or creates the target table with the source's layout and rows. old and src are the same
// object only when source is this database and both names reach one cache entry. The old table is
// dropped under its stored spelling and the new one is named as the caller spelled it. loadTable
// runs inside the transaction so it sees the new catalog row. On failure the layout is forgotten,
// so nothing of a rolled-back table stays cached.
Status Database::copyFrom(Database& source, std::string_view from, std::string_view to) {
  std::shared_ptr<TableInfo> src;
  if (Status st = source.table(from, &src); st != Status::Ok) return st;
  std::shared_ptr<TableInfo> old;
  const Status found = table(to, &old);
  if (found != Status::Ok && found != Status::TableNotFound) return found;
  if (old && old->openCursors > 0) return Status::TableOpen;
  if (old == src) return Status::BadParameter;
  const Schema schema = *src->schema;
  std::string stored = old ? old->name : std::string(to);
  old.reset();
  forget(to);

  OpScope op(*this);
  if (op.begun() != Status::Ok) return op.begun();
  if (found == Status::Ok) {
    if (Status st = exec(("DROP TABLE " + sqlName(stored)).c_str()); st != Status::Ok) return st;
  }
  stored = std::string(to);
  if (Status st = createSql(stored, schema); st != Status::Ok) return st;
  std::shared_ptr<TableInfo> dst;
  if (Status st = loadTable(stored, &dst); st != Status::Ok) return st;
  int added = 0;
  int skipped = 0;
  if (Status st = copyRows(source, *src, *dst, false, &added, &skipped); st != Status::Ok) {
    forget(stored);
    return st;
  }
  const Status st = op.commit();
  if (st != Status::Ok) forget(stored);
  return st;
}

// The target must already exist, and the copy is refused with LayoutMismatch when its schema is
// not like the source's. Duplicates are skipped rather than failing the copy. The target's version
// is bumped only when rows were added and committed.
Status Database::addFrom(Database& source, std::string_view from, std::string_view to, int* added, int* skipped) {
  std::shared_ptr<TableInfo> src;
  if (Status st = source.table(from, &src); st != Status::Ok) return st;
  std::shared_ptr<TableInfo> dst;
  if (Status st = table(to, &dst); st != Status::Ok) return st;
  if (src == dst) return Status::BadParameter;
  if (!dst->schema->like(*src->schema)) return Status::LayoutMismatch;
  OpScope op(*this);
  if (op.begun() != Status::Ok) return op.begun();
  *added = 0;
  *skipped = 0;
  if (Status st = copyRows(source, *src, *dst, true, added, skipped); st != Status::Ok) return st;
  const Status st = op.commit();
  if (st == Status::Ok && *added > 0) ++dst->version;
  return st;
}

Status Database::markBackup(const std::filesystem::path& file) {
  // A backup is a register of its own: its mark starts afresh, so that no
  // journal of the register it was copied from continues it.
  sqlite3* copy = nullptr;
  // A separate connection to the copy, so the register's own file and mark are left alone.
  int rc = sqlite3_open_v2(file.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           fileSystem_.empty() ? nullptr : fileSystem_.c_str());
  if (rc == SQLITE_OK) {
    configure(copy);
    std::random_device random;
    const std::string sql = "PRAGMA user_version=" + std::to_string(static_cast<std::int32_t>(random()));
    rc = sqlite3_exec(copy, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(copy);
  }
  sqlite3_close_v2(copy);
  return mapSqliteError(rc);
}

// Refused inside a unit and when the target name already exists. The temporary sits in the
// target's folder, for example .backup.db.XXXXXX with the X's filled in by mkstemp, so the rename
// stays in one folder. Every failure after mkstemp removes the temporary.
Status Database::backupTo(const std::filesystem::path& file) {
  if (inUnit_) return Status::BadParameter;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return Status::TableExists;
  // Written under a hidden temporary name and renamed only when complete:
  // a backup killed midway never leaves a file under the backup's name, and
  // what it leaves is never taken for one. mkstemp makes it empty and
  // private; SQLite fills an empty file, and never one that holds anything.
  const std::filesystem::path folder = file.parent_path();
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno == ENOSPC ? Status::DiskFull : Status::DiskError;
  ::close(fd);
  auto fail = [&](Status st) {
    std::filesystem::remove(temporary, ec);
    return st;
  };
  sqlite3_stmt* stmt = nullptr;
  // VACUUM INTO writes a full copy of the database into the empty temporary file.
  int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, temporary.data(), static_cast<int>(temporary.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
  }
  const Status copied = rc == SQLITE_DONE ? Status::Ok : mapSqliteError(sqlite3_extended_errcode(db_));
  sqlite3_finalize(stmt);
  if (copied != Status::Ok) return fail(copied);
  if (Status st = markBackup(temporary); st != Status::Ok) return fail(st);
  if (!syncPath(temporary)) return fail(Status::DiskError);
  // Never over a file that came meanwhile.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    if (error == EEXIST) return fail(Status::TableExists);
    // EINVAL is taken to mean the no-replace flag is not available; the plain rename is then used
    // only if nothing has appeared under the name.
    if (error != EINVAL || std::filesystem::exists(file, ec) || ::rename(temporary.c_str(), file.c_str()) != 0) {
      return fail(Status::DiskError);
    }
  }
  // Syncing the folder makes the rename itself durable.
  return syncPath(folder) ? Status::Ok : Status::DiskError;
}

// ---------------------------------------------------------------------------

Status Database::beginUnit() {
  if (inUnit_) return Status::Ok;
  if (Status st = beforeWrite(true); st != Status::Ok) return st;
  if (Status st = run(Cached::Begin); st != Status::Ok) return st;
  // Inside the transaction: the newest version of the file.
  noteOtherCommits();
  inUnit_ = true;
  unitLost_ = false;
  unitWrote_ = false;
  // What was read before may be older than that; nobody else can commit
  // from now until the unit ends.
  bumpAll();
  return Status::Ok;
}

// A lost unit is rolled back and reported as UnitRolledBack. The mark is stepped only when the
// unit wrote, so a unit that only read leaves user_version unchanged. A failed commit rolls the
// unit back.
Status Database::commitUnit() {
  if (!inUnit_) return Status::Ok;
  if (unitLost_) {
    rollbackUnit();
    return Status::UnitRolledBack;
  }
  if (Status st = unitWrote_ ? commitTransaction() : run(Cached::Commit); st != Status::Ok) {
    rollbackUnit();
    return st;
  }
  inUnit_ = false;
  return Status::Ok;
}

// Ends the unit whether or not SQLite still has the transaction open; the bump marks everything
// read in it as out of date.
void Database::rollbackUnit() {
  if (!inUnit_) return;
  if (!sqlite3_get_autocommit(db_)) run(Cached::Rollback);
  inUnit_ = false;
  unitLost_ = false;
  bumpAll();
}

// Unlike rollbackUnit, the unit stays open but lost: later writes get UnitRolledBack from
// beforeWrite, commitUnit reports it too, and beginLook goes back to looking for other programs'
// commits.
void Database::doomUnit() {
  if (!inUnit_) return;
  if (!sqlite3_get_autocommit(db_)) run(Cached::Rollback);
  unitLost_ = true;
  bumpAll();
}

Status Database::beforeWrite(bool durable) {
  if (inUnit_) {
    if (unitLost_) return Status::UnitRolledBack;
    unitWrote_ = true;
    return Status::Ok;
  }
  const int want = durable ? 1 : 0;
  if (syncFull_ != want) {
    if (Status st = exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF"); st != Status::Ok) return st;
    syncFull_ = want;
  }
  return Status::Ok;
}

// The loss is seen only when SQLite has returned to autocommit, which means it ended the unit's
// transaction itself.
Status Database::afterFailure(int rc) {
  if (inUnit_ && sqlite3_get_autocommit(db_)) {
    // SQLite gave up the transaction (disk full, I/O error): the unit is lost.
    unitLost_ = true;
    bumpAll();
  }
  return mapSqliteError(rc);
}

}  // namespace px
