// Engine dates: a day number, days since 1 January 1970 (proleptic Gregorian),
// for the years 1 to 9999. kBlankDate stands for an empty date field.
#pragma once

#include <cstdint>

#include "platform/px/status.h"

namespace px {

inline constexpr std::int32_t kBlankDate = INT32_MIN;

Status dateEncode(int month, int day, int year, std::int32_t* date);
Status dateDecode(std::int32_t date, int* month, int* day, int* year);
bool validDay(std::int32_t date);

}  // namespace px
