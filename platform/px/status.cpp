/*
 * Maps each engine status to the text shown to the user. message takes the raw int16 code rather
 * than a Status, so any number from a caller can be passed. A case for each enumerator returns its
 * text. Any number that matches no case falls through to one generic text, so the result is never
 * null.
 */
#include "platform/px/status.h"

namespace px {

const char* message(std::int16_t c) {
  // The cast is defined for any int16, since that is the enum's underlying type. Values that name
  // no enumerator match no case.
  switch (static_cast<Status>(c)) {
    case Status::Ok: return "No error";
    case Status::RecNotFound: return "Record not found";
    case Status::KeyViol: return "Key violation: a record with this key already exists";
    case Status::TableNotFound: return "Table does not exist";
    case Status::StartOfTable: return "Start of table";
    case Status::EndOfTable: return "End of table";
    case Status::NoCurrentRecord: return "No current record";
    case Status::TableExists: return "Table already exists";
    case Status::BadTableHandle: return "Invalid table handle";
    case Status::BadRecordHandle: return "Invalid record handle";
    case Status::BadFieldHandle: return "Invalid field handle";
    case Status::BadTableName: return "Invalid table name";
    case Status::BadFieldName: return "Invalid field name";
    case Status::BadFieldType: return "Invalid field type";
    case Status::TypeMismatch: return "Data type mismatch";
    case Status::BufferMismatch: return "Record buffer does not belong to this table";
    case Status::TooManyTables: return "Too many open tables";
    case Status::NotInitialized: return "Table engine not initialized";
    case Status::AlreadyInitialized: return "Table engine already initialized";
    case Status::BadParameter: return "Invalid parameter";
    case Status::BadDate: return "Invalid date";
    // TextTooLong reports a change that was still made, so its text tells the user the value was
    // shortened and not refused.
    case Status::TextTooLong: return "Text too long for the field; it was shortened";
    case Status::BlankKey: return "A key field is blank";
    case Status::NotKeyed: return "Table has no primary key";
    case Status::TableOpen: return "Table is open";
    case Status::LayoutMismatch: return "Tables do not have the same fields";
    case Status::DriveNotReady: return "Drive not ready: its folder does not exist";
    case Status::DiskError: return "Disk error: the data could not be read or written";
    case Status::DiskFull: return "Disk full: the data could not be written";
    case Status::Corrupt: return "The data file is damaged and cannot be used";
    case Status::NotOurs: return "The data file belongs to another program";
    case Status::Locked: return "The data is in use by another program; try again";
    case Status::ReadOnly: return "The data file cannot be written";
    case Status::NoUnit: return "No unit of work has been begun";
    case Status::UnitRolledBack: return "The unit of work was rolled back";
    case Status::Internal: return "Internal table engine error";
    case Status::BadNumber: return "An amount is not a number";
    // This is the one text that gives the user a step to take: it names the journal file and says
    // to move it away before the data file can be opened.
    case Status::ForeignJournal:
      return "The journal beside the data file (vantory.db-wal) does not belong to it; both were left as they "
             "are. Move the journal away to open the data file";
  }
  // Reached for any code no case matches, such as 1 or 300.
  return "Unknown table engine error";
}

}  // namespace px
