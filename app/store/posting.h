// The helpers every window that posts or changes items shares: the date
// test of the Date boxes, amounts read from a box, the payee's amount paid,
// the print abort procedure, and the posting of one item as one unit of work.
//
// A posting stores the item held in the check record variables together with
// its splits, the payee's amount paid (and the payee itself when it is added
// automatically), and the working account's balance and counters, re-read
// from the account record inside the unit so that nothing another writer
// stored in between is lost. Either all of it is stored and the in-memory
// Balance and counters follow, or nothing is and they stay as they were.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/store/pxengine.h"
#include "platform/ui/ui.h"

// 0 when text is an acceptable date ("%2d/%2d/%2d": month 1-12, day 1-31,
// year 1-99; nothing after the third number is looked at), 1 when it is not.
std::int16_t EditDate(const char* text);

// The date a Date box holds when the item is posted: the text must pass
// EditDate and name a calendar day; a four-digit year must lie in 1900 to
// 1999. True with "MM/DD/YY" in out; false when the text must be refused.
bool ReadPostingDate(const char* text, char out[9]);

// An amount typed into a box: digits and "." only (the number ends at a
// second "."), rounded to the cent. Empty gives Empty, any other character
// NotNumeric; the value may be 0.
enum class AmountText { Ok, Empty, NotNumeric };
AmountText ReadAmount(const std::string& text, double* amount);

// Adds amount (negative to take it back) to the working account's payee of
// this name. 0 when done, 1 for a name beginning with "." (nothing done),
// else the engine status of the failed step after ParadoxError showed it.
std::int16_t UpdatePayeeBalance(const char* name, double amount);

// The print abort procedure: printing always goes on.
int PRINTABORTPROC(ui::HDC printer, int code);

// A part of an item's amount on one category, kept by the split dialog from
// "Done" until the posting stores it with the item.
struct PendingSplit {
  char category;
  double amount;
  bool operator==(const PendingSplit&) const = default;
};

// Which working-account counter an item's number comes from.
enum class ItemCounter { Check, OnlineBanking, Other };

struct Posting {
  ItemCounter counter = ItemCounter::Other;
  double balanceChange = 0;  // signed: withdrawals take, deposits give
  bool countPayee = false;   // add the amount to the payee's amount paid
  bool addPayee = false;     // the payee is new: insert it (amount paid 0) first
  std::span<const PendingSplit> splits;
};

// Posts the item in the check record variables (check_account is set to the
// working account). Checks and online-banking items keep their number; any
// other item takes the account's next number as stored. The item's counter
// moves past its number, but stays at 32767 once that number is given.
// PXSUCCESS, with Balance, NextRecord, LastCheck and LastOLB loaded from the
// stored account; or the status of the failed step after ParadoxError showed
// it (an "Error" box instead when the other items' numbers are used up),
// with nothing stored and nothing in memory changed but the record variables.
PXCODE PostItem(const Posting& posting);

// Runs change inside a unit of work together with the working account's
// balance moved by balanceChange, re-read and written through. change
// returns PXSUCCESS, or a status that undoes the whole unit. After a commit
// Balance and the counters are loaded from the stored account; a failure is
// shown once by ParadoxError and returned.
template <typename Change>
PXCODE ChangeWithAccount(double balanceChange, Change change);

// Writes Balance and the counters into the working account's record, as
// the entry windows do when they close. PXSUCCESS or the reported status.
PXCODE SaveWorkingAccount();

// ---------------------------------------------------------------------------

namespace posting_detail {
PXCODE BeginWithAccount();
PXCODE FinishWithAccount(PXCODE status, double balanceChange, ItemCounter counter, std::int16_t number,
                         bool advance);
}  // namespace posting_detail

template <typename Change>
PXCODE ChangeWithAccount(double balanceChange, Change change) {
  PXCODE status = posting_detail::BeginWithAccount();
  if (status == PXSUCCESS) status = change();
  return posting_detail::FinishWithAccount(status, balanceChange, ItemCounter::Other, 0, false);
}
