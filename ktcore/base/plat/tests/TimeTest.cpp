/*
 * Checks conversions between ticks, calendar fields, Unix times and ISO text. A tick is 100 ns,
 * counted from the start of 1601 in UTC, so earlier instants are negative and must round towards
 * the past. Expected values are mostly built with a helper that turns a calendar date into ticks,
 * and other functions are then compared against it, so its own fixed points are tested against
 * literal numbers. Much of the rest sits at the ends of the 64-bit range, where results must
 * saturate or be refused.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "plat/Exception.h"
#include "plat/time.h"

namespace {

using plat::Ticks;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused date is
// reported with its fields, and the test goes on with the ticks as they are.
Ticks at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  Ticks t = 0;
  EXPECT_TRUE(plat::makeTicks(&t, y, mo, d, h, mi, s)) << y << "-" << mo << "-" << d;
  return t;
}

// The Unix epoch lies 11644473600 s after 1601. Adding that to 910692730085 gives 922337203685 s,
// or 9223372036850000000 ticks, which still fits. One second more would pass INT64_MAX, so the
// result is clamped; the negative side mirrors this.
TEST(Ticks, SecondsToTicksSaturates) {
  struct Case {
    long long seconds;
    Ticks ticks;
  } cases[] = {
      {0, 116444736000000000LL},    {910692730085LL, 9223372036850000000LL},
      {910692730086LL, INT64_MAX},  {-933981677285LL, -9223372036850000000LL},
      {-933981677286LL, INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ticks, plat::secondsToTicks(c.seconds)) << c.seconds;
}

TEST(Ticks, TimevalAndTimespec) {
  // One microsecond is 10 ticks, so the right side is the epoch plus 10 plus 5.
  EXPECT_EQ(plat::kUnixEpochTicks + 15, plat::timevalToTicks(0, 1) + 5);
  EXPECT_EQ(INT64_MAX, plat::timevalToTicks(LLONG_MAX, 999999));
  EXPECT_EQ(INT64_MIN, plat::timevalToTicks(LLONG_MIN, 0));
  // 1299 ns are 12 whole ticks; the remaining 99 ns are dropped.
  EXPECT_EQ(plat::kUnixEpochTicks + 12, plat::timespecToTicks(0, 1299));
  long long s;
  int us;
  // One tick before the Unix epoch belongs to second -1, not 0, so that the microseconds stay
  // between 0 and 999999.
  plat::ticksToTimeval(116444735999999999LL, &s, &us);
  EXPECT_EQ(-1, s);
  EXPECT_EQ(999999, us);
  plat::ticksToTimeval(plat::kUnixEpochTicks + 25, &s, &us);
  EXPECT_EQ(0, s);
  EXPECT_EQ(2, us);
}

TEST(Ticks, MakeTicksChecksFields) {
  EXPECT_EQ(0, at(1601, 1, 1));
  EXPECT_EQ(116444736000000000LL, at(1970, 1, 1));
  EXPECT_EQ(-10000000, at(1600, 12, 31, 23, 59, 59));
  // Second 60 is accepted as a leap second and gives the same tick as the start of the next
  // minute. Second 61 is refused in the table below.
  EXPECT_EQ(at(2016, 12, 31, 23, 59, 0) + 60 * plat::kTicksPerSecond, at(2016, 12, 31, 23, 59, 60));
  struct Case {
    int y, mo, d, h, mi, s;
    bool ok;
  } cases[] = {
      {2000, 2, 29, 0, 0, 0, true},
      {1900, 2, 29, 0, 0, 0, false},
      {2100, 2, 29, 0, 0, 0, false},
      {2023, 1, 1, 0, 0, 61, false},
      {2023, 1, 1, 24, 0, 0, false},
      {2023, 13, 1, 0, 0, 0, false},
      {2023, 4, 31, 0, 0, 0, false},
      {2023, 1, 0, 0, 0, 0, false},
      {1000001, 1, 1, 0, 0, 0, false},
      {-1000000, 1, 1, 0, 0, 0, false},  // beyond the 64-bit range of ticks
      {30828, 9, 14, 2, 48, 5, true},
      {30828, 9, 14, 2, 48, 6, false},
  };
  for (const Case& c : cases) {
    // The odd start value shows that a refused date leaves the output untouched.
    Ticks t = 77;
    EXPECT_EQ(c.ok, plat::makeTicks(&t, c.y, c.mo, c.d, c.h, c.mi, c.s))
        << c.y << "-" << c.mo << "-" << c.d;
    if (!c.ok) {
      EXPECT_EQ(77, t);
    }
  }
  // Ticks for the year 2000000 would not fit in 64 bits, yet the date is valid: this function
  // judges the calendar alone, not the tick range.
  EXPECT_TRUE(plat::isValidDate(2000000, 2, 29, 0, 0, 0));
  EXPECT_FALSE(plat::isValidDate(2023, 2, 29, 0, 0, 0));
}

TEST(Ticks, ThrowingFormsNameTheDate) {
  try {
    plat::makeTicksOrThrow(2023, 2, 29, 12, 0, 0);
    // Reached only when nothing was thrown. FAIL returns from the test, so the catch block is not
    // involved.
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("invalid date (2023-02-29T12:00:00)", e.msg);
  }
  // struct tm counts years from 1900 and months from 0, so this is 30 February 2023.
  struct tm bad = {};
  bad.tm_year = 123;
  bad.tm_mon = 1;
  bad.tm_mday = 30;
  EXPECT_THROW(plat::tmToTicks(bad), plat::Exception);
}

TEST(Ticks, UtcTmOfKnownInstants) {
  struct tm t;
  plat::toUtcTm(t, 0);
  EXPECT_EQ(1601 - 1900, t.tm_year);
  EXPECT_EQ(1, t.tm_wday);
  EXPECT_EQ(0, t.tm_yday);
  // One tick before 1601 is still the last second of 1600. Plain division would round towards zero
  // and land in 1601. The day index 365 is right because 1600 is a leap year with 366 days.
  plat::toUtcTm(t, -1);
  EXPECT_EQ(1600 - 1900, t.tm_year);
  EXPECT_EQ(11, t.tm_mon);
  EXPECT_EQ(31, t.tm_mday);
  EXPECT_EQ(23, t.tm_hour);
  EXPECT_EQ(59, t.tm_min);
  EXPECT_EQ(59, t.tm_sec);
  EXPECT_EQ(365, t.tm_yday);
  EXPECT_STREQ("UTC", t.tm_zone);
  plat::toUtcTm(t, plat::kUnixEpochTicks);
  EXPECT_EQ(4, t.tm_wday);  // a Thursday
}

TEST(Ticks, UtcTmRoundTripsThroughMakeTicks) {
  // The samples sit where day counting goes wrong most easily: leap days, the day after February
  // in 1900 and 2100, which have no 29 February, and the last day of leap and common years.
  const Ticks samples[] = {
      at(2000, 2, 29, 13, 14, 15),
      at(2000, 12, 31, 23, 59, 59),
      at(2100, 3, 1),
      at(1900, 3, 1),
      at(2024, 12, 31),
      at(-5000, 7, 4, 1, 2, 3),
      at(1601, 12, 31),
      at(1604, 12, 31),
      at(30828, 9, 14),
  };
  for (Ticks s : samples) {
    struct tm t;
    plat::toUtcTm(t, s + 1234567);  // the fraction of the second is dropped
    EXPECT_EQ(s, plat::tmToTicks(t)) << s;
  }
  struct tm t;
  // For the lowest value it is enough that the call returns; the highest is known to fall in the
  // year 30828.
  plat::toUtcTm(t, INT64_MIN);
  plat::toUtcTm(t, INT64_MAX);
  EXPECT_EQ(30828 - 1900, t.tm_year);
}

// The year 5000000 is far beyond what ticks can hold, so this must be computed in seconds. The
// calendar repeats after 400 years, or 146097 days, and 146097 * 86400 is 12622780800.
TEST(Ticks, TmToSecondsForAnyYear) {
  struct tm t;
  plat::toUtcTm(t, plat::kUnixEpochTicks);
  EXPECT_EQ(11644473600LL, plat::tmToSeconds(t));
  t.tm_year = 5000000 - 1900;
  long long far = plat::tmToSeconds(t);
  t.tm_year += 400;
  EXPECT_EQ(12622780800LL, plat::tmToSeconds(t) - far);
}

TEST(IsoText, FormatIsoTime) {
  // The old content must vanish: this formatter replaces the text, whereas formatTime further down
  // appends to it.
  plat::DString out("old");
  plat::formatIsoTime(out, plat::kUnixEpochTicks, true);
  EXPECT_STREQ("1970-01-01T00:00:00.000Z", out.c_str());
  plat::formatIsoTime(out, plat::kUnixEpochTicks, false);
  EXPECT_STREQ("1970-01-01T00:00:00Z", out.c_str());
  // The fraction .9999999 is cut to .999. Rounding it up would carry into the next year.
  plat::formatIsoTime(out, -1, true);
  EXPECT_STREQ("1600-12-31T23:59:59.999Z", out.c_str());
  plat::formatIsoTime(out, at(5, 1, 2) + 123 * plat::kTicksPerMs, true);
  EXPECT_STREQ("0005-01-02T00:00:00.123Z", out.c_str());
}

TEST(IsoText, FormatIsoTmRefusesYearsBeyondInt) {
  struct tm t = {};
  // Adding 1900 to this year would overflow an int, so the formatter must refuse it and write the
  // error text.
  t.tm_year = INT_MAX;
  plat::DString out;
  EXPECT_FALSE(plat::formatIsoTm(out, t, 0, false));
  EXPECT_STREQ("<date error>", out.c_str());
  EXPECT_STREQ("<date error>", plat::formatIsoLocal(t, 0, true).c_str());
}

TEST(IsoText, FormatIsoLocalWritesTheOffset) {
  Ticks t = at(2024, 6, 1, 12, 0, 0) + 250 * plat::kTicksPerMs;
  struct Case {
    long long offsetSeconds;
    const char* expected;
  } cases[] = {
      {0, "2024-06-01T12:00:00.250+00:00"},
      {5400, "2024-06-01T13:30:00.250+01:30"},
      {-18000, "2024-06-01T07:00:00.250-05:00"},
  };
  for (const Case& c : cases) {
    struct tm local;
    // The formatter gets no offset and derives it from local minus t. Shifting the instant and
    // splitting it as UTC builds such a local time: 5400 s later reads 13:30 and gives +01:30.
    plat::toUtcTm(local, t + c.offsetSeconds * plat::kTicksPerSecond);
    EXPECT_STREQ(c.expected, plat::formatIsoLocal(local, t, true).c_str());
  }
}

TEST(IsoTextDeathTest, OffsetOfAYearIsAFatalCheck) {
  struct tm local;
  Ticks t = at(2024, 6, 1);
  // 366 days exceed the limit of 365 days by one, so the check must end the process.
  plat::toUtcTm(local, t + 366LL * plat::kTicksPerDay);
  EXPECT_DEATH(plat::formatIsoLocal(local, t, false), "offSecs < 365\\*86400");
}

// An offset says how far local time is ahead, so +01:00 is subtracted and -0130 adds 90 minutes.
// Fractions may have up to 12 digits, of which those after the seventh are below one tick and are
// dropped; 13 digits are refused. A zero offset must carry a plus sign.
TEST(IsoText, ParseIsoTime) {
  const Ticks noon = at(2024, 2, 29, 12, 0, 0);
  struct Case {
    const char* text;
    bool ok;
    Ticks expected;
  } cases[] = {
      {"2024-02-29T12:00:00Z", true, noon},
      {"2024-02-29T12:00:00", true, noon},
      {"2024-02-29T12:00:00.5+01:00", true, noon - plat::kTicksPerHour + 5000000},
      {"2024-02-29T12:00:00-0130", true, noon + 90 * plat::kTicksPerMinute},
      {"2024-02-29T12:00:00+01", true, noon - plat::kTicksPerHour},
      {"2024-02-29T12:00:00.000000000001Z", true, noon},
      {"2024-02-29T12:00:00.1234567Z", true, noon + 1234567},
      {"2023-02-29T12:00:00", false, 0},
      {"2024-02-29T1:00:00", false, 0},
      {"2024-02-29", false, 0},
      {"2024-02-29T12:00:00.1234567890123Z", false, 0},
      {"2024-02-29T12:00:00+010", false, 0},
      {"2024-02-29T12:00:00-00:00", false, 0},
      {"2024-02-29T12:00:00-0000", false, 0},
      {"2024-02-29T12:00:00+00:00", true, noon},
      {"0000-01-01T00:00:00", false, 0},
      {"2024-02-29T12:00:00Zx", false, 0},
      {"2024-02-29T12:00:00.Z", false, 0},
      {"2024-02-29T12:00", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    Ticks t = 0;
    EXPECT_EQ(c.ok, plat::parseIsoTime(&t, c.text)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.expected, t) << c.text;
    }
  }
  // The null text has to be noticed before anything is written, as the output pointer is null too.
  EXPECT_FALSE(plat::parseIsoTime(nullptr, nullptr));
  try {
    plat::parseIsoTimeOrThrow("soon");
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("invalid date (soon)", e.msg);
  }
}

// Units must come in the order D, H, M, S, and M is accepted only after the T. "PT-0.5S" is the
// tricky sign: its whole part is 0, so the minus has to be remembered separately or the result
// would be positive.
TEST(IsoText, ParseIsoDuration) {
  const Ticks sec = plat::kTicksPerSecond;
  struct Case {
    const char* text;
    bool ok;
    Ticks expected;
  } cases[] = {
      {"P1DT2H3M4.5S", true,
       plat::kTicksPerDay + 2 * plat::kTicksPerHour + 3 * plat::kTicksPerMinute + 45 * sec / 10},
      {"PT1M", true, plat::kTicksPerMinute},
      {"P", true, 0},
      {"PT", true, 0},
      {"P2D", true, 2 * plat::kTicksPerDay},
      {"PT-4.5S", true, -45 * sec / 10},  // the fraction takes the sign of the seconds
      {"PT-0.5S", true, -5 * sec / 10},
      {"PT0.000000000001S", true, 0},
      {"P1M", false, 0},
      {"PT4S5M", false, 0},
      {"P1DX", false, 0},
      {"PT1H2", false, 0},
      {"PT.5S", false, 0},
      {"PT1.S", false, 0},
      {"PT1.1234567890123S", false, 0},
      {"X1D", false, 0},
      {"", false, 0},
      {"P2147483647D", false, 0},  // beyond the range of ticks: refused, never wrapped
  };
  for (const Case& c : cases) {
    Ticks t = 99;
    EXPECT_EQ(c.ok, plat::parseIsoDuration(&t, c.text)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.expected, t) << c.text;
    }
  }
}

// The day may be padded with a second space, as the compiler's __DATE__ does. Text after the year
// is ignored when a space separates it, but "1x" is no day.
TEST(IsoText, ParseBuildDate) {
  struct Case {
    const char* text;
    bool ok;
    unsigned y, m, d;
  } cases[] = {
      {"Dec 17 2026", true, 2026, 12, 17},
      {"Jan  7 2026", true, 2026, 1, 7},
      {"Feb 1 2026 extra", true, 2026, 2, 1},
      {"dec 17 2026", false, 0, 0, 0},
      {"Dec 32 2026", false, 0, 0, 0},
      {"Dec 17 0", false, 0, 0, 0},
      {"Dec 17", false, 0, 0, 0},
      {"Dec 1x 2026", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    unsigned y = 0, m = 0, d = 0;
    EXPECT_EQ(c.ok, plat::parseBuildDate(&y, &m, &d, c.text)) << c.text;
    if (c.ok) {
      // Packs the three fields into one number, such as 20261217, so a single comparison covers
      // them all.
      EXPECT_EQ(c.y * 10000 + c.m * 100 + c.d, y * 10000 + m * 100 + d) << c.text;
    }
  }
}

TEST(IsoText, FormatTime) {
  struct tm t;
  plat::toUtcTm(t, at(5, 3, 4, 5, 6, 7));
  struct Case {
    const char* fmt;
    bool ok;
    const char* expected;
  } cases[] = {
      {"%Y-%m-%d %H:%M:%S", true, "pre:0005-03-04 05:06:07"},
      {"%%Y %Y", true, "pre:%Y 0005"},
      {"", true, "pre:"},  // an empty result is a success
      {"%H", true, "pre:05"},
  };
  for (const Case& c : cases) {
    plat::DString out("pre:");
    EXPECT_EQ(c.ok, plat::formatTime(out, c.fmt, t)) << c.fmt;
    EXPECT_STREQ(c.expected, out.c_str()) << c.fmt;
  }
  // 3000 characters are too many for one result and 2000 are not, so the limit lies somewhere
  // between.
  std::string huge(3000, 'x');
  plat::DString out;
  EXPECT_FALSE(plat::formatTime(out, huge.c_str(), t));
  EXPECT_STREQ("<date error>", out.c_str());
  std::string fits(2000, 'y');
  plat::DString big;
  EXPECT_TRUE(plat::formatTime(big, fits.c_str(), t));
  EXPECT_EQ(2000, big.length());
  t.tm_year = INT_MAX;
  plat::DString yearOut;
  EXPECT_FALSE(plat::formatTime(yearOut, "%Y", t));
  EXPECT_STREQ("<date error>", yearOut.c_str());
}

}  // namespace
