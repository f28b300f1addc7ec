#include "io/Ipc.h"

#include "io/ipcLog.h"
#include "rdr/BlockException.h"
#include "rdr/BufferedNonBlockableInStream.h"
#include "rdr/InStream.h"

namespace io {

namespace {

// A reader of its own input needs no rewinding while the input blocks; over a
// non-blocking input it runs dry in mid-message and must go back to its
// checkpoint to try again, as an asynchronous reader does.
void setRewinding(rdr::InStream* in, bool synchronous) {
  rdr::BufferedNonBlockableInStream* nb = dynamic_cast<rdr::BufferedNonBlockableInStream*>(in);
  in->setRewindable(!synchronous || (nb && nb->isNonBlocking()));
}

}  // namespace

plat::LogSrc ipcLog("Ipc");

IoHandler::~IoHandler() {}
IoConnection::~IoConnection() {}
IoAcceptor::~IoAcceptor() {}
Ipc::Callback::~Callback() {}

Ipc::Ipc(const char* name, Callback* callback, bool synchronous)
    : name_(name),
      callback_(callback),
      io_(nullptr),
      in_(nullptr),
      out_(&nullOut_),
      synchronous_(synchronous),
      flushOnClose_(false) {}

Ipc::~Ipc() { close(); }

void Ipc::accept(IoConnection* connection) {
  if (io_) {
    plat::AssertionFail e("!io", "ktcore/base/io/Ipc", __LINE__);
    plat::failAssertion(e);
  }
  io_ = connection;
  in_ = connection->in;
  out_ = connection->out;
  connection->setHandler(synchronous_ ? nullptr : this, true);
  if (in_) setRewinding(in_, synchronous_);
}

void Ipc::disconnect() {
  io_->setHandler(nullptr, true);
  io_ = nullptr;
  in_ = nullptr;
  out_ = &nullOut_;
}

void Ipc::close() {
  if (!io_) return;
  IoConnection* connection = io_;
  rdr::OutStream* out = out_;
  disconnect();
  if (flushOnClose_ && out) {
    try {
      out->flush();
    } catch (plat::Exception& e) {
      ipcLog.debug("%s: %s", getName(), e.str());
    }
  }
  connection->close(false, false);
}

IoConnection* Ipc::detach() {
  IoConnection* connection = io_;
  if (connection) disconnect();
  return connection;
}

void Ipc::setSynchronous(bool synchronous) {
  synchronous_ = synchronous;
  if (!io_) return;
  io_->setHandler(synchronous ? nullptr : this, true);
  if (in_) setRewinding(in_, synchronous);
}

void Ipc::processInput() {
  try {
    callback_->processMsg(this);
  } catch (rdr::BlockException&) {
    // The callback waits for more input.
  } catch (plat::Exception& e) {
    ipcLog.debug("%s: %s", getName(), e.str());
    callback_->error(this, e);
    if (io_) {
      detach()->close(false, false);
      callback_->closed(this);
    }
  }
}

void Ipc::closed() {
  if (io_) disconnect();
  callback_->closed(this);
}

}  // namespace io
