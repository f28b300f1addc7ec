// The log destination that keeps undelivered messages for replay.
#ifndef PLAT_LOGDESTMEM_H
#define PLAT_LOGDESTMEM_H

#include "plat/LogDest.h"
#include "plat/Mutex.h"
#include "plat/String.h"

#include <vector>

namespace plat {

// Keeps the messages that no destination took (all of them before logging
// is configured), for replay once the destinations exist.
class LogDestMem : public LogDest {
public:
  // Past this many records one marker is kept and the rest dropped.
  static constexpr int MaxRecords = 500;

  static LogDestMem& instance();
  // False once the store was destroyed at exit; writers check it first, for
  // statics destroyed after the store may still log.
  static bool alive();

  ~LogDestMem() override;
  void write(int level, const char* source, const char* text) override;

  void replay(LogDest* dest, int maxLevel);
  void discard(int maxLevel);

  struct Entry {
    int level;
    String source;
    String text;
  };
  // Copies of the stored records, in arrival order.
  std::vector<Entry> entries();
  size_t size();

private:
  struct Record {
    int level;
    char* source;
    char* text;
  };

  LogDestMem();
  static void release(Record& r);

  Mutex mutex_;
  std::vector<Record> records_;
  bool replaying_;
};

}  // namespace plat

#endif
