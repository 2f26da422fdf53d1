// What lies at a register's place before any connection that could write
// is opened: the database file's header, and the write-ahead journal beside
// it (vantory.db-wal), which SQLite replays into the file on the first open
// after a crash.
//
// SQLite ties a journal to its file by name only: another database's
// journal, or a killed session's journal beside a backup copied over the
// file, would be replayed into it and ruin it. So the file carries a mark
// (the header's user_version): random when the file is made and for every
// backup, and stepped by one in every commit the engine makes, which thus
// always writes page 1. A journal with committed frames is taken only when
//   - the file has been made by us (a blank file has no journal of ours),
//   - the journal's page size is the file's,
//   - every committed copy of page 1 in it carries our application id,
//   - and its marks continue the file's: the first is the file's plus one
//     (the file as the journal began on it), or one of them is the file's
//     (a crash after part of the journal had been copied into the file).
// A journal without a committed frame changes nothing and is taken. A blank
// file beside a journal with committed frames is refused: as NotOurs when
// the journal is another program's, else as a journal not its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/px/status.h"

namespace px {

inline constexpr std::uint32_t kApplicationId = 0x564E5459;  // "VNTY"

struct FileLook {
  bool blank = true;  // no tables were ever made in it (or it is empty)
  std::uint32_t mark = 0;
};

// Reads the file's header and the journal beside it; nothing is created or
// written. NotOurs for another program's database, Corrupt for a file that
// is no database, ForeignJournal for a journal that is not this file's.
Status inspectFiles(const std::filesystem::path& file, const std::string& fileSystem, FileLook* out);

// Whether the rollback journal beside the file is that of a first
// transaction on an empty file, interrupted: rolling it back (SQLite does so
// when it finds it unfinished) leaves the file empty, so nothing of anyone's
// is lost. The file itself is not worth reading meanwhile.
bool interruptedFirstWrite(const std::filesystem::path& file);

}  // namespace px
