// Ticks and the calendar: conversions, ISO-8601 text and the build date.
#include "plat/time.h"

#include <climits>
#include <cstring>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/num.h"

namespace plat {

namespace {

// Wide enough for any 64-bit count of seconds times kTicksPerSecond, so range checks can follow
// the arithmetic.
typedef __int128 Wide;

const long long kUnixEpochSeconds = 11644473600LL;
// The smallest Unix second whose ticks fit in 64 bits. kMaxSeconds is the first one that no longer
// fits, hence the >= in secondsToTicks.
const long long kMinSeconds = -933981677285LL;
const long long kMaxSeconds = 910692730086LL;
const int kFirstYear = 1601;
const int kYearLimit = 1000000;
// Both end days fit only in part, so makeTicks also checks the finished tick value.
const long long kMinDay = -10675200LL, kMaxDay = 10675199LL;
const int kDaysPer400Years = 146097;
const int kDaysPer100Years = 36524;
const int kDaysPer4Years = 1461;
const int kDaysPerYear = 365;
const long long kSecondsPer400Years = 12622780800LL;
// INT_MAX - 1900, the largest tm_year to which 1900 can be added in an int.
const int kMaxTmYear = 2147481747;
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const char kDateError[] = "<date error>";
const char kInvalidDateFmt[] = "invalid date (%04d-%02d-%02dT%02d:%02d:%02d)";

Ticks saturate(Wide v) {
  if (v > Wide(INT64_MAX)) return INT64_MAX;
  if (v < Wide(INT64_MIN)) return INT64_MIN;
  return Ticks(v);
}

// Rounds down where / rounds towards zero: one tick before 1601 is day -1, not day 0.
long long floorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isLeap(long long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must already be known to be 1 to 12, because it indexes the table; fieldsValid tests
// it first.
int monthLength(long long year, int month) {
  return month == 2 && isLeap(year) ? 29 : kMonthDays[month - 1];
}

// Second 60 is allowed for a leap second; makeTicks carries it over, so 23:59:60 equals 00:00:00
// of the next day.
bool fieldsValid(long long year, int month, int day, int hour, int minute, int second) {
  return month >= 1 && month <= 12 && day >= 1 && day <= monthLength(year, month) && hour >= 0 &&
         hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
}

bool fitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

void setText(DString& out, const char* text) {
  if (out.buf) out.buf[0] = '\0';
  out.append(text);
}

// The year is added up in int, so callers check it with fitsInt first.
void appendDateTime(DString& out, const struct tm& t) {
  out.appendf("%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
              t.tm_min, t.tm_sec);
}

// Counts upwards for negative ticks too: t = -1 floors to -1 ms and gives 999.
int millisOf(Ticks t) { return int(((floorDiv(t, kTicksPerMs) % 1000) + 1000) % 1000); }

}  // namespace

// --- conversions ----------------------------------------------------------------

Ticks secondsToTicks(long long unixSeconds) {
  if (unixSeconds < kMinSeconds) return INT64_MIN;
  if (unixSeconds >= kMaxSeconds) return INT64_MAX;
  return Ticks(Wide(kUnixEpochTicks) + Wide(unixSeconds) * kTicksPerSecond);
}

Ticks timevalToTicks(long long seconds, int microseconds) {
  return saturate(Wide(kUnixEpochTicks) + Wide(seconds) * kTicksPerSecond +
                  Wide(microseconds) * kTicksPerMicrosecond);
}

Ticks timespecToTicks(long long seconds, long long nanoseconds) {
  // Cuts towards zero: 199 ns count as one tick.
  return saturate(Wide(kUnixEpochTicks) + Wide(seconds) * kTicksPerSecond +
                  Wide(nanoseconds / 100));
}

// The floor keeps the microseconds in 0 to 999999 before 1970 as well: one tick before the epoch
// gives -1 s and 999999 us.
void ticksToTimeval(Ticks t, long long* seconds, int* microseconds) {
  long long s = floorDiv(t, kTicksPerSecond);
  *seconds = s - kUnixEpochSeconds;
  *microseconds = int((Wide(t) - Wide(s) * kTicksPerSecond) / kTicksPerMicrosecond);
}

// Checks the fields only; a valid date such as one in year 50000 can still lie outside the Ticks
// range and be refused by makeTicks.
bool isValidDate(int year, int month, int day, int hour, int minute, int second) {
  return fieldsValid(year, month, day, hour, minute, second);
}

// Leaves *out untouched when it returns false.
bool makeTicks(Ticks* out, int year, int month, int day, int hour, int minute, int second) {
  if (!fieldsValid(year, month, day, hour, minute, second) || year < -kYearLimit ||
      year > kYearLimit)
    return false;
  long long y = (long long)year - kFirstYear;
  // Since 1601 opens a 400-year cycle, the leap days of the y full years are y/4 - y/100 + y/400.
  // For 1970-01-01, y is 369: 134685 + 92 - 3 + 0 = 134774 days, or 11644473600 seconds.
  long long days = 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) +
                   kDaysBeforeMonth[month - 1] + (month > 2 && isLeap(year) ? 1 : 0) + day - 1;
  if (days < kMinDay || days > kMaxDay) return false;
  Wide v = Wide(days) * kTicksPerDay + Wide(hour) * kTicksPerHour + Wide(minute) * kTicksPerMinute +
           Wide(second) * kTicksPerSecond;
  if (v > Wide(INT64_MAX) || v < Wide(INT64_MIN)) return false;
  *out = Ticks(v);
  return true;
}

Ticks makeTicksOrThrow(int year, int month, int day, int hour, int minute, int second) {
  Ticks t;
  if (!makeTicks(&t, year, month, day, hour, minute, second))
    throw Exception(0, kInvalidDateFmt, year, month, day, hour, minute, second);
  return t;
}

Ticks tmToTicks(const struct tm& t) {
  // The cap avoids int overflow; a capped year is far beyond kYearLimit, so the call below throws.
  int year = (t.tm_year > kMaxTmYear ? kMaxTmYear : t.tm_year) + 1900;
  return makeTicksOrThrow(year, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Seconds since 1601, not 1970. Whole 400-year cycles are taken out first, as the calendar repeats
// after them, so years far beyond the Ticks range work. For 2024, 5 cycles come off and year 24 is
// converted.
long long tmToSeconds(const struct tm& t) {
  long long year = (long long)t.tm_year + 1900;
  long long cycles = year / 400;
  struct tm reduced = t;
  reduced.tm_year = int(year - cycles * 400 - 1900);
  return tmToTicks(reduced) / kTicksPerSecond + cycles * kSecondsPer400Years;
}

void toUtcTm(struct tm& out, Ticks t) {
  long long day = floorDiv(t, kTicksPerDay);
  long long rest = (long long)(Wide(t) - Wide(day) * kTicksPerDay);
  memset(&out, 0, sizeof out);
  // Day 0 was a Monday, hence the + 1; the second modulo handles days before 1601. Day 134774
  // gives 4, a Thursday.
  out.tm_wday = int(((day + 1) % 7 + 7) % 7);
  long long cycles = floorDiv(day, kDaysPer400Years);
  long long d = day - cycles * kDaysPer400Years;
  long long centuries = d / kDaysPer100Years;
  // The last day of a 400-year cycle, 146096, divides to 4 but still belongs to the fourth
  // century, as with 2000-12-31.
  if (centuries == 4) centuries = 3;
  d -= centuries * kDaysPer100Years;
  long long quads = d / kDaysPer4Years;
  d -= quads * kDaysPer4Years;
  long long years = d / kDaysPerYear;
  // The same correction for day 1460, the 366th day of a leap year.
  if (years == 4) years = 3;
  d -= years * kDaysPerYear;
  long long year = kFirstYear + 400 * cycles + 100 * centuries + 4 * quads + years;
  out.tm_year = int(year - 1900);
  // Must be stored before the month loop uses up d.
  out.tm_yday = int(d);
  int month = 1;
  while (month < 12 && d >= monthLength(year, month)) d -= monthLength(year, month++);
  out.tm_mon = month - 1;
  out.tm_mday = int(d) + 1;
  out.tm_hour = int(rest / kTicksPerHour);
  out.tm_min = int(rest % kTicksPerHour / kTicksPerMinute);
  out.tm_sec = int(rest % kTicksPerMinute / kTicksPerSecond);
  out.tm_isdst = 0;
  out.tm_gmtoff = 0;
  out.tm_zone = "UTC";
}

// --- text -------------------------------------------------------------------------

void formatIsoTime(DString& out, Ticks t, bool millis) {
  struct tm tm;
  toUtcTm(tm, t);
  if (!formatIsoTm(out, tm, t, millis)) return;
  out.append("Z");
}

// The date and time come from t; ticks supplies only the milliseconds. On false, out holds the
// error text and callers add no zone.
bool formatIsoTm(DString& out, const struct tm& t, Ticks ticks, bool millis) {
  setText(out, "");
  if (!fitsInt((long long)t.tm_year + 1900)) {
    out.append(kDateError);
    return false;
  }
  appendDateTime(out, t);
  if (millis) out.appendf(".%03d", millisOf(ticks));
  return true;
}

DString formatIsoLocal(const struct tm& localTm, Ticks t, bool millis) {
  DString out;
  if (!formatIsoTm(out, localTm, t, millis)) return out;
  // Local fields read as if they were UTC, minus the real time, give the zone offset. Local
  // 01:30:00 at 00:00:00 UTC yields 5400, written "+01:30".
  long long offSecs = tmToSeconds(localTm) - floorDiv(t, kTicksPerSecond);
  // The check's text is the expression as written: keep its spacing.
  // clang-format off
  PLAT_ASSERT(offSecs < 365*86400 && offSecs > -365*86400);
  // clang-format on
  long long absOff = offSecs < 0 ? -offSecs : offSecs;
  out.appendf("%c%02d:%02d", offSecs < 0 ? '-' : '+', int(absOff / 3600), int(absOff % 3600 / 60));
  return out;
}

}  // namespace plat
