#include "io/LogDestIpc.h"

#include <climits>
#include <cstring>

#include "io/ipcLog.h"
#include "plat/DString.h"
#include "plat/LogSrc.h"
#include "plat/assertHooks.h"

namespace plat {

namespace {

const char kSetLogLevel[] = "setLogLevel";
const char kLogMsg[] = "logMsg";
const char kMarkerSource[] = "LogDestIpc";
const char kMarkerText[] = "Too many messages, discarding further ones";
const int kMaxContinuationBytes = 3;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Bytes of text to send: at most max, never ending inside a UTF-8 character.
int cutLength(const char* text, int max) {
  int n = strNLen(text, max);
  if (n < max || text[n] == '\0') return n;
  for (int back = 0; back < kMaxContinuationBytes && n > 0 && isContinuation(text[n]); ++back) --n;
  if (isContinuation(text[n])) return max;  // not UTF-8: nothing to respect
  return n;
}

void flushOnAssertion() {
  try {
    LogDestIpc::instance()->flush();
  } catch (...) {
    // The process is about to end; the other reports still go out.
  }
}

struct InstallFlush {
  InstallFlush() { setAssertionIpcFlush(flushOnAssertion); }
} installFlush;

}  // namespace

LogDestIpc* LogDestIpc::instance() {
  static LogDestIpc dest;
  return &dest;
}

LogDestIpc::LogDestIpc() : LogDest("ipc"), ipc_(nullptr), connected_(false) { setLevel(INT_MAX); }

LogDestIpc::~LogDestIpc() { kicker_.reset(); }

void LogDestIpc::setIpc(io::MsgIpc* ipc) {
  MutexLocker lock(mutex_);
  if (ipc_) ipc_->removeReader(this);
  ipc_ = ipc;
  connected_ = false;
  setRegistration(ipc);
  std::unique_ptr<Kicker> kicker;
  if (ipc) {
    ipc->addReader(kSetLogLevel, this);
    kicker.reset(new Kicker(this));
  }
  kicker_ = std::move(kicker);
}

void LogDestIpc::write(int level, const char* source, const char* text) {
  MutexLocker lock(mutex_);
  if (level > getLevel()) return;
  int n = int(queue_.size());
  if (n < kMaxQueued)
    queue_.push_back(Record{level, String(source), String(text)});
  else if (n == kMaxQueued)
    queue_.push_back(Record{0, String(kMarkerSource), String(kMarkerText)});
  else
    return;
  if (ipc_ && connected_ && kicker_) kicker_->fdKicker().kick();
}

void LogDestIpc::flush() {
  std::vector<Record> records;
  io::MsgIpc* ipc;
  String prefix;
  int level;
  {
    MutexLocker lock(mutex_);
    if (!connected_ || !ipc_) return;
    records.swap(queue_);
    ipc = ipc_;
    prefix = prefix_;
    level = getLevel();
  }
  for (const Record& r : records) {
    if (r.level > level) continue;
    rdr::FramedOutStream* out = ipc->writeMsg(kLogMsg);
    out->writeU32(uint32_t(r.level));
    if (prefix.isNull()) {
      out->writeString8(r.source.c_str());
    } else {
      DString source;
      source.appendf("%s: %s", prefix.c_str(), r.source.c_str());
      out->writeString8(source.c_str());
    }
    out->writeString(r.text.c_str(), cutLength(r.text.c_str(), kMaxText));
    out->endMsg(false);
  }
  ipc->getOut()->flush();
}

void LogDestIpc::kick() { flush(); }

bool LogDestIpc::readMsg(const char*, rdr::InStream* in, io::MsgIpc* ipc) {
  uint32_t level = in->readU32();
  // A level beyond the destination's range would read back as a negative
  // int and silence every source.
  if (level > uint32_t(INT_MAX)) {
    io::ipcLog.error("%s: Refused log level %u from peer, levels run from 0 to %d",
                     ipc ? ipc->getName() : "ipc", level, INT_MAX);
    return true;
  }
  {
    MutexLocker lock(mutex_);
    setLevel(int(level));
    connected_ = true;
  }
  LogSrc::updateAllLevels();
  flush();
  return true;
}

void LogDestIpc::setPrefix(const char* prefix) {
  MutexLocker lock(mutex_);
  prefix_ = prefix;
}

}  // namespace plat
