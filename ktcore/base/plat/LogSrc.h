// Named sources of log messages and their delivery to destinations.
#ifndef PLAT_LOGSRC_H
#define PLAT_LOGSRC_H

#include <cstdarg>
#include <cstdio>
#include <map>

#include "plat/attributes.h"

namespace plat {

class LogDest;
class LogElement;

// A named origin of log messages. Sources are static objects of the module
// that writes through them; the Log parameter decides, per destination, up to
// which level each source's messages are delivered.
class LogSrc {
public:
  enum Level { Error = 0, Info = 30, Debug = 100, Verbose = 110, All = 2147483647 };

  explicit LogSrc(const char* name);
  virtual ~LogSrc();
  LogSrc(const LogSrc&) = delete;
  LogSrc& operator=(const LogSrc&) = delete;

  void error(const char* fmt, ...) PLAT_PRINTF(2, 3);
  void info(const char* fmt, ...) PLAT_PRINTF(2, 3);
  void debug(const char* fmt, ...) PLAT_PRINTF(2, 3);
  void verbose(const char* fmt, ...) PLAT_PRINTF(2, 3);
  void write(int level, const char* fmt, ...) PLAT_PRINTF(3, 4);

  // Until logging is configured every message passes (it may have to be
  // kept for replay); afterwards only those the destinations want.
  bool isEnabled(int lvl) const { return !configured_ || lvl <= level_; }

  void vwrite(int level, const char* fmt, va_list args) PLAT_PRINTF(3, 0);
  void writeText(int level, const char* text);
  void writeLines(int level, const char* text);

  virtual void recomputeLevel();

  const char* getName() const { return name_; }
  int getLevel() const { return level_; }
  // The level the Log value gave this source for dest, or -1 when none.
  int getDestLevel(LogDest* dest) const;

  static void configure();
  static bool isConfigured() { return configured_; }
  static void applyLogParam();
  static void setLogOverride(const char* text);
  static void updateAllLevels();
  static void printNames(int width, FILE* out);
  // Newest first; for walking all sources.
  static LogSrc* first() { return head_; }
  LogSrc* nextSrc() const { return next_; }
  // Drops every source's entry for a destination that is going away.
  static void forgetDest(LogDest* dest);

private:
  static void applyLogElement(const LogElement& element);
  static void replayStored(const char* value);

  const char* name_;
  int level_;
  std::map<LogDest*, int> destinations_;
  LogSrc* next_;
  bool constructed_;

  static LogSrc* head_;
  static bool configured_;
};

inline void LogSrc::error(const char* fmt, ...) {
  if (!isEnabled(Error)) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(Error, fmt, ap);
  va_end(ap);
}

inline void LogSrc::info(const char* fmt, ...) {
  if (!isEnabled(Info)) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(Info, fmt, ap);
  va_end(ap);
}

inline void LogSrc::debug(const char* fmt, ...) {
  if (!isEnabled(Debug)) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(Debug, fmt, ap);
  va_end(ap);
}

inline void LogSrc::verbose(const char* fmt, ...) {
  if (!isEnabled(Verbose)) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(Verbose, fmt, ap);
  va_end(ap);
}

inline void LogSrc::write(int lvl, const char* fmt, ...) {
  if (!isEnabled(lvl)) return;
  va_list ap;
  va_start(ap, fmt);
  vwrite(lvl, fmt, ap);
  va_end(ap);
}

}  // namespace plat

#endif
