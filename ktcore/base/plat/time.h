// Points in time as Ticks (100 ns units since 1601-01-01 UTC, proleptic
// Gregorian), the conversions, the wall and monotonic clocks, and waiting.
#ifndef PLAT_TIME_H
#define PLAT_TIME_H

#include <sys/select.h>

#include <cstdint>
#include <ctime>

#include "plat/DString.h"

namespace plat {

typedef int64_t Ticks;

const Ticks kTicksPerMicrosecond = 10;
const Ticks kTicksPerMs = 10000;
const Ticks kTicksPerSecond = 10000000;
const Ticks kTicksPerMinute = 600000000;
const Ticks kTicksPerHour = 36000000000LL;
const Ticks kTicksPerDay = 864000000000LL;
const Ticks kUnixEpochTicks = 116444736000000000LL;

// --- conversions (saturating at the 64-bit limits) ----------------------------
Ticks secondsToTicks(long long unixSeconds);
Ticks timevalToTicks(long long seconds, int microseconds);
Ticks timespecToTicks(long long seconds, long long nanoseconds);
void ticksToTimeval(Ticks t, long long* seconds, int* microseconds);
bool makeTicks(Ticks* out, int year, int month, int day, int hour, int minute, int second);
bool isValidDate(int year, int month, int day, int hour, int minute, int second);
// Throws Exception "invalid date (%04d-%02d-%02dT%02d:%02d:%02d)".
Ticks makeTicksOrThrow(int year, int month, int day, int hour, int minute, int second);
Ticks tmToTicks(const struct tm& t);
long long tmToSeconds(const struct tm& t);
void toUtcTm(struct tm& out, Ticks t);
void toLocalTm(struct tm& out, Ticks t);

// --- clocks and waiting -------------------------------------------------------
Ticks now();
// 100 ns units since the first call in the process; never jumps.
Ticks monotonicTicks(Ticks expectedMax, bool* jumped);
typedef Ticks (*MonotonicClockFn)(Ticks expectedMax, bool* jumped);
// Replaces the monotonic clock (null restores the real one); for tests.
void setMonotonicClock(MonotonicClockFn fn);
// select with a millisecond timeout (< 0: none); EINTR gives -1 with the sets
// cleared; other failures throw SystemException "select".
int selectMs(int nfds, fd_set* readFds, fd_set* writeFds, fd_set* exceptFds, int* timeoutMs,
             bool updateTimeout);
void sleepMs(int ms);

// --- text ---------------------------------------------------------------------
void formatIsoTime(DString& out, Ticks t, bool millis);
bool formatIsoTm(DString& out, const struct tm& t, Ticks ticks, bool millis);
DString formatIsoLocal(const struct tm& localTm, Ticks t, bool millis);
bool parseIsoTime(Ticks* out, const char* text);
// Throws Exception "invalid date (%s)".
Ticks parseIsoTimeOrThrow(const char* text);
bool parseIsoDuration(Ticks* out, const char* text);
bool parseBuildDate(unsigned* year, unsigned* month, unsigned* day, const char* text);
// Appends strftime output; a year that does not fit gives "<date error>" and false.
bool formatTime(DString& out, const char* fmt, const struct tm& t);

}  // namespace plat

#endif
