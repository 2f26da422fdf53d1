// The two forms a register is written in.
//
// CSV (RFC 4180: CRLF line ends, a field with a comma, a quote or a line
// break quoted, quotes doubled), a header row, then one row per item in key
// order, each followed by one row per split:
//   account,number,kind,date,payee,memo,category,amount,cleared,voided,tax
// account is the identifier, kind "item" or "split", date YYYY-MM-DD,
// category the letter ("SPLIT" on an item spread over splits), amount
// signed (money going out negative), the flags 1 or 0. A split row repeats
// its item's date, payee, memo and flags, so that rows can be filtered
// alone; the item rows alone add up to the register.
//
// Journal (plain text that hledger reads): one transaction per item,
//   DATE [*] (NUMBER) PAYEE  ; MEMO
// with * for a cleared item, and postings to assets:checking:ACCOUNT NAME
// and expenses:CATEGORY NAME (income: for money coming in), one per split
// for a split item (what its splits leave of the amount goes to
// expenses:unsplit). An item without a category posts to uncategorized, a
// category without a name goes by its letter. A voided item is kept, with
// zero amounts and a tag "voided:" holding its amount, so that its number
// still shows; tax items carry a tag "tax:"; an item without a date is
// dated 1900-01-01 with a tag "nodate:". Accounts whose names would meet
// carry their identifiers: "Checking (0)". Texts are made to fit the
// format: see formats.cpp.
#pragma once

#include <string>

#include "tools/vantory-export/register.h"

namespace vexport {

std::string ToCsv(const Register& reg);
std::string ToJournal(const Register& reg);

// Valid UTF-8: each byte that does not belong to a well-formed sequence
// (a name cut inside a character, text from elsewhere) becomes U+FFFD.
std::string ValidUtf8(const std::string& text);

}  // namespace vexport
