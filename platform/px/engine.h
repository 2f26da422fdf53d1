// The keyed table engine: tables by name over one database file per folder.
// A plain name ("Checks") is in the working folder; a drive letter and a
// colon ("B:Checks") pick that drive's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/px/cursor.h"
#include "platform/px/database.h"
#include "platform/px/schema.h"
#include "platform/px/status.h"

namespace px {

struct EngineConfig {
  std::filesystem::path workingFolder;
  // The folder set for a drive letter ('A', 'B'), "" when none is set. A set
  // folder, relative to the working folder, must exist; an unset one is
  // floppy-a / floppy-b in the working folder, made when first written.
  std::function<std::string(char)> driveSetting;
  int maxTables = 32;  // distinct tables open at once
  // When not empty, the only table names (without drive) the engine accepts.
  std::set<std::string> tableNames;
  // The SQLite file system to go through; "" for the usual one.
  std::string fileSystem;
};

struct AddResult {
  int added = 0;
  int skipped = 0;  // records whose key the target already had
};

class Engine {
 public:
  Engine() = default;
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Status init(EngineConfig config);
  // Closes every database. Cursors still open must be destroyed first.
  Status exit();
  bool running() const { return working_ != nullptr; }

  Status createTable(std::string_view name, const std::vector<FieldDef>& fields);
  Status addKey(std::string_view name, int keyFields);
  Status deleteTable(std::string_view name);
  Status tableExists(std::string_view name, bool* exists);
  Status copyTable(std::string_view from, std::string_view to);
  Status addTable(std::string_view source, std::string_view target, AddResult* result);

  Status open(std::string_view name, bool saveEveryChange, std::unique_ptr<Cursor>* cursor);
  // To be called when a cursor has been destroyed: lets an idle drive go.
  void closed();

  // Copies the working folder's database to a new file there; the name is a
  // plain file name. TableExists when that file is there already. The file
  // appears under its name only complete and on disk; a backup cut short
  // leaves at most a hidden ".name.XXXXXX" file. The copy is a register of
  // its own: no journal of this one is ever replayed into it.
  Status backup(std::string_view fileName);
  // The same for a drive's database, into a new file of the drive's folder.
  // TableNotFound when the drive holds no database yet (nothing to keep),
  // DriveNotReady when its set folder is missing.
  Status backupDrive(char drive, std::string_view fileName);

  Status beginUnit();
  Status commitUnit();
  Status rollbackUnit();
  int unitDepth() const { return unitDepth_; }

 private:
  struct Name {
    char drive = 0;  // 0 for the working folder
    std::string table;
  };
  Status parse(std::string_view text, Name* out) const;
  static bool validBackupName(std::string_view fileName);
  // The database of a drive or the working folder. forWrite makes a missing
  // default folder and database file; otherwise their absence is TableNotFound.
  Status database(char drive, bool forWrite, Database** out);
  void releaseIdle();
  int openTables() const;

  EngineConfig config_;
  std::unique_ptr<Database> working_;
  std::map<std::filesystem::path, std::unique_ptr<Database>> drives_;
  int unitDepth_ = 0;
  bool unitDoomed_ = false;
};

}  // namespace px
