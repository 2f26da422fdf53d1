// vantory-check: reads the register of a working folder and reports every
// rule that any register the program makes keeps, and which this one breaks.
// It also notes, without counting them as faults, where an account's
// balance or a payee's amount paid differs from what the stored items add
// up to, since the year-end functions part them on purpose.
//
// The register is never opened where it lies: its data file and journals
// are copied to a private folder first, in one consistent state even while
// the program writes, and the engine opens the copy. So nothing in the
// working folder changes, not even after a crash left a journal to replay.
#pragma once

#include <filesystem>
#include <ostream>

namespace vcheck {

// Exit statuses of the tool.
inline constexpr int kAllHold = 0;
inline constexpr int kRulesBroken = 1;
inline constexpr int kCannotOpen = 2;

// Checks the register in folder. Writes one line per finding and then a
// summary line to out, or the reason the register could not be read to err.
int Run(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace vcheck
