/*
 * Converts between a month, day and year and the engine's day number, and bounds day numbers to
 * the years 1 to 9999. dateEncode validates the calendar date before converting; dateDecode checks
 * the range before its arithmetic.
 */
#include "platform/px/dates.h"

namespace px {
namespace {

// Howard Hinnant's days-from-civil and civil-from-days.
constexpr std::int32_t daysFromCivil(int y, int m, int d) {
  // Counts years from March, so January and February belong to the year before and a leap day ends
  // the counted year; 1 January 1970 becomes year 1969, month 1.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Day of the counted year: March gives 0, and January (m + 9 = 10) gives 306.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Tracing 1 January 1970: era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468
  // gives 0.
  return era * 146097 + doe - 719468;
}

constexpr std::int32_t kFirstDay = daysFromCivil(1, 1, 1);
constexpr std::int32_t kLastDay = daysFromCivil(9999, 12, 31);

int daysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is not a leap year; 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// kBlankDate, INT32_MIN, lies below kFirstDay, so a blank date is never a valid day.
bool validDay(std::int32_t date) { return date >= kFirstDay && date <= kLastDay; }

Status dateEncode(int month, int day, int year, std::int32_t* date) {
  if (date == nullptr) return Status::BadParameter;
  // The month is checked before daysInMonth, so kDays is only indexed 0 to 11.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) {
    return Status::BadDate;
  }
  *date = daysFromCivil(year, month, day);
  return Status::Ok;
}

Status dateDecode(std::int32_t date, int* month, int* day, int* year) {
  if (month == nullptr || day == nullptr || year == nullptr) return Status::BadParameter;
  if (!validDay(date)) return Status::BadDate;
  const std::int32_t z = date + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  *year = yoe + era * 400 + (m <= 2);
  *month = m;
  *day = d;
  return Status::Ok;
}

}  // namespace px
