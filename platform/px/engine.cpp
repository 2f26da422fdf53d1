/*
 * Keeps one Database for the working folder from init to exit, and opens a Database for an archive
 * drive only when a call needs it, keyed by its canonical folder. Each call parses a name into an
 * optional drive letter and a table, and database() routes it to the right Database. Outside a
 * unit, a drive that no cursor uses is let go after the call. Units nest by a depth count: only
 * the outermost begin and end reach the databases, a drive opened mid-unit joins the unit, and an
 * inner rollback dooms all of it.
 */
#include "platform/px/engine.h"

#include <cctype>
#include <system_error>

namespace px {
namespace {

// Refuses names beginning px_ or sqlite_ in any letter case; SQLite keeps the sqlite_ prefix for
// its own tables.
bool reservedName(std::string_view name) {
  const std::string low = lower(name);
  return low.rfind("px_", 0) == 0 || low.rfind("sqlite_", 0) == 0;
}

}  // namespace

Engine::~Engine() { exit(); }

Status Engine::init(EngineConfig config) {
  if (running()) return Status::AlreadyInitialized;
  config_ = std::move(config);
  std::error_code ec;
  // Filesystem errors are reported through ec rather than thrown; is_directory turns a bad folder
  // into DiskError.
  if (config_.workingFolder.empty()) config_.workingFolder = std::filesystem::current_path(ec);
  config_.workingFolder = std::filesystem::absolute(config_.workingFolder, ec);
  if (!std::filesystem::is_directory(config_.workingFolder, ec)) return Status::DiskError;
  auto db = std::make_unique<Database>();
  if (Status st = db->open(config_.workingFolder, true, config_.fileSystem); st != Status::Ok) return st;
  // db is kept only once open succeeds, so a failed init leaves no working database.
  working_ = std::move(db);
  unitDepth_ = 0;
  unitDoomed_ = false;
  return Status::Ok;
}

Status Engine::exit() {
  if (!running()) return Status::NotInitialized;
  if (unitDepth_ > 0) {
    for (auto& [folder, db] : drives_) db->rollbackUnit();
    working_->rollbackUnit();
    unitDepth_ = 0;
  }
  drives_.clear();
  working_.reset();
  return Status::Ok;
}

Status Engine::parse(std::string_view text, Name* out) const {
  Name name;
  // A prefix such as "b:" selects drive B in either case; any letter other than A or B is refused.
  if (text.size() >= 2 && text[1] == ':') {
    name.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (name.drive != 'A' && name.drive != 'B') return Status::BadTableName;
    text.remove_prefix(2);
  }
  if (!validIdentifier(text) || reservedName(text)) return Status::BadTableName;
  // A non-empty tableNames list admits only its names, compared without case, so "Stock" matches
  // "STOCK"; an empty list admits any valid name.
  if (!config_.tableNames.empty()) {
    bool known = false;
    for (const std::string& allowed : config_.tableNames) known = known || lower(allowed) == lower(text);
    if (!known) return Status::BadTableName;
  }
  name.table = std::string(text);
  *out = std::move(name);
  return Status::Ok;
}

Status Engine::database(char drive, bool forWrite, Database** out) {
  if (drive == 0) {
    *out = working_.get();
    return Status::Ok;
  }
  std::error_code ec;
  // With no setting, the drive is the floppy-a or floppy-b folder inside the working folder,
  // created only for a write; a read of a missing folder yields TableNotFound.
  const std::string setting = config_.driveSetting ? config_.driveSetting(drive) : std::string();
  std::filesystem::path folder;
  if (setting.empty()) {
    folder = config_.workingFolder / (drive == 'A' ? "floppy-a" : "floppy-b");
    if (!std::filesystem::is_directory(folder, ec)) {
      if (!forWrite) return Status::TableNotFound;
      std::filesystem::create_directories(folder, ec);
      if (ec) return Status::DriveNotReady;
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
  } else {
    // A relative setting is taken from the working folder; a set folder that is missing is
    // DriveNotReady even for a write.
    folder = std::filesystem::path(setting);
    if (folder.is_relative()) folder = config_.workingFolder / folder;
    // A set folder that is missing is a drive with no disk in it.
    if (!std::filesystem::is_directory(folder, ec)) return Status::DriveNotReady;
  }
  folder = std::filesystem::weakly_canonical(folder, ec);
  // A drive set to the working folder itself, such as ".", shares working_ rather than opening the
  // same file a second time.
  if (folder == std::filesystem::weakly_canonical(config_.workingFolder, ec)) {
    *out = working_.get();
    return Status::Ok;
  }
  // Two drives set to one folder share one Database.
  if (auto it = drives_.find(folder); it != drives_.end()) {
    *out = it->second.get();
    return Status::Ok;
  }
  auto db = std::make_unique<Database>();
  // create follows forWrite, so a read never makes a new database file.
  if (Status st = db->open(folder, forWrite, config_.fileSystem); st != Status::Ok) return st;
  // A drive opened mid-unit joins the unit, doomed as well if the unit already is; if beginUnit
  // fails, db is destroyed and never added.
  if (unitDepth_ > 0) {
    if (Status st = db->beginUnit(); st != Status::Ok) return st;
    if (unitDoomed_) db->doomUnit();
  }
  *out = db.get();
  drives_.emplace(folder, std::move(db));
  return Status::Ok;
}

void Engine::releaseIdle() {
  // Within a unit every drive is kept, since each holds its part of the unit until it ends.
  if (unitDepth_ > 0) return;
  // A drive's file is let go as soon as nothing uses it, so that the next
  // use finds the folder as it is then (another disk, or none).
  for (auto it = drives_.begin(); it != drives_.end();) {
    // erase returns the next iterator, so the loop neither skips nor revisits an entry.
    it = it->second->openCursors() == 0 ? drives_.erase(it) : std::next(it);
  }
}

int Engine::openTables() const {
  auto count = [](const Database& db) { return db.openTables(); };
  int n = count(*working_);
  for (const auto& [folder, db] : drives_) n += count(*db);
  return n;
}

Status Engine::createTable(std::string_view text, const std::vector<FieldDef>& fields) {
  if (!running()) return Status::NotInitialized;
  Name name;
  if (Status st = parse(text, &name); st != Status::Ok) return st;
  // A table has 1 to 255 fields, and an Alpha field is 1 to 255 wide.
  if (fields.empty() || fields.size() > 255) return Status::BadParameter;
  Schema schema;
  for (const FieldDef& f : fields) {
    if (!validIdentifier(f.name) || schema.find(f.name) != 0) return Status::BadFieldName;
    if (f.type == FieldType::Alpha && (f.width < 1 || f.width > 255)) return Status::BadFieldType;
    schema.fields.push_back(f);
  }
  Database* db = nullptr;
  // Asks for a write, so creating a table on a drive may create the drive's folder and file.
  if (Status st = database(name.drive, true, &db); st != Status::Ok) return st;
  const Status st = db->create(name.table, schema);
  releaseIdle();
  return st;
}

Status Engine::addKey(std::string_view text, int keyFields) {
  if (!running()) return Status::NotInitialized;
  Name name;
  if (Status st = parse(text, &name); st != Status::Ok) return st;
  Database* db = nullptr;
  // Not for a write: a missing default drive folder gives TableNotFound instead of being created.
  if (Status st = database(name.drive, false, &db); st != Status::Ok) return st;
  const Status st = db->addKey(name.table, keyFields);
  releaseIdle();
  return st;
}

Status Engine::deleteTable(std::string_view text) {
  if (!running()) return Status::NotInitialized;
  Name name;
  if (Status st = parse(text, &name); st != Status::Ok) return st;
  Database* db = nullptr;
  if (Status st = database(name.drive, false, &db); st != Status::Ok) return st;
  const Status st = db->drop(name.table);
  releaseIdle();
  return st;
}

Status Engine::tableExists(std::string_view text, bool* exists) {
  *exists = false;
  if (!running()) return Status::NotInitialized;
  Name name;
  if (Status st = parse(text, &name); st != Status::Ok) return st;
  Database* db = nullptr;
  const Status found = database(name.drive, false, &db);
  // A missing default drive folder means the table does not exist, which is not an error.
  if (found == Status::TableNotFound) return Status::Ok;
  if (found != Status::Ok) return found;
  const Status st = db->exists(name.table, exists);
  releaseIdle();
  return st;
}

Status Engine::copyTable(std::string_view from, std::string_view to) {
  if (!running()) return Status::NotInitialized;
  Name source;
  Name target;
  if (Status st = parse(from, &source); st != Status::Ok) return st;
  if (Status st = parse(to, &target); st != Status::Ok) return st;
  Database* src = nullptr;
  Database* dst = nullptr;
  // The source is found first; if that fails the target is never opened, though releaseIdle still
  // runs.
  Status st = database(source.drive, false, &src);
  if (st == Status::Ok) st = database(target.drive, true, &dst);
  if (st == Status::Ok) st = dst->copyFrom(*src, source.table, target.table);
  releaseIdle();
  return st;
}

Status Engine::addTable(std::string_view from, std::string_view to, AddResult* result) {
  if (!running()) return Status::NotInitialized;
  Name source;
  Name target;
  if (Status st = parse(from, &source); st != Status::Ok) return st;
  if (Status st = parse(to, &target); st != Status::Ok) return st;
  Database* src = nullptr;
  Database* dst = nullptr;
  Status st = database(source.drive, false, &src);
  // The target is not opened for a write, so its drive folder must already exist.
  if (st == Status::Ok) st = database(target.drive, false, &dst);
  AddResult counts;
  if (st == Status::Ok) st = dst->addFrom(*src, source.table, target.table, &counts.added, &counts.skipped);
  // The counts are passed back even when the add fails part way.
  if (result != nullptr) *result = counts;
  releaseIdle();
  return st;
}

Status Engine::open(std::string_view text, bool saveEveryChange, std::unique_ptr<Cursor>* cursor) {
  if (!running()) return Status::NotInitialized;
  Name name;
  if (Status st = parse(text, &name); st != Status::Ok) return st;
  Database* db = nullptr;
  if (Status st = database(name.drive, false, &db); st != Status::Ok) return st;
  std::shared_ptr<TableInfo> info;
  if (Status st = db->table(name.table, &info); st != Status::Ok) {
    releaseIdle();
    return st;
  }
  // The limit applies only to a table with no cursor yet; another cursor on an open table is not
  // counted.
  if (info->openCursors == 0 && openTables() >= config_.maxTables) {
    releaseIdle();
    return Status::TooManyTables;
  }
  auto opened = std::make_unique<Cursor>(std::move(info), saveEveryChange);
  const Status st = opened->first();
  // An empty table leaves the cursor at EndOfTable, which still counts as opened.
  if (st != Status::Ok && st != Status::EndOfTable) {
    opened.reset();
    releaseIdle();
    return st;
  }
  *cursor = std::move(opened);
  return Status::Ok;
}

// Runs releaseIdle, so a drive whose last cursor has closed is let go.
void Engine::closed() { releaseIdle(); }

bool Engine::validBackupName(std::string_view fileName) {
  // Only letters, digits, '-', '_' and '.', up to 128 characters and not starting with a dot, so
  // "../x" or "a/b" cannot leave the folder.
  if (fileName.empty() || fileName.size() > 128 || fileName.front() == '.') return false;
  for (char c : fileName) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

Status Engine::backup(std::string_view fileName) {
  if (!running()) return Status::NotInitialized;
  if (!validBackupName(fileName)) return Status::BadParameter;
  // The backup file goes into the working folder; a drive's backup goes into that drive's folder.
  return working_->backupTo(config_.workingFolder / std::string(fileName));
}

Status Engine::backupDrive(char drive, std::string_view fileName) {
  if (!running()) return Status::NotInitialized;
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (drive != 'A' && drive != 'B') return Status::BadTableName;
  if (!validBackupName(fileName)) return Status::BadParameter;
  Database* db = nullptr;
  if (Status st = database(drive, false, &db); st != Status::Ok) return st;
  const Status st = db->backupTo(db->folder() / std::string(fileName));
  releaseIdle();
  return st;
}

Status Engine::beginUnit() {
  if (!running()) return Status::NotInitialized;
  // A nested begin only deepens the count; the databases already hold the unit.
  if (unitDepth_ > 0) {
    ++unitDepth_;
    return Status::Ok;
  }
  if (Status st = working_->beginUnit(); st != Status::Ok) return st;
  for (auto& [folder, db] : drives_) {
    if (Status st = db->beginUnit(); st != Status::Ok) {
      // One drive failing rolls back every drive and the working database, and the depth stays 0.
      for (auto& [f, d] : drives_) d->rollbackUnit();
      working_->rollbackUnit();
      return st;
    }
  }
  unitDepth_ = 1;
  unitDoomed_ = false;
  return Status::Ok;
}

Status Engine::commitUnit() {
  if (!running()) return Status::NotInitialized;
  if (unitDepth_ == 0) return Status::NoUnit;
  if (unitDepth_ > 1) {
    --unitDepth_;
    // An inner commit writes nothing, but reports a doomed unit so the caller learns its work is
    // lost.
    return unitDoomed_ ? Status::UnitRolledBack : Status::Ok;
  }
  unitDepth_ = 0;
  // Drives first: an archive's copy is on its disk before the working
  // folder's change that depends on it.
  Status result = unitDoomed_ ? Status::UnitRolledBack : Status::Ok;
  // Once one commit fails, every later drive and the working database are rolled back; drives
  // already committed stay committed.
  for (auto& [folder, db] : drives_) {
    if (result == Status::Ok) {
      result = db->commitUnit();
    } else {
      db->rollbackUnit();
    }
  }
  if (result == Status::Ok) {
    result = working_->commitUnit();
  } else {
    working_->rollbackUnit();
  }
  unitDoomed_ = false;
  releaseIdle();
  return result;
}

Status Engine::rollbackUnit() {
  if (!running()) return Status::NotInitialized;
  if (unitDepth_ == 0) return Status::NoUnit;
  --unitDepth_;
  // An inner rollback leaves the outer levels open but doomed, until the outermost commit or
  // rollback ends the unit.
  if (unitDepth_ > 0) {
    // An inner rollback dooms the whole unit: nothing of it may reach the
    // disk, and the outer levels' changes are refused until it ends.
    unitDoomed_ = true;
    for (auto& [folder, db] : drives_) db->doomUnit();
    working_->doomUnit();
    return Status::Ok;
  }
  for (auto& [folder, db] : drives_) db->rollbackUnit();
  working_->rollbackUnit();
  unitDoomed_ = false;
  releaseIdle();
  return Status::Ok;
}

}  // namespace px
