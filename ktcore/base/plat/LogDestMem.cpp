/*
 * Stores log messages as owned string copies under one mutex, so that they can be written later to
 * a destination that was not there when they arrived. A write appends a record, replay hands the
 * records up to a level to a destination and leaves them stored, and discard frees them. A caller
 * with several destinations therefore replays to each before it discards.
 */
#include "plat/LogDestMem.h"

#include <climits>

#include "plat/ScopedFlag.h"

namespace plat {

namespace {

const char kSource[] = "LogDestMem";
const char kMarker[] = "Too many messages, discarding further ones";
const char kStartReplay[] = "Start replaying stored messages";
const char kEndReplay[] = "Finished replaying stored messages";

// Plain static storage: still readable after every destructor has run.
bool storeDestroyed = false;

}  // namespace

bool LogDestMem::alive() { return !storeDestroyed; }

LogDestMem& LogDestMem::instance() {
  static LogDestMem mem;
  return mem;
}

LogDestMem::LogDestMem() : LogDest(nullptr), replaying_(false) {}

LogDestMem::~LogDestMem() {
  storeDestroyed = true;
  for (Record& r : records_) release(r);
}

void LogDestMem::release(Record& r) {
  delete[] r.source;
  delete[] r.text;
}

void LogDestMem::write(int level, const char* source, const char* text) {
  MutexLocker lock(mutex_);
  if (replaying_) return;
  size_t n = records_.size();
  // The first 500 calls store their message and the next one stores the marker, at level 0 so that
  // a replay at any level from 0 up includes it. With 501 records both tests fail and the message
  // is dropped.
  if (n < size_t(MaxRecords))
    records_.push_back(Record{level, strDup(source), strDup(text)});
  else if (n == size_t(MaxRecords))
    records_.push_back(Record{0, strDup(kSource), strDup(kMarker)});
}

void LogDestMem::replay(LogDest* dest, int maxLevel) {
  MutexLocker lock(mutex_);
  // Whatever the destination logs meanwhile is not stored again.
  ScopedFlag replaying(replaying_);
  bool started = false;
  for (const Record& r : records_) {
    if (r.level > maxLevel) continue;
    if (!started) {
      dest->write(maxLevel, kSource, kStartReplay);
      started = true;
    }
    dest->write(r.level, r.source, r.text);
  }
  if (started) dest->write(maxLevel, kSource, kEndReplay);
}

void LogDestMem::discard(int maxLevel) {
  MutexLocker lock(mutex_);
  std::vector<Record> kept;
  // Record has no destructor, so push_back hands the two strings over to kept, and the old vector
  // frees only its array after the swap.
  for (Record& r : records_) {
    if (r.level <= maxLevel)
      release(r);
    else
      kept.push_back(r);
  }
  records_.swap(kept);
}

std::vector<LogDestMem::Entry> LogDestMem::entries() {
  MutexLocker lock(mutex_);
  std::vector<Entry> out;
  for (const Record& r : records_) out.push_back(Entry{r.level, String(r.source), String(r.text)});
  return out;
}

size_t LogDestMem::size() {
  MutexLocker lock(mutex_);
  return records_.size();
}

}  // namespace plat
