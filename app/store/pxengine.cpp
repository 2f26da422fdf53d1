// The PX operations over platform/px: small integer handles for cursors and
// record buffers, start-up values and drive folders from the profile.
#include "app/store/pxengine.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/px/dates.h"
#include "platform/px/engine.h"
#include "platform/ui/profile.h"

namespace {

// The profile section that readDefault and readShareLocal read and PXSetDefaults writes.
constexpr const char* kEngineSection = "Paradox Engine";

// The built-in values; each one stays when its profile key is absent or empty, and PXWinInit falls
// back to all of them when any key present is malformed.
struct Defaults {
  std::int16_t swapSize = 32;
  std::int16_t maxTables = 32;
  std::int16_t maxRecBufs = 64;
  std::int16_t maxLocks = 32;
  std::int16_t maxFiles = 32;
  std::int16_t shareLocal = 1;
};

// owner is the table handle the buffer was opened on, so PXRecBufTable can report it and closing
// that table can drop the buffer with it.
struct BufferSlot {
  std::unique_ptr<px::RecordBuffer> buffer;
  TABLEHANDLE owner = 0;
};

// Handles are given out in rising order and not reused until the numbers
// run out, so a handle kept after its table was closed cannot reach a table
// opened since.
template <typename Slot>
struct Handles {
  // open holds the live handles; last is the handle most recently given out, set by the caller
  // after a successful open, not by next().
  std::map<std::int16_t, Slot> open;
  std::int16_t last = 0;

  // Counts on from last, wrapping 32767 to 1 and skipping live handles; for example last 32767
  // with handle 1 open gives 2. Handle 0 is never given, so 0 means all 32767 are in use.
  std::int16_t next() const {
    int candidate = last;
    for (int tries = 0; tries < 32767; ++tries) {
      candidate = candidate % 32767 + 1;
      if (!open.contains(static_cast<std::int16_t>(candidate))) return static_cast<std::int16_t>(candidate);
    }
    return 0;
  }
};

// One engine, built on first use, behind every table and buffer handle.
px::Engine& engine() {
  static px::Engine e;
  return e;
}

Handles<std::unique_ptr<px::Cursor>>& tables() {
  static Handles<std::unique_ptr<px::Cursor>> handles;
  return handles;
}

Handles<BufferSlot>& buffers() {
  static Handles<BufferSlot> handles;
  return handles;
}

// Turns the library's status into the PXCODE every operation here returns.
PXCODE rc(px::Status st) { return px::code(st); }

// nullptr for a handle never given or already closed; callers turn it into BadTableHandle.
px::Cursor* cursorOf(TABLEHANDLE handle) {
  auto& open = tables().open;
  auto it = open.find(handle);
  return it == open.end() ? nullptr : it->second.get();
}

// A pointer into the map, valid only until that buffer handle is closed.
BufferSlot* bufferSlot(RECORDHANDLE handle) {
  auto& open = buffers().open;
  auto it = open.find(handle);
  return it == open.end() ? nullptr : &it->second;
}

// nullptr for an unknown or closed buffer handle; callers turn it into BadRecordHandle.
px::RecordBuffer* bufferOf(RECORDHANDLE handle) {
  BufferSlot* slot = bufferSlot(handle);
  return slot ? slot->buffer.get() : nullptr;
}

// Erasing the slot destroys its buffer, so each record handle of this table then answers
// BadRecordHandle.
void closeBuffersOf(TABLEHANDLE table) {
  std::erase_if(buffers().open, [table](const auto& entry) { return entry.second.owner == table; });
}

// A profile value: absent gives the built-in one; present, it must be a whole
// number from 0 to 32767.
bool readDefault(const char* key, std::int16_t* value) {
  const std::string text = ui::GetProfileString(kEngineSection, key, "");
  if (text.empty()) return true;
  long n = 0;
  // Digits only: no sign, blank or other character. Testing after each digit stops the number from
  // growing past 32767, so "32768" fails at its last digit, while "007" gives 7.
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    n = n * 10 + (c - '0');
    if (n > 32767) return false;
  }
  *value = static_cast<std::int16_t>(n);
  return true;
}

bool readShareLocal(std::int16_t* value) {
  // Upper-cased first, so "yes" or "No" are accepted; any other text makes readDefaults fail as a
  // whole.
  std::string text = ui::GetProfileString(kEngineSection, "ShareLocal", "");
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.empty()) return true;
  if (text != "YES" && text != "NO") return false;
  *value = text == "YES" ? 1 : 0;
  return true;
}

px::Status readDefaults(Defaults* d) {
  // The && stops at the first malformed key; values read before it are already in d, which is why
  // callers either reset d or write nothing out.
  const bool ok = readShareLocal(&d->shareLocal) && readDefault("MaxTables", &d->maxTables) &&
                  readDefault("RecBufs", &d->maxRecBufs) && readDefault("MaxLocks", &d->maxLocks) &&
                  readDefault("MaxFiles", &d->maxFiles) && readDefault("SwapSize", &d->swapSize);
  return ok ? px::Status::Ok : px::Status::BadParameter;
}

}  // namespace

// clientName and shareMode are not used, and only maxTables of the profile values reaches the
// engine. A malformed profile is no error here: the built-in values are used instead.
PXCODE PXWinInit(const char* clientName, std::int16_t shareMode) {
  (void)clientName;
  (void)shareMode;
  Defaults d;
  if (readDefaults(&d) != px::Status::Ok) d = Defaults{};
  px::EngineConfig config;
  // Each drive's folder is the "Drives" profile value named by its single letter.
  config.driveSetting = [](char drive) { return ui::GetProfileString("Drives", std::string(1, drive), ""); };
  config.maxTables = d.maxTables;
  config.tableNames = {"Account", "Checks", "Splits", "Category", "Payees", "Sortab"};
  return rc(engine().init(std::move(config)));
}

// Every buffer and cursor is dropped before the engine exits. last is not reset, so handles given
// after a new PXWinInit keep counting up from the old ones.
PXCODE PXExit() {
  if (!engine().running()) return rc(px::Status::NotInitialized);
  buffers().open.clear();
  tables().open.clear();
  return rc(engine().exit());
}

PXCODE PXGetDefaults(std::int16_t* swapSize, std::int16_t* maxTables, std::int16_t* maxRecBufs,
                     std::int16_t* maxLocks, std::int16_t* maxFiles, std::int16_t* shareLocal) {
  // A null output is refused before the profile is read; on a malformed value nothing is written
  // out.
  if (!swapSize || !maxTables || !maxRecBufs || !maxLocks || !maxFiles || !shareLocal) {
    return rc(px::Status::BadParameter);
  }
  Defaults d;
  if (px::Status st = readDefaults(&d); st != px::Status::Ok) return rc(st);
  *swapSize = d.swapSize;
  *maxTables = d.maxTables;
  *maxRecBufs = d.maxRecBufs;
  *maxLocks = d.maxLocks;
  *maxFiles = d.maxFiles;
  *shareLocal = d.shareLocal;
  return PXSUCCESS;
}

// A count of 0 leaves its key as it is, and shareLocal 0 writes nothing, so an earlier "YES"
// stays. Every count is checked before any write, so a negative one writes nothing; a failed write
// stops the rest, leaving earlier keys written.
PXCODE PXSetDefaults(std::int16_t swapSize, std::int16_t maxTables, std::int16_t maxRecBufs,
                     std::int16_t maxLocks, std::int16_t maxFiles, std::int16_t shareLocal) {
  const std::pair<const char*, std::int16_t> values[] = {
      {"MaxTables", maxTables}, {"RecBufs", maxRecBufs}, {"MaxLocks", maxLocks},
      {"MaxFiles", maxFiles},   {"SwapSize", swapSize},
  };
  for (const auto& [key, value] : values) {
    if (value < 0) return rc(px::Status::BadParameter);
  }
  if (shareLocal != 0 && !ui::WriteProfileString(kEngineSection, "ShareLocal", "YES")) {
    return rc(px::Status::DiskError);
  }
  for (const auto& [key, value] : values) {
    if (value != 0 && !ui::WriteProfileString(kEngineSection, key, std::to_string(value))) {
      return rc(px::Status::DiskError);
    }
  }
  return PXSUCCESS;
}

PXCODE PXTblCreate(const char* name, int nFields, const char* const* fieldNames, const char* const* types) {
  // Every name and type is checked before createTable, so a bad field creates nothing.
  if (name == nullptr || fieldNames == nullptr || types == nullptr || nFields < 1) return rc(px::Status::BadParameter);
  std::vector<px::FieldDef> fields(static_cast<size_t>(nFields));
  for (int i = 0; i < nFields; ++i) {
    const char* field = fieldNames[i];
    const char* type = types[i];
    if (field == nullptr || type == nullptr) return rc(px::Status::BadParameter);
    px::FieldDef& def = fields[static_cast<size_t>(i)];
    def.name = field;
    // The type text ("A25", "S", "$", "D") is read by the library; its status is returned as it
    // is.
    if (px::Status st = px::parseFieldType(type, &def); st != px::Status::Ok) return rc(st);
  }
  return rc(engine().createTable(name, fields));
}

PXCODE PXKeyAdd(const char* name, int nFields, const FIELDHANDLE* fldHandles, std::int16_t mode) {
  // Handles are 1-based field positions, so a two-field key must be {1, 2}; {2} alone or {2, 1} is
  // refused.
  if (name == nullptr || fldHandles == nullptr || nFields < 1 || mode != 0) return rc(px::Status::BadParameter);
  // Only a primary key on the leading fields, in order.
  for (int i = 0; i < nFields; ++i) {
    if (fldHandles[i] != i + 1) return rc(px::Status::BadParameter);
  }
  return rc(engine().addKey(name, nFields));
}

PXCODE PXTblDelete(const char* name) {
  if (name == nullptr) return rc(px::Status::BadParameter);
  return rc(engine().deleteTable(name));
}

PXCODE PXTblExist(const char* name, std::int16_t* exists) {
  if (name == nullptr || exists == nullptr) return rc(px::Status::BadParameter);
  // *exists is written even when the engine fails, 0 unless the table was found.
  bool found = false;
  const px::Status st = engine().tableExists(name, &found);
  *exists = found ? 1 : 0;
  return rc(st);
}

PXCODE PXTblCopy(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return rc(px::Status::BadParameter);
  return rc(engine().copyTable(from, to));
}

PXCODE PXTblAdd(const char* source, const char* target) {
  if (source == nullptr || target == nullptr) return rc(px::Status::BadParameter);
  return rc(engine().addTable(source, target, nullptr));
}

PXCODE PXTblOpen(const char* name, TABLEHANDLE* table, std::int16_t indexId, std::int16_t saveEveryChange) {
  // Only indexId 0 is taken: tables are read through their primary key or in record order.
  if (name == nullptr || table == nullptr || indexId != 0) return rc(px::Status::BadParameter);
  auto& handles = tables();
  // The handle is picked before the open but recorded only after it succeeds, so a failed open
  // uses up no number.
  const TABLEHANDLE handle = handles.next();
  // Only when all 32767 handles are live; the engine applies its own table limit inside open.
  if (handle == 0) return rc(px::Status::TooManyTables);
  std::unique_ptr<px::Cursor> cursor;
  if (px::Status st = engine().open(name, saveEveryChange != 0, &cursor); st != px::Status::Ok) return rc(st);
  handles.open[handle] = std::move(cursor);
  handles.last = handle;
  *table = handle;
  return PXSUCCESS;
}

PXCODE PXTblClose(TABLEHANDLE table) {
  // The table's buffers go first, then its cursor, then the engine is told; a closed or unknown
  // handle gives BadTableHandle.
  if (cursorOf(table) == nullptr) return rc(px::Status::BadTableHandle);
  closeBuffersOf(table);
  tables().open.erase(table);
  engine().closed();
  return PXSUCCESS;
}

PXCODE PXTblNRecs(TABLEHANDLE table, std::int32_t* count) {
  px::Cursor* cursor = cursorOf(table);
  // The handle is checked before the pointer, so a bad table reports BadTableHandle even with a
  // null count.
  if (cursor == nullptr) return rc(px::Status::BadTableHandle);
  if (count == nullptr) return rc(px::Status::BadParameter);
  return rc(cursor->count(count));
}

PXCODE PXRecBufOpen(TABLEHANDLE table, RECORDHANDLE* record) {
  px::Cursor* cursor = cursorOf(table);
  if (cursor == nullptr) return rc(px::Status::BadTableHandle);
  if (record == nullptr) return rc(px::Status::BadParameter);
  auto& handles = buffers();
  const RECORDHANDLE handle = handles.next();
  // Running out of buffer handles reports BadParameter, not TooManyTables.
  if (handle == 0) return rc(px::Status::BadParameter);
  // The buffer takes the cursor's schema, so it holds exactly that table's fields.
  handles.open[handle] = BufferSlot{std::make_unique<px::RecordBuffer>(cursor->schema()), table};
  handles.last = handle;
  *record = handle;
  return PXSUCCESS;
}

PXCODE PXRecBufClose(RECORDHANDLE record) {
  // erase gives the number of slots removed; 0 means the handle was unknown.
  if (buffers().open.erase(record) == 0) return rc(px::Status::BadRecordHandle);
  return PXSUCCESS;
}

PXCODE PXRecBufEmpty(RECORDHANDLE record) {
  px::RecordBuffer* buffer = bufferOf(record);
  if (buffer == nullptr) return rc(px::Status::BadRecordHandle);
  buffer->clear();
  return PXSUCCESS;
}

PXCODE PXRecBufCopy(RECORDHANDLE from, RECORDHANDLE to) {
  px::RecordBuffer* source = bufferOf(from);
  px::RecordBuffer* target = bufferOf(to);
  // Both handles must be live; the copy itself is up to copyFrom.
  if (source == nullptr || target == nullptr) return rc(px::Status::BadRecordHandle);
  return rc(target->copyFrom(*source));
}

PXCODE PXRecBufTable(RECORDHANDLE record, TABLEHANDLE* table) {
  BufferSlot* slot = bufferSlot(record);
  if (slot == nullptr) return rc(px::Status::BadRecordHandle);
  if (table == nullptr) return rc(px::Status::BadParameter);
  *table = slot->owner;
  return PXSUCCESS;
}

namespace {

// Runs an operation on a cursor and a buffer after checking both handles.
template <typename Op>
PXCODE withBoth(TABLEHANDLE table, RECORDHANDLE record, Op op) {
  // The table is checked first, so with both handles bad the status is BadTableHandle.
  px::Cursor* cursor = cursorOf(table);
  if (cursor == nullptr) return rc(px::Status::BadTableHandle);
  px::RecordBuffer* buffer = bufferOf(record);
  if (buffer == nullptr) return rc(px::Status::BadRecordHandle);
  return rc(op(*cursor, *buffer));
}

template <typename Op>
PXCODE withCursor(TABLEHANDLE table, Op op) {
  px::Cursor* cursor = cursorOf(table);
  if (cursor == nullptr) return rc(px::Status::BadTableHandle);
  return rc(op(*cursor));
}

template <typename Op>
PXCODE withBuffer(RECORDHANDLE record, Op op) {
  px::RecordBuffer* buffer = bufferOf(record);
  if (buffer == nullptr) return rc(px::Status::BadRecordHandle);
  return rc(op(*buffer));
}

}  // namespace

PXCODE PXRecGet(TABLEHANDLE table, RECORDHANDLE record) {
  return withBoth(table, record, [](px::Cursor& c, px::RecordBuffer& b) { return c.get(b); });
}

PXCODE PXRecInsert(TABLEHANDLE table, RECORDHANDLE record) {
  return withBoth(table, record, [](px::Cursor& c, px::RecordBuffer& b) { return c.insert(b); });
}

PXCODE PXRecUpdate(TABLEHANDLE table, RECORDHANDLE record) {
  return withBoth(table, record, [](px::Cursor& c, px::RecordBuffer& b) { return c.update(b); });
}

PXCODE PXRecDelete(TABLEHANDLE table) {
  return withCursor(table, [](px::Cursor& c) { return c.remove(); });
}

PXCODE PXRecFirst(TABLEHANDLE table) {
  return withCursor(table, [](px::Cursor& c) { return c.first(); });
}

PXCODE PXRecLast(TABLEHANDLE table) {
  return withCursor(table, [](px::Cursor& c) { return c.last(); });
}

PXCODE PXRecNext(TABLEHANDLE table) {
  return withCursor(table, [](px::Cursor& c) { return c.next(); });
}

PXCODE PXRecPrev(TABLEHANDLE table) {
  return withCursor(table, [](px::Cursor& c) { return c.prev(); });
}

PXCODE PXRecNum(TABLEHANDLE table, std::int32_t* recNum) {
  // The null pointer is refused before the table handle is looked at.
  if (recNum == nullptr) return rc(px::Status::BadParameter);
  return withCursor(table, [recNum](px::Cursor& c) { return c.recordNumber(recNum); });
}

PXCODE PXRecGoto(TABLEHANDLE table, std::int32_t recNum) {
  return withCursor(table, [recNum](px::Cursor& c) { return c.gotoRecord(recNum); });
}

PXCODE PXFldHandle(TABLEHANDLE table, const char* fieldName, FIELDHANDLE* field) {
  if (fieldName == nullptr || field == nullptr) return rc(px::Status::BadParameter);
  return withCursor(table, [fieldName, field](px::Cursor& c) {
    // find gives the field's 1-based position, the number PXKeyAdd expects, or 0 for no such name.
    const int number = c.schema()->find(fieldName);
    if (number == 0) return px::Status::BadFieldName;
    *field = static_cast<FIELDHANDLE>(number);
    return px::Status::Ok;
  });
}

PXCODE PXGetAlpha(RECORDHANDLE record, FIELDHANDLE field, int bufSize, char* dest) {
  // The lambda copies the arguments; dest and bufSize go to the buffer unchanged.
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.getAlpha(field, bufSize, dest); });
}

PXCODE PXGetShort(RECORDHANDLE record, FIELDHANDLE field, std::int16_t* value) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.getShort(field, value); });
}

PXCODE PXGetDoub(RECORDHANDLE record, FIELDHANDLE field, double* value) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.getMoney(field, value); });
}

PXCODE PXGetDate(RECORDHANDLE record, FIELDHANDLE field, PXDATE* value) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.getDate(field, value); });
}

PXCODE PXPutAlpha(RECORDHANDLE record, FIELDHANDLE field, const char* value) {
  // A null text is refused before the record handle is looked at.
  if (value == nullptr) return rc(px::Status::BadParameter);
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.putAlpha(field, value); });
}

PXCODE PXPutShort(RECORDHANDLE record, FIELDHANDLE field, std::int16_t value) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.putShort(field, value); });
}

// Blank rather than left as it was, so a bad amount never passes for the
// previous record's.
PXCODE PXPutDoub(RECORDHANDLE record, FIELDHANDLE field, double value) {
  // For a finite amount, a plain put. NaN or infinity into a money field leaves it blank and
  // returns BadNumber.
  return withBuffer(record, [=](px::RecordBuffer& b) {
    if (std::isfinite(value)) return b.putMoney(field, value);
    if (px::Status st = b.putMoney(field, 0.0); st != px::Status::Ok) return st;  // not a money field
    b.putBlank(field);
    return px::Status::BadNumber;
  });
}

PXCODE PXPutDate(RECORDHANDLE record, FIELDHANDLE field, PXDATE value) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.putDate(field, value); });
}

PXCODE PXPutBlank(RECORDHANDLE record, FIELDHANDLE field) {
  return withBuffer(record, [=](px::RecordBuffer& b) { return b.putBlank(field); });
}

PXCODE PXFldBlank(RECORDHANDLE record, FIELDHANDLE field, std::int16_t* isBlank) {
  if (isBlank == nullptr) return rc(px::Status::BadParameter);
  // *isBlank is written only once the handle is found; when isBlank fails it holds 0.
  return withBuffer(record, [=](px::RecordBuffer& b) {
    bool blank = false;
    const px::Status st = b.isBlank(field, &blank);
    *isBlank = blank ? 1 : 0;
    return st;
  });
}

// year is the full year: ReadPostingDate passes 1900 plus the two digits.
PXCODE PXDateEncode(int month, int day, int year, PXDATE* date) { return rc(px::dateEncode(month, day, year, date)); }

PXCODE PXDateDecode(PXDATE date, int* month, int* day, int* year) {
  return rc(px::dateDecode(date, month, day, year));
}

PXCODE PXSrchKey(TABLEHANDLE table, RECORDHANDLE record, int nFields, std::int16_t mode) {
  // nFields counts leading key fields taken from the buffer; the postings search on 2, account
  // then number or name.
  return withBoth(table, record,
                  [=](px::Cursor& c, px::RecordBuffer& b) { return c.searchKey(b, nFields, mode); });
}

PXCODE PXSrchFld(TABLEHANDLE table, RECORDHANDLE record, FIELDHANDLE field, std::int16_t mode) {
  // Searches on one field's value in the buffer; findWorkingAccount uses it with SEARCHFIRST on
  // account_default.
  return withBoth(table, record, [=](px::Cursor& c, px::RecordBuffer& b) { return c.searchField(b, field, mode); });
}

// The unit calls go straight to the engine; BeginWithAccount opens a unit and FinishWithAccount or
// PostItem end it with a commit or a rollback.
PXCODE PXUnitBegin() { return rc(engine().beginUnit()); }

PXCODE PXUnitCommit() { return rc(engine().commitUnit()); }

PXCODE PXUnitRollback() { return rc(engine().rollbackUnit()); }

PXCODE PXBackup(const char* fileName) {
  if (fileName == nullptr) return rc(px::Status::BadParameter);
  return rc(engine().backup(fileName));
}

PXCODE PXBackupDrive(char drive, const char* fileName) {
  if (fileName == nullptr) return rc(px::Status::BadParameter);
  return rc(engine().backupDrive(drive, fileName));
}

// The text ParadoxError shows for a code.
const char* PXErrMsg(PXCODE code) { return px::message(code); }
