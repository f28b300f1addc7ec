// Parsing of ISO-8601 times and durations and of the build date, and strftime.
#include <climits>
#include <cstring>

#include "plat/num.h"
#include "plat/time.h"

namespace plat {

namespace {

typedef __int128 Wide;

const int kTimeFieldLen = 2;
// Twelve digits times 10^7 stay below 10^19 and so fit in 64 unsigned bits.
const int kMaxFractionDigits = 12;
const unsigned kMaxIsoYear = 9999;
const int kMaxDayOfMonth = 31;
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kStrftimeFirstRoom = 16;
const int kStrftimeMaxRoom = 1025;
const char kDateError[] = "<date error>";
// Appended to the format so that a successful strftime never reports 0 bytes.
const char kSentinel = '#';

bool wholeUInt(const char* s, unsigned* out) {
  const char* p = s;
  return parseUInt(out, &p, 10) && *p == '\0';
}

// The copy ends the number at end, so anything between the digits and the unit letter makes the
// parse fail.
bool wholeInt(const char* begin, const char* end, int* out) {
  String part(begin, int(end - begin));
  const char* p = part.buf;
  return parseInt(out, &p, 10) && *p == '\0';
}

bool allDigits(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// 1 to 12 digits as ticks: (fraction x 10^7) / 10^digits.
bool fractionTicks(const char* s, size_t n, Ticks* out) {
  if (n < 1 || n > size_t(kMaxFractionDigits) || !allDigits(s, n)) return false;
  unsigned long long value = 0, scale = 1;
  // "25" gives value 25 and scale 100, thus 2500000 ticks. Digits after the seventh are cut, not
  // rounded.
  for (size_t i = 0; i < n; ++i) value = value * 10 + unsigned(s[i] - '0'), scale *= 10;
  *out = Ticks(value * (unsigned long long)kTicksPerSecond / scale);
  return true;
}

// Cuts s at the first byte of stops (writing NUL there); returns the byte that
// was cut or NUL at the end of s, and moves *next past it.
char cutAt(char* s, const char* stops, char** next) {
  // With no stop byte left, *next stays on the terminator, so a later cut finds an empty field and
  // does not run past the buffer.
  size_t n = strcspn(s, stops);
  char c = s[n];
  s[n] = '\0';
  *next = c ? s + n + 1 : s + n;
  return c;
}

bool twoDigitsField(const char* s, unsigned* out) {
  return strlen(s) == size_t(kTimeFieldLen) && wholeUInt(s, out);
}

// "hh:mm", "hhmm" or "hh" as seconds.
bool parseOffset(const char* s, long long* seconds) {
  size_t n = strlen(s);
  unsigned hours = 0, minutes = 0, value = 0;
  if (n == 5 && s[2] == ':') {
    char hh[3] = {s[0], s[1], '\0'};
    if (!wholeUInt(hh, &hours) || !wholeUInt(s + 3, &minutes)) return false;
  } else if (n == 4) {
    if (!wholeUInt(s, &value)) return false;
    // "0530" is read as 530 and split into 5 hours and 30 minutes.
    hours = value / 100, minutes = value % 100;
  } else if (n == 2) {
    if (!wholeUInt(s, &hours)) return false;
  } else {
    return false;
  }
  *seconds = (long long)hours * 3600 + (long long)minutes * 60;
  return true;
}

// Replaces each %Y conversion (not a literal "%%Y") by the four-digit year.
void substituteYear(DString& fmt, const char* src, int year) {
  for (const char* p = src; *p; ++p) {
    // Taking both percent signs at once keeps the second from pairing with a Y behind it.
    if (p[0] == '%' && p[1] == '%') {
      fmt.append(p, 2);
      ++p;
    } else if (p[0] == '%' && p[1] == 'Y') {
      fmt.appendf("%04d", year);
      ++p;
    } else {
      fmt.append(p, 1);
    }
  }
}

}  // namespace

// Cuts a private copy into fields in place, then converts them; *out is written only on success.
// "2024-05-01T10:00:00.5+02:00" cuts at '.', then at '+', and ends as 08:00:00.5 UTC.
bool parseIsoTime(Ticks* out, const char* text) {
  if (!text) return false;
  String copy(text);
  char* p = copy.buf;
  char* yearS = p;
  if (cutAt(yearS, "-", &p) != '-') return false;
  char* monthS = p;
  if (cutAt(monthS, "-", &p) != '-') return false;
  char* dayS = p;
  if (cutAt(dayS, "T", &p) != 'T') return false;
  char* hourS = p;
  if (cutAt(hourS, ":", &p) != ':') return false;
  char* minuteS = p;
  if (cutAt(minuteS, ":", &p) != ':') return false;
  char* secondS = p;
  // With neither fraction nor zone, term is NUL and the time is taken as UTC.
  char term = cutAt(secondS, ".Z+-", &p);
  unsigned year, month, day, hour, minute, second;
  if (!wholeUInt(yearS, &year) || !wholeUInt(monthS, &month) || !wholeUInt(dayS, &day) ||
      !twoDigitsField(hourS, &hour) || !twoDigitsField(minuteS, &minute) ||
      !twoDigitsField(secondS, &second))
    return false;
  // Bounds the unsigned values before the casts to int; makeTicks refuses zero months and days and
  // checks the month's length.
  if (year < 1 || year > kMaxIsoYear || month > 12 || day > 31) return false;
  Ticks t;
  if (!makeTicks(&t, int(year), int(month), int(day), int(hour), int(minute), int(second)))
    return false;
  if (term == '.') {
    char* fraction = p;
    term = cutAt(fraction, "Z+-", &p);
    Ticks extra;
    if (!fractionTicks(fraction, strlen(fraction), &extra)) return false;
    t += extra;
  }
  if (term == 'Z' && *p) return false;
  if (term == '+' || term == '-') {
    long long offset;
    if (!parseOffset(p, &offset)) return false;
    if (term == '-' && offset == 0) return false;  // "-00:00" is not a zone
    // A zone east of UTC is ahead of it, so "+02:00" takes 7200 seconds off.
    t += (term == '+' ? -offset : offset) * kTicksPerSecond;
  }
  *out = t;
  return true;
}

Ticks parseIsoTimeOrThrow(const char* text) {
  Ticks t;
  if (!parseIsoTime(&t, text)) throw Exception(0, "invalid date (%s)", text ? text : "");
  return t;
}

// Accepts days, then after a T hours, minutes and seconds, each optional but in this order. Years,
// months and weeks are refused. "P1DT2H" gives 864000000000 + 72000000000 ticks, and a bare "P"
// gives zero.
bool parseIsoDuration(Ticks* out, const char* text) {
  if (!text || text[0] != 'P') return false;
  const char* p = text + 1;
  Wide total = 0;
  int n;
  if (const char* d = strchr(p, 'D')) {
    if (!wholeInt(p, d, &n)) return false;
    total += Wide(n) * kTicksPerDay;
    p = d + 1;
  }
  if (*p && *p++ != 'T') return false;
  const struct {
    char unit;
    Ticks scale;
  } kUnits[] = {{'H', kTicksPerHour}, {'M', kTicksPerMinute}};
  // The order is enforced by the number parse: in "PT5M2H" the text before H is "5M2", which is no
  // whole number.
  for (const auto& u : kUnits) {
    if (const char* e = strchr(p, u.unit)) {
      if (!wholeInt(p, e, &n)) return false;
      total += Wide(n) * u.scale;
      p = e + 1;
    }
  }
  if (const char* s = strchr(p, 'S')) {
    const char* dot = static_cast<const char*>(memchr(p, '.', size_t(s - p)));
    const char* wholeEnd = dot ? dot : s;
    if (!wholeInt(p, wholeEnd, &n)) return false;
    total += Wide(n) * kTicksPerSecond;
    if (dot) {
      Ticks fraction;
      if (!fractionTicks(dot + 1, size_t(s - dot - 1), &fraction)) return false;
      // The fraction belongs to the seconds' sign: "-4.5S" is minus 4.5 seconds.
      bool negative = memchr(p, '-', size_t(wholeEnd - p)) != nullptr;
      // The sign is looked up in the text because n is 0 for "-0.5S" and has lost it.
      total += negative ? -Wide(fraction) : Wide(fraction);
    }
    p = s + 1;
  }
  if (*p) return false;
  // Checked once on the wide sum: the largest int of days alone is about 1.9 x 10^21 ticks, far
  // beyond 64 bits.
  if (total > Wide(INT64_MAX) || total < Wide(INT64_MIN)) return false;
  *out = Ticks(total);
  return true;
}

// Takes the field order of __DATE__: English month name, day, year. Each output is written as soon
// as its field passes, so use them only after true.
bool parseBuildDate(unsigned* year, unsigned* month, unsigned* day, const char* text) {
  String copy(text);
  char* pos = copy.buf;
  char* monthS = strTok(&pos, ' ', true);
  char* dayS = strTok(&pos, ' ', true);
  char* yearS = strTok(&pos, ' ', true);
  if (!monthS || !dayS || !yearS) return false;
  unsigned m = 0;
  for (unsigned i = 0; i < 12; ++i)
    if (strcmp(monthS, kMonthNames[i]) == 0) m = i + 1;
  if (m == 0) return false;
  *month = m;
  unsigned d;
  if (!wholeUInt(dayS, &d) || d < 1 || d > unsigned(kMaxDayOfMonth)) return false;
  *day = d;
  unsigned y;
  if (!wholeUInt(yearS, &y) || y < 1 || y > kMaxIsoYear) return false;
  *year = y;
  return true;
}

bool formatTime(DString& out, const char* fmt, const struct tm& t) {
  if (!fmt) fmt = "";
  DString format;
  if (strstr(fmt, "%Y")) {
    long long year = (long long)t.tm_year + 1900;
    if (year > INT_MAX || year < INT_MIN) {
      out.append(kDateError);
      return false;
    }
    substituteYear(format, fmt, int(year));
  } else {
    format.append(fmt);
  }
  // strftime returns 0 both for an empty result and for too little room; with the sentinel, 0 can
  // only mean too little room.
  char sentinel[2] = {kSentinel, '\0'};
  format.append(sentinel);
  // An offset, not a pointer, because reserve may move the buffer.
  int old = out.length();
  out.reserve(old + kStrftimeFirstRoom);
  for (;;) {
    int room = out.cap - old;
    size_t r = strftime(out.buf + old, size_t(room), format.c_str(), &t);
    if (r > 0) {
      // r counts the sentinel but not the NUL: "%H" may give "10#" with r = 3, and the byte at old
      // + 2 is overwritten.
      out.buf[old + int(r) - 1] = '\0';  // drop the sentinel
      return true;
    }
    // After a failed strftime the buffer contents are unspecified, so the old text is ended again
    // before it is extended.
    out.buf[old] = '\0';
    // Ends the growth for a result that never fits.
    if (room >= kStrftimeMaxRoom) {
      out.append(kDateError);
      return false;
    }
    out.reserve(out.cap > INT_MAX / 2 ? INT_MAX : out.cap * 2);
  }
}

}  // namespace plat
