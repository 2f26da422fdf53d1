// The engine's one status type. Every operation returns one; Ok is 0.
// RecNotFound, KeyViol and TableNotFound carry the numbers the application
// tests for; the others are ours.
#pragma once

#include <cstdint>

namespace px {

enum class Status : std::int16_t {
  Ok = 0,
  RecNotFound = 89,     // no record matches a search
  KeyViol = 97,         // an insert or update meets an existing key
  TableNotFound = 120,  // the table does not exist
  StartOfTable = 201,   // a move went past the first record
  EndOfTable = 202,     // a move went past the last record
  NoCurrentRecord = 203,
  TableExists = 204,
  BadTableHandle = 205,
  BadRecordHandle = 206,
  BadFieldHandle = 207,
  BadTableName = 208,
  BadFieldName = 209,
  BadFieldType = 210,
  TypeMismatch = 211,
  BufferMismatch = 212,
  TooManyTables = 213,
  NotInitialized = 214,
  AlreadyInitialized = 215,
  BadParameter = 216,
  BadDate = 217,
  TextTooLong = 218,
  BlankKey = 219,
  NotKeyed = 220,
  TableOpen = 221,
  LayoutMismatch = 222,
  DriveNotReady = 223,
  DiskError = 224,
  DiskFull = 225,
  Corrupt = 226,
  NotOurs = 227,
  Locked = 228,
  ReadOnly = 229,
  NoUnit = 230,
  UnitRolledBack = 231,
  Internal = 232,
  BadNumber = 233,  // an amount that is not a finite number
  ForeignJournal = 234,  // the journal beside a data file is not that file's
};

constexpr std::int16_t code(Status s) { return static_cast<std::int16_t>(s); }

// The text shown to the user for a status code; unknown codes get a text too.
const char* message(std::int16_t code);

}  // namespace px
