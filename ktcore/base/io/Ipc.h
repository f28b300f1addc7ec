// Binds one connection's streams to a callback: input is handed to it as it
// arrives, and a failure in it closes the connection. Unconnected, output
// goes to a null stream and is dropped.
#ifndef IO_IPC_H
#define IO_IPC_H

#include "io/IoConnection.h"
#include "plat/Exception.h"
#include "plat/String.h"
#include "rdr/NullOutStream.h"

namespace io {

class Ipc : public IoAcceptor, public IoHandler {
public:
  class Callback {
  public:
    virtual void processMsg(Ipc* ipc) = 0;
    virtual void closed(Ipc* ipc) = 0;
    virtual void error(Ipc* ipc, const plat::Exception& e) = 0;
    virtual ~Callback();
  };

  // synchronous: the owner reads by itself; no input notifications.
  Ipc(const char* name, Callback* callback, bool synchronous);
  ~Ipc() override;
  Ipc(const Ipc&) = delete;
  Ipc& operator=(const Ipc&) = delete;

  void accept(IoConnection* connection) override;
  void close();
  // Hands the connection out unclosed; null when unconnected.
  IoConnection* detach();
  void setSynchronous(bool synchronous);
  void setFlushOnClose(bool flush) { flushOnClose_ = flush; }

  void processInput() override;
  void closed() override;

  bool isConnected() const { return io_ != nullptr; }
  rdr::InStream* getIn() const { return in_; }
  rdr::OutStream* getOut() const { return out_; }
  const char* getName() const { return name_.c_str(); }

private:
  void disconnect();

  plat::String name_;
  Callback* callback_;
  IoConnection* io_;
  rdr::InStream* in_;
  rdr::OutStream* out_;
  rdr::NullOutStream nullOut_;
  bool synchronous_;
  bool flushOnClose_;
};

}  // namespace io

#endif
