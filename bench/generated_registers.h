// Generated registers for the benchmarks: one working folder per size,
// made by the register generator on first use under a temporary folder of
// the process's own, which goes when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bench {

inline constexpr char kAccount = '0';
inline constexpr std::uint64_t kSeed = 1;

// The folder of a register of this many items of account kAccount.
std::filesystem::path GeneratedRegister(int items);

// The size of its listing by number: one 137-byte record per item, per
// split share listed under its item, and for the closing balance line.
std::size_t ByNumberListingBytes(int items);

}  // namespace bench
