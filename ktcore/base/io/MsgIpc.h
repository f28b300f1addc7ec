// Named messages over one connection: each message is one framed message
// that starts with its name; incoming messages go to the reader registered
// for their name, read by a state machine that resumes where the input ran
// dry.
#ifndef IO_MSGIPC_H
#define IO_MSGIPC_H

#include <map>

#include "io/Ipc.h"
#include "plat/DString.h"
#include "plat/StrRef.h"
#include "plat/String.h"
#include "rdr/InStreamV4.h"
#include "rdr/OutStreamV4.h"

namespace io {

class MsgIpc : public IoAcceptor, private Ipc::Callback {
public:
  class Callback {
  public:
    virtual void connectionChanged(MsgIpc* ipc) = 0;
    // Whether a message may be sent (outgoing) or received now.
    virtual bool allowMsg(MsgIpc* ipc, const char* name, bool outgoing) = 0;
    virtual void error(MsgIpc* ipc, const plat::Exception& e) = 0;
    virtual ~Callback();
  };

  class Reader {
  public:
    Reader() : ipc_(nullptr) {}
    // Unregisters from the connection it counts itself registered with.
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the body (in is just after the name); false: needs more input
    // and wants to be called again for the same message.
    virtual bool readMsg(const char* name, rdr::InStream* in, MsgIpc* ipc) = 0;
    virtual void connectionChanged(MsgIpc*) {}
    // The connection is being destroyed and no longer holds this reader.
    virtual void ipcGone(MsgIpc* ipc);

    // The owner records where it registered the reader.
    void setRegistration(MsgIpc* ipc) { ipc_ = ipc; }
    MsgIpc* registration() const { return ipc_; }

  private:
    MsgIpc* ipc_;
  };

  MsgIpc(Callback* callback, const char* name, bool synchronous, bool logDiscards);
  ~MsgIpc() override;
  MsgIpc(const MsgIpc&) = delete;
  MsgIpc& operator=(const MsgIpc&) = delete;

  // A null name registers the reader of every name without one of its own.
  void addReader(const char* name, Reader* reader);
  void removeReader(Reader* reader);
  void removeName(const char* name);

  // Starts a message and writes its name; end it with endMsg.
  rdr::FramedOutStream* writeMsg(const char* name);
  void sendBadMsg(const char* name);

  // Synchronous reading of exactly one message (expected or "badMsg").
  void readMessage(const char* expected);
  void readAll();
  void readUntil(const char* name);

  void close(bool notify);
  IoConnection* detach();
  void accept(IoConnection* connection) override;

  bool isConnected() const { return ipc_.isConnected(); }
  const char* getName() const { return ipc_.getName(); }
  const char* getMsgName() const { return msgName_.c_str(); }
  Ipc& getIpc() { return ipc_; }
  rdr::FramedOutStream* getOut() { return &out_; }
  // Whether the reading machine waits for the start of a message.
  bool atMessageStart() const { return stateFn_ == &MsgIpc::readStart; }

  void setReplyBadMsg(bool on) { replyBadMsg_ = on; }
  void setCloseOnDestroy(bool on) { closeOnDestroy_ = on; }
  void setCloseOnBadName(bool on) { closeOnBadName_ = on; }

private:
  typedef bool (MsgIpc::*StateFn)();
  typedef std::map<plat::StrRef, Reader*, plat::StrRef::Less> Readers;

  void processMsg(Ipc* ipc) override;
  void closed(Ipc* ipc) override;
  void error(Ipc* ipc, const plat::Exception& e) override;

  bool readStart();
  bool readName();
  bool readBody();
  bool readEnd();
  bool runState();
  // Waits until the connection's input is readable; false when it has no
  // descriptor to wait on.
  bool waitForInput();
  // Skips the rest of an open message and ends it, waiting for that rest on
  // a non-blocking input.
  void finishMessage();
  void rebindStreams();
  void notifyReaders();
  void forgetEntry(Readers::iterator entry);

  Ipc ipc_;
  Callback* callback_;
  rdr::InStreamV4 in_;
  rdr::OutStreamV4 out_;
  StateFn stateFn_;
  Readers readers_;
  Readers::iterator current_;
  plat::String expected_;
  plat::DString msgName_;
  bool logDiscards_;
  bool replyBadMsg_;
  bool closeOnDestroy_;
  bool closeOnBadName_;
};

}  // namespace io

#endif
