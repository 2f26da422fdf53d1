// Record access: the layouts of the six tables, one global variable per
// table field, and the operations that move those variables into and out of
// a record buffer. Callers fill the variables and call a Put operation
// before PXRecInsert or PXRecUpdate, and call a Get operation after
// PXRecGet; neither touches the table itself.
//
// Dates are engine dates in the tables and "MM/DD/YY" texts in the
// variables, the two-digit year standing for 1900 to 1999.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/store/pxengine.h"

// How a field's value moves between a record buffer and its variable.
enum class FieldKind : std::uint8_t {
  Char,   // A1: one character, '\0' for a blank field
  Text,   // A<width>: a text of at most size - 1 characters
  Short,  // S
  Money,  // $
  Date,   // D: "MM/DD/YY"
};

// One field of a table: its name and type text ("A25", "S", "$", "D") as the
// table is created, and the record variable it is read into and written
// from. Each table's fields are declared once, in table order, in pdox.cpp;
// the key is made of the first keyFields fields.
struct FieldLayout {
  const char* name;
  const char* type;
  FieldKind kind;
  void* var;
  std::size_t size;  // bytes of the variable
};

struct TableLayout {
  const char* name;
  int keyFields;
  std::span<const FieldLayout> fields;
};

extern const TableLayout AccountLayout;
extern const TableLayout ChecksLayout;
extern const TableLayout SplitsLayout;
extern const TableLayout CategoryLayout;
extern const TableLayout PayeesLayout;
extern const TableLayout SortabLayout;

// Handles of the tables and their record buffers, kept open by the shell.
extern TABLEHANDLE hAccount, hCheck, hSplit, hCategory, hPayee, hSort;
extern RECORDHANDLE rAccount, rCheck, rSplit, rCategory, rPayee, rSort;
extern FIELDHANDLE fHandle;  // for callers that put a search value into a buffer
extern PXCODE pxError;       // the last engine status a caller chose to keep
extern char currentAccount;  // the working account's identifier

// An A1 field's variable is one character, '\0' when the field is blank;
// other texts hold the field's width plus a terminator; dates 8 characters
// plus a terminator.

// Account
extern char account_default;
extern char account_name[21];
extern char account_number[21];
extern char account_bank[21];
extern char account_version[5];
extern char account_archive;
extern double account_balance;
extern std::int16_t account_next_record;
extern std::int16_t account_last_check;
extern std::int16_t account_last_OLB;
extern std::int16_t account_triggers;
extern std::int16_t account_category_opt;

// Checks
extern char check_account;
extern std::int16_t check_number;
extern char check_payee[26];
extern char check_date[9];
extern double check_amount;
extern char check_memo[31];
extern char check_category;
extern std::int16_t check_tax;
extern std::int16_t check_cleared;
extern std::int16_t check_credit;
extern std::int16_t check_voided;

// Splits
extern char split_account;
extern std::int16_t split_number;
extern char split_category;
extern double split_amount;

// Category
extern char category_account;
extern char category;
extern char category_name[16];

// Payees. The phone field is 13 wide but the payee window admits 12.
extern char payee_account;
extern char payee_name[26];
extern char payee_description[26];
extern char payee_address[26];
extern char payee_city[26];
extern char payee_state[3];
extern char payee_zipcode[11];
extern char payee_phone[13];
extern double payee_balance;

// Sortab
extern char sort_account;
extern char sort_field[31];
extern std::int16_t sort_number;
extern char sort_payee[26];
extern char sort_date[9];
extern double sort_amount;
extern char sort_memo[31];
extern char sort_category;
extern std::int16_t sort_tax;
extern std::int16_t sort_cleared;
extern std::int16_t sort_credit;
extern std::int16_t sort_voided;

// Each Get reads every field of the buffer into its variable. Each Put
// writes every variable into the buffer and returns PXSUCCESS, or, the
// field being left blank instead, PXERR_INVDATE when a date text named no
// date of 1900..1999 and PXERR_INVNUMBER when an amount was not a finite
// number; PXERR_INVDATE when both happened. The other fields are written
// either way.
void GetAccountData(RECORDHANDLE record);
PXCODE PutAccountData(RECORDHANDLE record);
void GetCategoryData(RECORDHANDLE record);
PXCODE PutCategoryData(RECORDHANDLE record);
void GetPayeeData(RECORDHANDLE record);
PXCODE PutPayeeData(RECORDHANDLE record);
void GetCheckData(RECORDHANDLE record);
PXCODE PutCheckData(RECORDHANDLE record);
void GetSplitData(RECORDHANDLE record);
PXCODE PutSplitData(RECORDHANDLE record);
void GetSortData(RECORDHANDLE record);
PXCODE PutSortData(RECORDHANDLE record);

// "MM/DD/YY" for a date of 1900..1999; eight blanks for a blank date or any
// other, so the text is always eight characters.
void DateToText(PXDATE date, char text[9]);

// Reads "month/day/year" as "%d/%d/%d" would, the year counted from 1900.
// PXERR_INVDATE, *date untouched, unless the text names a calendar day of
// 1900..1999.
PXCODE TextToDate(const char* text, PXDATE* date);

// Shows the engine's text for code in a stop box captioned "Paradox Error"
// and returns once it is closed.
void ParadoxError(PXCODE code);
