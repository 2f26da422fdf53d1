// The table-engine interface the application is written against: the PX
// operations, their handles and status codes. Every operation returns a
// status, 0 for success. The engine itself lives in platform/px; this file
// maps its objects to the small integer handles the application keeps in
// globals, and reads the engine's start-up values and drive folders from the
// profile.
#pragma once

#include <cstdint>

#include "platform/px/dates.h"
#include "platform/px/status.h"

using PXCODE = std::int16_t;
using TABLEHANDLE = std::int16_t;
using RECORDHANDLE = std::int16_t;
using FIELDHANDLE = std::int16_t;
using PXDATE = std::int32_t;  // days since 1 January 1970; BLANKDATE when blank

inline constexpr PXDATE BLANKDATE = px::kBlankDate;

// Status codes: 89, 97 and 120 are the ones the application tests for; the
// rest are the engine's own, each with a text from PXErrMsg.
inline constexpr PXCODE PXSUCCESS = px::code(px::Status::Ok);
inline constexpr PXCODE PXERR_RECNOTFOUND = px::code(px::Status::RecNotFound);
inline constexpr PXCODE PXERR_KEYVIOL = px::code(px::Status::KeyViol);
inline constexpr PXCODE PXERR_TABLENOTFOUND = px::code(px::Status::TableNotFound);
inline constexpr PXCODE PXERR_STARTOFTABLE = px::code(px::Status::StartOfTable);
inline constexpr PXCODE PXERR_ENDOFTABLE = px::code(px::Status::EndOfTable);
inline constexpr PXCODE PXERR_NOCURRREC = px::code(px::Status::NoCurrentRecord);
inline constexpr PXCODE PXERR_TABLEEXISTS = px::code(px::Status::TableExists);
inline constexpr PXCODE PXERR_INVTABLEHANDLE = px::code(px::Status::BadTableHandle);
inline constexpr PXCODE PXERR_INVRECHANDLE = px::code(px::Status::BadRecordHandle);
inline constexpr PXCODE PXERR_INVFIELDHANDLE = px::code(px::Status::BadFieldHandle);
inline constexpr PXCODE PXERR_INVTABLENAME = px::code(px::Status::BadTableName);
inline constexpr PXCODE PXERR_INVFIELDNAME = px::code(px::Status::BadFieldName);
inline constexpr PXCODE PXERR_INVFIELDTYPE = px::code(px::Status::BadFieldType);
inline constexpr PXCODE PXERR_TYPEMISMATCH = px::code(px::Status::TypeMismatch);
inline constexpr PXCODE PXERR_BUFMISMATCH = px::code(px::Status::BufferMismatch);
inline constexpr PXCODE PXERR_TOOMANYTABLES = px::code(px::Status::TooManyTables);
inline constexpr PXCODE PXERR_NOTINITIALIZED = px::code(px::Status::NotInitialized);
inline constexpr PXCODE PXERR_ALREADYINIT = px::code(px::Status::AlreadyInitialized);
inline constexpr PXCODE PXERR_INVPARAMETER = px::code(px::Status::BadParameter);
inline constexpr PXCODE PXERR_INVDATE = px::code(px::Status::BadDate);
inline constexpr PXCODE PXERR_TEXTTOOLONG = px::code(px::Status::TextTooLong);
inline constexpr PXCODE PXERR_BLANKKEY = px::code(px::Status::BlankKey);
inline constexpr PXCODE PXERR_NOTKEYED = px::code(px::Status::NotKeyed);
inline constexpr PXCODE PXERR_TABLEOPEN = px::code(px::Status::TableOpen);
inline constexpr PXCODE PXERR_LAYOUTMISMATCH = px::code(px::Status::LayoutMismatch);
inline constexpr PXCODE PXERR_DRIVENOTREADY = px::code(px::Status::DriveNotReady);
inline constexpr PXCODE PXERR_DISKERROR = px::code(px::Status::DiskError);
inline constexpr PXCODE PXERR_DISKFULL = px::code(px::Status::DiskFull);
inline constexpr PXCODE PXERR_CORRUPT = px::code(px::Status::Corrupt);
inline constexpr PXCODE PXERR_NOTOURS = px::code(px::Status::NotOurs);
inline constexpr PXCODE PXERR_LOCKED = px::code(px::Status::Locked);
inline constexpr PXCODE PXERR_READONLY = px::code(px::Status::ReadOnly);
inline constexpr PXCODE PXERR_NOUNIT = px::code(px::Status::NoUnit);
inline constexpr PXCODE PXERR_UNITROLLEDBACK = px::code(px::Status::UnitRolledBack);
inline constexpr PXCODE PXERR_INTERNAL = px::code(px::Status::Internal);
inline constexpr PXCODE PXERR_INVNUMBER = px::code(px::Status::BadNumber);
inline constexpr PXCODE PXERR_FOREIGNJOURNAL = px::code(px::Status::ForeignJournal);

// Search modes.
inline constexpr std::int16_t SEARCHFIRST = 0;
inline constexpr std::int16_t SEARCHNEXT = 1;

// Engine life.
PXCODE PXWinInit(const char* clientName, std::int16_t shareMode);
PXCODE PXExit();

// Start-up values, from and to the profile section "Paradox Engine". The
// second is the maximum number of tables open at once; missing keys take
// usable built-in values. PXSetDefaults writes every non-zero value.
PXCODE PXGetDefaults(std::int16_t* swapSize, std::int16_t* maxTables, std::int16_t* maxRecBufs,
                     std::int16_t* maxLocks, std::int16_t* maxFiles, std::int16_t* shareLocal);
PXCODE PXSetDefaults(std::int16_t swapSize, std::int16_t maxTables, std::int16_t maxRecBufs,
                     std::int16_t maxLocks, std::int16_t maxFiles, std::int16_t shareLocal);

// Tables. A name is a plain name ("Checks") or a drive and a name ("B:Checks").
// Types: "A<width>" text of 1 to 255 bytes, "S" 16-bit integer, "$" money
// (double), "D" date. A table is created unkeyed; PXKeyAdd makes the first n
// fields its primary key (fldHandles must be 1..n, mode 0).
PXCODE PXTblCreate(const char* name, int nFields, const char* const* fieldNames, const char* const* types);
PXCODE PXKeyAdd(const char* name, int nFields, const FIELDHANDLE* fldHandles, std::int16_t mode);
PXCODE PXTblDelete(const char* name);
PXCODE PXTblExist(const char* name, std::int16_t* exists);
PXCODE PXTblCopy(const char* from, const char* to);
// Appends every source record whose key is not in the target yet; records
// whose key is already there are left as the target has them.
PXCODE PXTblAdd(const char* source, const char* target);

// Table handles are cursors: a table opened twice gives two independent
// positions over the same records. After opening, the first record is
// current. saveEveryChange 0 marks a work table whose changes need not reach
// the disk at once.
PXCODE PXTblOpen(const char* name, TABLEHANDLE* table, std::int16_t indexId, std::int16_t saveEveryChange);
PXCODE PXTblClose(TABLEHANDLE table);  // also closes the table's record buffers
PXCODE PXTblNRecs(TABLEHANDLE table, std::int32_t* count);

// Record buffers belong to a table handle; a buffer of a like table (same
// field types and widths) may be used with another handle.
PXCODE PXRecBufOpen(TABLEHANDLE table, RECORDHANDLE* record);
PXCODE PXRecBufClose(RECORDHANDLE record);
PXCODE PXRecBufEmpty(RECORDHANDLE record);
PXCODE PXRecBufCopy(RECORDHANDLE from, RECORDHANDLE to);
PXCODE PXRecBufTable(RECORDHANDLE record, TABLEHANDLE* table);

// Records. See platform/px/cursor.h for what each leaves current.
PXCODE PXRecGet(TABLEHANDLE table, RECORDHANDLE record);
PXCODE PXRecInsert(TABLEHANDLE table, RECORDHANDLE record);
PXCODE PXRecUpdate(TABLEHANDLE table, RECORDHANDLE record);
PXCODE PXRecDelete(TABLEHANDLE table);
PXCODE PXRecFirst(TABLEHANDLE table);
PXCODE PXRecLast(TABLEHANDLE table);
PXCODE PXRecNext(TABLEHANDLE table);
PXCODE PXRecPrev(TABLEHANDLE table);
PXCODE PXRecNum(TABLEHANDLE table, std::int32_t* recNum);  // 1-based position in key order
PXCODE PXRecGoto(TABLEHANDLE table, std::int32_t recNum);

// Fields. Field handles are field numbers, 1 to the field count.
PXCODE PXFldHandle(TABLEHANDLE table, const char* fieldName, FIELDHANDLE* field);
PXCODE PXGetAlpha(RECORDHANDLE record, FIELDHANDLE field, int bufSize, char* dest);
PXCODE PXGetShort(RECORDHANDLE record, FIELDHANDLE field, std::int16_t* value);
PXCODE PXGetDoub(RECORDHANDLE record, FIELDHANDLE field, double* value);
PXCODE PXGetDate(RECORDHANDLE record, FIELDHANDLE field, PXDATE* value);
PXCODE PXPutAlpha(RECORDHANDLE record, FIELDHANDLE field, const char* value);
PXCODE PXPutShort(RECORDHANDLE record, FIELDHANDLE field, std::int16_t value);
// A value that is not a finite number blanks the field: PXERR_INVNUMBER.
PXCODE PXPutDoub(RECORDHANDLE record, FIELDHANDLE field, double value);
PXCODE PXPutDate(RECORDHANDLE record, FIELDHANDLE field, PXDATE value);
PXCODE PXPutBlank(RECORDHANDLE record, FIELDHANDLE field);
PXCODE PXFldBlank(RECORDHANDLE record, FIELDHANDLE field, std::int16_t* isBlank);

PXCODE PXDateEncode(int month, int day, int year, PXDATE* date);
PXCODE PXDateDecode(PXDATE date, int* month, int* day, int* year);

// Searches make the found record current and do not fill the buffer.
PXCODE PXSrchKey(TABLEHANDLE table, RECORDHANDLE record, int nFields, std::int16_t mode);
PXCODE PXSrchFld(TABLEHANDLE table, RECORDHANDLE record, FIELDHANDLE field, std::int16_t mode);

// Units of work: what is changed between begin and commit reaches the disk
// together, or not at all after a rollback. Units nest; only the outermost
// commit writes, and a rollback at any depth undoes the whole unit.
PXCODE PXUnitBegin();
PXCODE PXUnitCommit();
PXCODE PXUnitRollback();

// A copy of the working folder's database in a new file of that folder
// (a plain file name); PXERR_TABLEEXISTS when the file is there already.
PXCODE PXBackup(const char* fileName);
// The same for the database of drive 'A' or 'B', into a new file of the
// drive's folder: PXERR_TABLENOTFOUND when the drive holds no tables yet,
// PXERR_DRIVENOTREADY when the folder set for it is missing.
PXCODE PXBackupDrive(char drive, const char* fileName);

const char* PXErrMsg(PXCODE code);
