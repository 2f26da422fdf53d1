// A cursor: one open table handle, a position in key order over a table's
// records. A table opened twice has two cursors that move independently and
// see each other's changes.
//
// States:
//   on a record   - a record is current: get, update and delete act on it.
//   before first  - no record is current (an empty table after opening).
//   after last    - no record is current: the last record was deleted, or
//                   the table is empty.
// What each operation leaves current:
//   first/last    - the first/last record; EndOfTable on an empty table.
//   next/prev     - the following/preceding record; past either end the
//                   current record stays and EndOfTable/StartOfTable is
//                   returned. next from "before first" is first; prev from
//                   "after last" is last.
//   insert        - the new record. KeyViol leaves the position as it was.
//   update        - the updated record, at its new key position when the
//                   key changed. KeyViol leaves the record unchanged.
//   delete        - the record that followed the deleted one; "after last"
//                   when none followed.
//   search        - the found record; RecNotFound leaves the position as it
//                   was.
// No move or search fills a record buffer: get does.
//
// Records are fetched in blocks and the block is kept while the table is
// unchanged; any change to the table, through any cursor of this program,
// makes every other cursor fetch afresh from its position. Another
// program's commit makes every cursor of the file let go of its block as
// soon as any of them goes to the file again: a fetch, a search, a move to
// first or last, a write, a move that meets the end of its block, opening
// a table. Beginning a unit of work lets go of every block, and while the
// unit lasts nobody else can commit; so a value read to be changed (a
// balance, a counter) is read inside the unit that writes it back. Outside
// a unit, get, next and prev within a block may show the table as it was
// when the block was fetched.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/px/database.h"
#include "platform/px/schema.h"
#include "platform/px/status.h"

namespace px {

class Cursor {
 public:
  Cursor(std::shared_ptr<TableInfo> table, bool saveEveryChange);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const std::shared_ptr<const Schema>& schema() const { return table_->schema; }
  const TableInfo& table() const { return *table_; }

  Status first();
  Status last();
  Status next();
  Status prev();

  Status get(RecordBuffer& buffer);
  Status insert(const RecordBuffer& buffer);
  Status update(const RecordBuffer& buffer);
  Status remove();

  // The first record (mode 0) or the next after the current one (mode 1)
  // whose first n key fields, or whose one field, equal the buffer's.
  Status searchKey(const RecordBuffer& buffer, int keyFields, int mode);
  Status searchField(const RecordBuffer& buffer, int field, int mode);

  // Position as a 1-based record number in key order.
  Status recordNumber(std::int32_t* number);
  Status gotoRecord(std::int32_t number);
  Status count(std::int32_t* records);

 private:
  enum class At : std::uint8_t { Record, BeforeFirst, AfterLast };

  void sync();
  const Row& currentKey();
  void keyOf(const Row& row, Row* key) const;
  // Fetches up to limit rows into block_ with one statement; ascending
  // unless reverse, in which case the rows are stored in key order.
  Status fetch(Sql kind, int param, const Row* key, const Row* values, int nValues, int limit, bool reverse);
  void placeSingle(const Row& row);
  Status search(Sql first, Sql next, int param, const Row& values, int n, int mode);
  Status write(Sql kind, const RecordBuffer& buffer);
  Status checkBuffer(const RecordBuffer& buffer) const;

  std::shared_ptr<TableInfo> table_;
  bool durable_;
  At at_ = At::BeforeFirst;
  Row key_;  // the current record's order values while no block is valid

  // A run of consecutive records in key order around the current one.
  std::vector<Row> block_;
  size_t blockSize_ = 0;
  size_t idx_ = 0;
  bool blockValid_ = false;
  bool blockHasFirst_ = false;  // the block starts at the table's first record
  bool blockHasLast_ = false;   // the block ends at the table's last record
  std::uint64_t version_ = 0;
  int fetchSize_ = 16;
  std::vector<Row> scratch_;
};

}  // namespace px
