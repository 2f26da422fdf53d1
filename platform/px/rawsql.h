// For tests: another program's hands on a database file, outside the
// engine. Statements run on it directly, and a connection can close the way
// a killed program leaves its file: with its journal still beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace px {

// Runs the statements on the file; "" when they ran, else SQLite's text.
// keepJournal: the journal is not copied into the file at the close.
std::string runSql(const std::filesystem::path& file, const std::string& sql, bool keepJournal = false);

// The first column of the first row of a query, or -1.
std::int64_t queryInt(const std::filesystem::path& file, const std::string& sql);

}  // namespace px
