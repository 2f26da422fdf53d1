/*
 * Checks the px date codes, which count days from 1 January 1970, so earlier dates are negative.
 * Encode and decode are checked against fixed values and round-tripped over every day from 1900 to
 * 1999. Impossible dates, the blank code and out-of-range codes must be refused.
 */
#include <gtest/gtest.h>

#include "platform/px/dates.h"

namespace {

using px::Status;

TEST(Dates, EncodeAndDecodeRoundTrip) {
  struct Case {
    int month, day, year;
    std::int32_t days;
  };
  // 1900 is not a leap year and 2000 is, so these pairs pin the century rules. The ends reach
  // years 1 and 9999. Worked pair: 2/29/1992 is 8094 and 3/5/1992 is 8099, five days later.
  const Case cases[] = {
      {1, 1, 1970, 0},       {12, 31, 1969, -1},   {3, 5, 1992, 8099},   {2, 29, 1992, 8094},
      {12, 31, 1999, 10956}, {1, 1, 1900, -25567}, {2, 28, 1900, -25509}, {3, 1, 2000, 11017},
      {1, 1, 1, -719162},    {12, 31, 9999, 2932896},
  };
  for (const Case& c : cases) {
    std::int32_t days = 0;
    ASSERT_EQ(px::dateEncode(c.month, c.day, c.year, &days), Status::Ok) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(days, c.days) << c.month << "/" << c.day << "/" << c.year;
    int m = 0, d = 0, y = 0;
    ASSERT_EQ(px::dateDecode(days, &m, &d, &y), Status::Ok);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(y, c.year);
  }
}

TEST(Dates, EveryDayOfTheCenturyDecodesToItself) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  ASSERT_EQ(px::dateEncode(1, 1, 1900, &first), Status::Ok);
  ASSERT_EQ(px::dateEncode(12, 31, 1999, &last), Status::Ok);
  for (std::int32_t day = first; day <= last; ++day) {
    int m = 0, d = 0, y = 0;
    ASSERT_EQ(px::dateDecode(day, &m, &d, &y), Status::Ok);
    std::int32_t again = 0;
    ASSERT_EQ(px::dateEncode(m, d, y, &again), Status::Ok);
    ASSERT_EQ(again, day);
  }
}

TEST(Dates, DaysThatDoNotExistAreRefused) {
  struct Case {
    int month, day, year;
  };
  // 2/29/1900 is refused because 1900 is not a leap year. Years 0 and 10000 fall outside the
  // accepted range, as do negative months and days.
  const Case cases[] = {{2, 30, 1992}, {2, 29, 1993}, {2, 29, 1900}, {4, 31, 1992}, {13, 1, 1992},
                        {0, 1, 1992},  {1, 0, 1992},  {1, 32, 1992}, {1, 1, 0},     {1, 1, 10000},
                        {-1, 1, 1992}, {1, -5, 1992}};
  for (const Case& c : cases) {
    // The output is preset so that the check after the call proves a refused encode leaves it
    // untouched.
    std::int32_t days = 12345;
    EXPECT_EQ(px::dateEncode(c.month, c.day, c.year, &days), Status::BadDate)
        << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(days, 12345);
  }
  int m = 0, d = 0, y = 0;
  // Decoding refuses the blank code and a code far past 9999.
  EXPECT_EQ(px::dateDecode(px::kBlankDate, &m, &d, &y), Status::BadDate);
  EXPECT_EQ(px::dateDecode(INT32_MAX, &m, &d, &y), Status::BadDate);
}

}  // namespace
