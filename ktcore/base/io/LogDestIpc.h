// The log destination "ipc": queues records from any thread and sends them
// as "logMsg" messages to a peer once the peer has set the level with
// "setLogLevel". Sending runs on the thread of the connection's loop,
// woken through a self-pipe.
#ifndef IO_LOGDESTIPC_H
#define IO_LOGDESTIPC_H

#include <memory>
#include <vector>

#include "io/Kicker.h"
#include "io/MsgIpc.h"
#include "plat/LogDest.h"
#include "plat/Mutex.h"
#include "plat/String.h"

namespace plat {

class LogDestIpc : public LogDest, public Kickee, public io::MsgIpc::Reader {
public:
  static const int kMaxQueued = 1000;
  static const int kMaxText = 1024;

  static LogDestIpc* instance();

  LogDestIpc();
  ~LogDestIpc() override;

  // Attaches a connection (null detaches); the kicker is made on the
  // calling thread's descriptor manager.
  void setIpc(io::MsgIpc* ipc);
  void write(int level, const char* source, const char* text) override;
  // Sends the queue; nothing until the peer has set the level.
  void flush();
  void kick() override;
  bool readMsg(const char* name, rdr::InStream* in, io::MsgIpc* ipc) override;

  // Replaces the source of every sent record by "prefix: source".
  void setPrefix(const char* prefix);

private:
  struct Record {
    int level;
    String source;
    String text;
  };

  Mutex mutex_;
  std::vector<Record> queue_;
  io::MsgIpc* ipc_;
  bool connected_;
  String prefix_;
  std::unique_ptr<Kicker> kicker_;
};

}  // namespace plat

#endif
