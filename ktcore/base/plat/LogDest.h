// The interface of a log destination and the process-wide list of them.
#ifndef PLAT_LOGDEST_H
#define PLAT_LOGDEST_H

#include <cstdio>

namespace plat {

// Where log messages end up. A named destination is listed process-wide
// (newest first) so that the Log value can name it; its destructor unlists it.
class LogDest {
public:
  explicit LogDest(const char* name);
  virtual ~LogDest();
  LogDest(const LogDest&) = delete;
  LogDest& operator=(const LogDest&) = delete;

  virtual void write(int level, const char* source, const char* text) = 0;
  virtual bool isReady() { return true; }

  const char* getName() const { return name_; }
  // Caps every source's level for this destination.
  int getLevel() const { return level_; }
  void setLevel(int level) { level_ = level; }

  static LogDest* find(const char* name);
  static void printNames(FILE* out);
  static LogDest* first() { return head_; }
  LogDest* nextDest() const { return next_; }

private:
  const char* name_;
  LogDest* next_;
  int level_;

  static LogDest* head_;
};

}  // namespace plat

#endif
