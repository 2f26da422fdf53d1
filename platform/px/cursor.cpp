/*
 * Keeps a cursor's place in key order over one table and serves records from a cached block of
 * consecutive rows, read with the table's prepared SQLite statements. Cursors share their table's
 * TableInfo: its openCursors count and its version, which each committed insert, update or delete
 * raises. sync compares that version with the one stamped on the block and, when they differ,
 * drops the block but keeps the current key in key_, so the next move or get fetches afresh from
 * that key. Moves step inside the block and fetch past its ends; writes run inside an OpScope and
 * then make the written row a one-row block.
 */
#include "platform/px/cursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace px {
namespace {

// first and last fetch 16 rows; each next or prev that leaves its block doubles the size, capped
// at 512, so a walk fetches 32, 64, 128, 256, then 512 rows at a time.
constexpr int kFirstFetch = 16;
constexpr int kMaxFetch = 512;

}  // namespace

Cursor::Cursor(std::shared_ptr<TableInfo> table, bool saveEveryChange)
    : table_(std::move(table)), durable_(saveEveryChange) {
  ++table_->openCursors;
}

Cursor::~Cursor() { --table_->openCursors; }

// Before a stale block is dropped, the current record's key goes to key_, the only place the
// position survives until the next fetch.
void Cursor::sync() {
  if (blockValid_ && version_ != table_->version) {
    if (at_ == At::Record) keyOf(block_[idx_], &key_);
    blockValid_ = false;
  }
}

// Keyed rows are found by their leading keyFields values; other rows by their last value, which
// write fills with the row id.
void Cursor::keyOf(const Row& row, Row* key) const {
  if (table_->keyed()) {
    key->assign(row.begin(), row.begin() + table_->schema->keyFields);
  } else {
    key->assign(1, row.back());
  }
}

const Row& Cursor::currentKey() {
  if (blockValid_) keyOf(block_[idx_], &key_);
  return key_;
}

Status Cursor::checkBuffer(const RecordBuffer& buffer) const {
  return buffer.schema()->like(*table_->schema) ? Status::Ok : Status::BufferMismatch;
}

Status Cursor::fetch(Sql kind, int param, const Row* key, const Row* values, int nValues, int limit, bool reverse) {
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(kind, param, &stmt); st != Status::Ok) return st;
  Database& db = *table_->db;
  // Rows land in scratch_ so that a failed fetch leaves the block alone;
  // the two vectors swap, keeping their strings' storage for reuse.
  size_t n = 0;
  int rc = SQLITE_OK;
  db.beginLook();
  {
    StmtUse use(stmt);
    int index = 1;
    // Placeholders are bound in the order values, key, limit; only First, Last, After and Before
    // take a limit.
    if (values != nullptr) index = use.bindAll(index, *values, nValues);
    if (key != nullptr) index = use.bindAll(index, *key, static_cast<int>(key->size()));
    if (kind == Sql::First || kind == Sql::Last || kind == Sql::After || kind == Sql::Before) use.bindInt(index, limit);
    while ((rc = use.step()) == SQLITE_ROW) {
      // scratch_ only grows and its rows are overwritten in place, so blockSize_, not
      // block_.size(), counts the valid rows.
      if (scratch_.size() <= n) scratch_.emplace_back();
      use.readRow(*table_, &scratch_[n]);
      ++n;
    }
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db.handle());
  }
  // Another program's commit seen here drops every block, this one's too,
  // before the new block is taken as current.
  db.endLook();
  if (rc != SQLITE_DONE) return db.afterFailure(rc);
  if (n == 0) return Status::RecNotFound;
  // Reversing only the first n rows puts a backward read in key order, leaving stale entries
  // beyond n untouched; the row nearest the old position ends at index n - 1.
  if (reverse) std::reverse(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n));
  std::swap(block_, scratch_);
  blockSize_ = n;
  blockValid_ = true;
  version_ = table_->version;
  at_ = At::Record;
  return Status::Ok;
}

void Cursor::placeSingle(const Row& row) {
  if (block_.empty()) block_.emplace_back();
  block_[0] = row;
  blockSize_ = 1;
  idx_ = 0;
  blockValid_ = true;
  blockHasFirst_ = false;
  blockHasLast_ = false;
  version_ = table_->version;
  at_ = At::Record;
}

Status Cursor::first() {
  sync();
  fetchSize_ = kFirstFetch;
  const Status st = fetch(Sql::First, 0, nullptr, nullptr, 0, fetchSize_, false);
  if (st == Status::RecNotFound) {
    at_ = At::AfterLast;
    blockValid_ = false;
    return Status::EndOfTable;
  }
  if (st != Status::Ok) return st;
  idx_ = 0;
  blockHasFirst_ = true;
  // A short block holds the table's end: with 10 records, 10 < 16 marks both ends, so next at
  // index 9 checks for other commits instead of querying; with exactly 16 the end is learned by
  // one more fetch that finds nothing.
  blockHasLast_ = blockSize_ < static_cast<size_t>(fetchSize_);
  return Status::Ok;
}

Status Cursor::last() {
  sync();
  fetchSize_ = kFirstFetch;
  const Status st = fetch(Sql::Last, 0, nullptr, nullptr, 0, fetchSize_, true);
  if (st == Status::RecNotFound) {
    at_ = At::AfterLast;
    blockValid_ = false;
    return Status::EndOfTable;
  }
  if (st != Status::Ok) return st;
  idx_ = blockSize_ - 1;
  blockHasLast_ = true;
  blockHasFirst_ = blockSize_ < static_cast<size_t>(fetchSize_);
  return Status::Ok;
}

Status Cursor::next() {
  sync();
  switch (at_) {
    case At::BeforeFirst: return first();
    case At::AfterLast: return Status::EndOfTable;
    case At::Record: break;
  }
  if (blockValid_) {
    if (idx_ + 1 < blockSize_) {
      ++idx_;
      return Status::Ok;
    }
    // After noteOtherCommits, sync drops the block if the table's version moved; only a surviving
    // block makes this the end, with the current record kept.
    if (blockHasLast_) {
      // The end is only where the file says it is now.
      table_->db->noteOtherCommits();
      sync();
      if (blockValid_) return Status::EndOfTable;
    }
  }
  // A walk fetches ever larger blocks; a lone step after a search stays cheap.
  fetchSize_ = std::min(fetchSize_ * 2, kMaxFetch);
  const Row key = currentKey();
  const Status st = fetch(Sql::After, 0, &key, nullptr, 0, fetchSize_, false);
  if (st == Status::RecNotFound) {
    // Nothing follows: the current record stays, and a still valid block is marked as ending the
    // table so the next call does not query again.
    if (blockValid_) blockHasLast_ = true;
    return Status::EndOfTable;
  }
  if (st != Status::Ok) return st;
  idx_ = 0;
  blockHasFirst_ = false;
  blockHasLast_ = blockSize_ < static_cast<size_t>(fetchSize_);
  return Status::Ok;
}

Status Cursor::prev() {
  sync();
  switch (at_) {
    case At::BeforeFirst: return Status::StartOfTable;
    case At::AfterLast: return last();
    case At::Record: break;
  }
  if (blockValid_) {
    if (idx_ > 0) {
      --idx_;
      return Status::Ok;
    }
    if (blockHasFirst_) {
      table_->db->noteOtherCommits();
      sync();
      if (blockValid_) return Status::StartOfTable;
    }
  }
  fetchSize_ = std::min(fetchSize_ * 2, kMaxFetch);
  const Row key = currentKey();
  const Status st = fetch(Sql::Before, 0, &key, nullptr, 0, fetchSize_, true);
  if (st == Status::RecNotFound) {
    if (blockValid_) blockHasFirst_ = true;
    return Status::StartOfTable;
  }
  if (st != Status::Ok) return st;
  idx_ = blockSize_ - 1;
  // The block ends just before the old current record, so it cannot end the table.
  blockHasLast_ = false;
  blockHasFirst_ = blockSize_ < static_cast<size_t>(fetchSize_);
  return Status::Ok;
}

Status Cursor::get(RecordBuffer& buffer) {
  if (Status st = checkBuffer(buffer); st != Status::Ok) return st;
  sync();
  if (at_ != At::Record) return Status::NoCurrentRecord;
  // The block was dropped: the record is read again by its saved key, and the fetched block has
  // neither end marked.
  if (!blockValid_) {
    const Row key = key_;
    const Status st = fetch(Sql::Exact, 0, &key, nullptr, 0, 1, false);
    // Gone: another cursor deleted it. The position stays, so next and prev still work from it.
    if (st == Status::RecNotFound) return Status::NoCurrentRecord;
    if (st != Status::Ok) return st;
    idx_ = 0;
    blockHasFirst_ = false;
    blockHasLast_ = false;
  }
  const Row& row = block_[idx_];
  Row& out = buffer.values();
  // Only as many values as the buffer holds are copied, so the row id that write appends to an
  // unkeyed row is not copied.
  for (size_t i = 0; i < out.size(); ++i) out[i] = row[i];
  return Status::Ok;
}

Status Cursor::write(Sql kind, const RecordBuffer& buffer) {
  if (Status st = checkBuffer(buffer); st != Status::Ok) return st;
  const Row& values = buffer.values();
  for (int i = 0; i < table_->schema->keyFields; ++i) {
    if (values[static_cast<size_t>(i)].kind == Value::Kind::Blank) return Status::BlankKey;
  }
  Database& db = *table_->db;
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(kind, 0, &stmt); st != Status::Ok) return st;
  OpScope op(db, durable_, false);
  if (op.begun() != Status::Ok) return op.begun();
  db.noteOtherCommits();
  Row key;
  if (kind == Sql::Update) key = currentKey();
  {
    StmtUse use(stmt);
    const int n = static_cast<int>(values.size());
    int index = use.bindAll(1, values, n);
    // The new values are bound first, then the current key that selects the old row, so a changed
    // key moves the record.
    if (kind == Sql::Update) use.bindAll(index, key, static_cast<int>(key.size()));
    if (use.step() != SQLITE_DONE) return db.afterFailure(sqlite3_extended_errcode(db.handle()));
  }
  // No row changed: the current record is gone, and returning here skips op.commit.
  if (kind == Sql::Update && sqlite3_changes(db.handle()) == 0) return Status::NoCurrentRecord;
  const std::int64_t rowid = sqlite3_last_insert_rowid(db.handle());
  if (Status st = op.commit(); st != Status::Ok) return st;
  // Every cursor sharing this TableInfo drops its block at its next sync; placeSingle stamps this
  // cursor's block with the new version.
  ++table_->version;

  Row row = values;
  if (!table_->keyed()) {
    Value id;
    id.kind = Value::Kind::Int;
    // Unkeyed rows carry their id last: the inserted rowid or, for an update, the id from the old
    // key, so keyOf can find it.
    id.i = kind == Sql::Insert ? rowid : key[0].i;
    row.push_back(std::move(id));
  }
  placeSingle(row);
  return Status::Ok;
}

Status Cursor::insert(const RecordBuffer& buffer) {
  // sync first, so a stale block's key is saved before write or the at_ check reads it.
  sync();
  return write(Sql::Insert, buffer);
}

Status Cursor::update(const RecordBuffer& buffer) {
  sync();
  if (at_ != At::Record) return Status::NoCurrentRecord;
  return write(Sql::Update, buffer);
}

Status Cursor::remove() {
  sync();
  if (at_ != At::Record) return Status::NoCurrentRecord;
  Database& db = *table_->db;
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(Sql::Delete, 0, &stmt); st != Status::Ok) return st;
  OpScope op(db, durable_, false);
  if (op.begun() != Status::Ok) return op.begun();
  // Inside the transaction: whether another program changed the file since
  // the block was fetched, in which case the block is not used below.
  db.noteOtherCommits();
  sync();
  const Row key = currentKey();
  {
    StmtUse use(stmt);
    use.bindAll(1, key, static_cast<int>(key.size()));
    if (use.step() != SQLITE_DONE) return db.afterFailure(sqlite3_extended_errcode(db.handle()));
  }
  if (sqlite3_changes(db.handle()) == 0) return Status::NoCurrentRecord;
  if (Status st = op.commit(); st != Status::Ok) return st;
  ++table_->version;

  // Only this delete changed the table since the block was fetched, so the
  // block minus the deleted record is still a true run of records.
  if (blockValid_) {
    // The record after the deleted one moves into idx_: with 5 rows at index 2, blockSize_ becomes
    // 4 and the old fourth row is current; at index 4 nothing in the block follows.
    block_.erase(block_.begin() + static_cast<std::ptrdiff_t>(idx_));
    block_.emplace_back();  // keep the storage count
    --blockSize_;
    version_ = table_->version;
    if (idx_ < blockSize_) return Status::Ok;
    if (blockHasLast_) {
      at_ = At::AfterLast;
      blockValid_ = false;
      return Status::Ok;
    }
  }
  const Status st = fetch(Sql::After, 0, &key, nullptr, 0, fetchSize_, false);
  if (st == Status::RecNotFound) {
    at_ = At::AfterLast;
    blockValid_ = false;
    return Status::Ok;
  }
  if (st != Status::Ok) {
    // The delete stands; only the fetch of what follows failed.
    key_ = key;
    blockValid_ = false;
    return st;
  }
  idx_ = 0;
  blockHasFirst_ = false;
  blockHasLast_ = blockSize_ < static_cast<size_t>(fetchSize_);
  return Status::Ok;
}

Status Cursor::search(Sql first, Sql next, int param, const Row& values, int n, int mode) {
  if (mode != 0 && mode != 1) return Status::BadParameter;
  sync();
  if (mode == 1 && at_ == At::AfterLast) return Status::RecNotFound;
  Status st;
  // Mode 1 from before first falls to the else branch and searches from the start.
  if (mode == 1 && at_ == At::Record) {
    const Row key = currentKey();
    st = fetch(next, param, &key, &values, n, 1, false);
  } else {
    st = fetch(first, param, nullptr, &values, n, 1, false);
  }
  if (st != Status::Ok) return st;
  idx_ = 0;
  blockHasFirst_ = false;
  blockHasLast_ = false;
  // Found records are blocks without known ends; resetting fetchSize_ makes a walk from them start
  // small.
  fetchSize_ = kFirstFetch;
  return Status::Ok;
}

Status Cursor::searchKey(const RecordBuffer& buffer, int keyFields, int mode) {
  if (Status st = checkBuffer(buffer); st != Status::Ok) return st;
  if (!table_->keyed()) return Status::NotKeyed;
  // keyFields counts leading key fields, from 1 to the schema's count, and is passed as the
  // statement's parameter.
  if (keyFields < 1 || keyFields > table_->schema->keyFields) return Status::BadParameter;
  return search(Sql::KeyFirst, Sql::KeyNext, keyFields, buffer.values(), keyFields, mode);
}

Status Cursor::searchField(const RecordBuffer& buffer, int field, int mode) {
  if (Status st = checkBuffer(buffer); st != Status::Ok) return st;
  if (field < 1 || field > static_cast<int>(table_->schema->fields.size())) return Status::BadFieldHandle;
  const Row value(1, buffer.values()[static_cast<size_t>(field - 1)]);
  return search(Sql::FieldFirst, Sql::FieldNext, field, value, 1, mode);
}

Status Cursor::count(std::int32_t* records) {
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(Sql::Count, 0, &stmt); st != Status::Ok) return st;
  StmtUse use(stmt);
  if (use.step() != SQLITE_ROW) return table_->db->afterFailure(sqlite3_extended_errcode(table_->db->handle()));
  *records = static_cast<std::int32_t>(use.columnInt(0));
  return Status::Ok;
}

Status Cursor::recordNumber(std::int32_t* number) {
  sync();
  if (at_ != At::Record) return Status::NoCurrentRecord;
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(Sql::CountBefore, 0, &stmt); st != Status::Ok) return st;
  const Row key = currentKey();
  StmtUse use(stmt);
  use.bindAll(1, key, static_cast<int>(key.size()));
  if (use.step() != SQLITE_ROW) return table_->db->afterFailure(sqlite3_extended_errcode(table_->db->handle()));
  *number = static_cast<std::int32_t>(use.columnInt(0) + 1);
  return Status::Ok;
}

Status Cursor::gotoRecord(std::int32_t number) {
  if (number < 1) return Status::BadParameter;
  sync();
  sqlite3_stmt* stmt = nullptr;
  if (Status st = table_->statement(Sql::Offset, 0, &stmt); st != Status::Ok) return st;
  Database& db = *table_->db;
  int rc = SQLITE_OK;
  db.beginLook();
  {
    StmtUse use(stmt);
    // Offset takes a zero-based index, so record 1 is offset 0; past the end gives RecNotFound and
    // the position stays.
    use.bindInt(1, number - 1);
    rc = use.step();
    if (rc == SQLITE_ROW) {
      if (scratch_.empty()) scratch_.emplace_back();
      use.readRow(*table_, &scratch_[0]);
    } else if (rc != SQLITE_DONE) {
      rc = sqlite3_extended_errcode(db.handle());
    }
  }
  db.endLook();
  if (rc == SQLITE_DONE) return Status::RecNotFound;
  if (rc != SQLITE_ROW) return db.afterFailure(rc);
  placeSingle(scratch_[0]);
  fetchSize_ = kFirstFetch;
  return Status::Ok;
}

}  // namespace px
