/*
 * Sends and receives named messages over one Ipc connection. Input drives the state machine in
 * stateFn_: readStart, readName, readBody or readEnd, then readStart again; close and detach leave
 * it null. processMsg runs steps until the input runs dry, while readMessage runs the same steps
 * but waits on the descriptor for the rest of a message. Steps do their reading before they set
 * the next state, so a BlockException leaves the same step to be run again. The streams work on
 * pointers taken from ipc_, so a change of connection must be followed by rebindStreams.
 */
#include "io/MsgIpc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/ipcLog.h"
#include "rdr/BlockException.h"
#include "rdr/EndOfStream.h"
#include "rdr/FdInStream.h"
#include "rdr/waitFd.h"

namespace io {

namespace {

const char kBadMsg[] = "badMsg";
// Names whose first byte, as a signed byte, is at most this are not names a
// peer of this protocol sends: digits, blanks, punctuation, bytes >= 128.
const int kLastUnlikelyNameByte = 64;
const int kWaitForever = -1;

}  // namespace

MsgIpc::Callback::~Callback() {}

// addReader does not fill ipc_, so only a reader whose owner called setRegistration is
// unregistered here.
MsgIpc::Reader::~Reader() {
  if (ipc_) ipc_->removeReader(this);
}

void MsgIpc::Reader::ipcGone(MsgIpc* ipc) {
  if (ipc_ == ipc) ipc_ = nullptr;
}

// Members are initialised in their header order: ipc_ before the streams that take its pointers,
// and readers_ before current_, which starts as its end.
MsgIpc::MsgIpc(Callback* callback, const char* name, bool synchronous, bool logDiscards)
    : ipc_(name, this, synchronous),
      callback_(callback),
      in_(ipc_.getIn()),
      out_(ipc_.getOut()),
      stateFn_(&MsgIpc::readStart),
      current_(readers_.end()),
      logDiscards_(logDiscards),
      replyBadMsg_(false),
      closeOnDestroy_(false),
      closeOnBadName_(true) {}

MsgIpc::~MsgIpc() {
  // Each pass drops all names of one reader before calling ipcGone, so a reader registered under
  // three names is told once.
  while (!readers_.empty()) {
    Reader* reader = readers_.begin()->second;
    removeReader(reader);
    reader->ipcGone(this);
  }
  if (closeOnDestroy_) close(false);
}

void MsgIpc::addReader(const char* name, Reader* reader) {
  Readers::iterator i = readers_.find(name);
  if (i != readers_.end())
    i->second = reader;
  else
    readers_.emplace(plat::StrRef(name, true), reader);
}

void MsgIpc::forgetEntry(Readers::iterator entry) {
  // Erasing invalidates current_. If its reader was still due to read the body, readEnd takes over
  // and skips what is left of the message.
  if (entry == current_) {
    current_ = readers_.end();
    if (stateFn_ == &MsgIpc::readBody) stateFn_ = &MsgIpc::readEnd;
  }
  readers_.erase(entry);
}

void MsgIpc::removeReader(Reader* reader) {
  for (Readers::iterator i = readers_.begin(); i != readers_.end();) {
    // The successor is taken first because forgetEntry erases i.
    Readers::iterator next = std::next(i);
    if (i->second == reader) forgetEntry(i);
    i = next;
  }
}

void MsgIpc::removeName(const char* name) {
  Readers::iterator i = readers_.find(name);
  if (i != readers_.end()) forgetEntry(i);
}

rdr::FramedOutStream* MsgIpc::writeMsg(const char* name) {
  // A refusal throws before startMsg, so no half-written message is left in out_.
  if (callback_ && !callback_->allowMsg(this, name, true)) {
    ipcLog.info("%s: Message '%s' not currently allowed", getName(), name);
    throw plat::Exception("MsgIpc::writeMsg: Message not currently allowed");
  }
  if (logDiscards_ && !isConnected()) ipcLog.debug("%s: Discarding message '%s'", getName(), name);
  out_.startMsg();
  out_.writeString8(name);
  return &out_;
}

void MsgIpc::sendBadMsg(const char* name) {
  writeMsg(kBadMsg)->writeString8(name);
  out_.endMsg(true);
}

bool MsgIpc::runState() {
  // The state is null after close or detach until accept sets it again; callers must check before
  // running a step.
  if (!stateFn_) {
    plat::AssertionFail e("stateFn", "ktcore/base/rdr/StateMachine", __LINE__);
    plat::failAssertion(e);
  }
  return (this->*stateFn_)();
}

bool MsgIpc::readStart() {
  if (!in_.startMsg(false)) return false;
  stateFn_ = &MsgIpc::readName;
  return true;
}

bool MsgIpc::readName() {
  int len = in_.readU8();
  in_.readText(len, msgName_, true);
  const char* name = msgName_.c_str();
  // "badMsg" passes whatever name is expected, since it may be the peer's answer to an earlier
  // message.
  if (!expected_.isNull() && strcmp(name, expected_.c_str()) != 0 && strcmp(name, kBadMsg) != 0)
    throw plat::Exception(0, "MsgIpc: expected message %s, got %s", expected_.c_str(), name);
  current_ = readers_.find(name);
  // Without a reader of its own, the name falls to the one registered under null, if there is one.
  if (current_ == readers_.end()) current_ = readers_.find(static_cast<const char*>(nullptr));
  if (current_ != readers_.end()) {
    stateFn_ = &MsgIpc::readBody;
    return true;
  }
  if (strcmp(name, kBadMsg) == 0) {
    plat::String reported = in_.readString8(true);
    ipcLog.info("%s: Peer reports bad msg: %s", getName(), reported.c_str());
    throw plat::Exception(0, "MsgIpc: expected message %s, peer reports bad msg: %s",
                          expected_.isNull() ? "<null>" : expected_.c_str(), reported.c_str());
  }
  stateFn_ = &MsgIpc::readEnd;
  if (replyBadMsg_) {
    sendBadMsg(name);
    return true;
  }
  ipcLog.info("%s: Bad msg name '%s'", getName(), name);
  // An empty name gives 0 and "1x" gives 49, so both close the connection; "Ax" gives 65 and is
  // merely skipped. With replyBadMsg_ set this test is not reached.
  if (closeOnBadName_ && static_cast<signed char>(name[0]) <= kLastUnlikelyNameByte)
    close(true);  // leaves no state: the caller stops reading
  return true;
}

bool MsgIpc::readBody() {
  const char* name = msgName_.c_str();
  if (callback_ && !callback_->allowMsg(this, name, false)) {
    ipcLog.info("%s: Message '%s' not currently allowed", getName(), name);
    stateFn_ = &MsgIpc::readEnd;
    return true;
  }
  // On false the state stays readBody and current_ stays set, so the same reader is called again
  // for this message.
  if (!current_->second->readMsg(name, &in_, this)) return false;
  current_ = readers_.end();
  stateFn_ = &MsgIpc::readEnd;
  return true;
}

bool MsgIpc::readEnd() {
  // Skips whatever the reader left unread, or the whole body when no reader took it, so that the
  // next step begins at a message boundary.
  if (in_.inMsg()) {
    in_.skipToEnd();
    in_.endMsg();
  }
  stateFn_ = &MsgIpc::readStart;
  return true;
}

void MsgIpc::processMsg(Ipc*) {
  if (!in_.getUnderlying()) return;
  while (stateFn_) {
    bool done;
    try {
      done = runState();
    } catch (rdr::BlockException&) {
      return;
    }
    if (!done) return;
    in_.setCheckpoint();
    // A step may have closed the connection, for instance over a bad name.
    if (!isConnected()) return;
  }
}

bool MsgIpc::waitForInput() {
  rdr::FdInStream* fdIn = dynamic_cast<rdr::FdInStream*>(in_.getUnderlying());
  // dynamic_cast gives null both for a missing stream and for one that is not read from a
  // descriptor.
  if (!fdIn || fdIn->getFd() < 0) return false;
  rdr::waitFd(fdIn->getFd(), kWaitForever, true, false);
  return true;
}

void MsgIpc::finishMessage() {
  while (in_.inMsg()) {
    try {
      in_.skipToEnd();
      in_.endMsg();
    } catch (rdr::BlockException&) {
      if (!waitForInput()) throw;
    }
  }
}

void MsgIpc::readMessage(const char* expected) {
  // A message that processMsg has begun must be finished before a synchronous read can start.
  if (stateFn_ != &MsgIpc::readStart)
    throw plat::Exception("MsgIpc::readMessage: not in state startMsg");
  if (!in_.getUnderlying()) throw plat::Exception("MsgIpc::readMessage: not connected");
  expected_.assign(expected);
  try {
    for (;;) {
      bool done;
      try {
        done = runState();
      } catch (rdr::BlockException&) {
        // A non-blocking input ran dry inside a message: wait for more
        // rather than spinning.
        if (!waitForInput()) throw;
        continue;
      }
      if (done) {
        in_.setCheckpoint();
        if (!stateFn_) break;  // a bad name closed the connection
        // After a completed step this state means that readEnd has run, so exactly one message has
        // been handled.
        if (stateFn_ == &MsgIpc::readStart) break;
      } else {
        if (stateFn_ == &MsgIpc::readStart) {
          // Nothing of a next message yet; part of its header waits for the rest.
          bool begun = in_.getUnderlying() && in_.getUnderlying()->nUnread() > 0;
          if (!begun || !waitForInput()) break;
          continue;
        }
        if (!waitForInput()) throw rdr::BlockException("Reading from InStream would block");
      }
    }
  } catch (rdr::BlockException&) {
    // The state is kept here, unlike below: the message is incomplete, not failed.
    expected_ = plat::String();
    throw;
  } catch (plat::Exception& e) {
    ipcLog.info("%s: %s", getName(), e.str());
    try {
      // Skipping the rest of the failed message lets a later readMessage start with the next one.
      // The bare throw at the end passes on the first exception, not a skip error.
      finishMessage();
      stateFn_ = &MsgIpc::readStart;
      // The input ended inside a header: no message can follow.
      if (e.isType("EndOfStream") && in_.getUnderlying() && in_.getUnderlying()->nUnread() > 0)
        close(true);
    } catch (plat::Exception& skipError) {
      // Cut off by its peer, or the input failed: the stream cannot reach
      // the next message, so the connection goes.
      ipcLog.error("%s: skip error: %s", getName(), skipError.str());
      close(true);
    }
    expected_ = plat::String();
    throw;
  }
  expected_ = plat::String();
  if (!stateFn_) throw plat::Exception("MsgIpc::readMessage: connection closed");
}

void MsgIpc::readAll() {
  try {
    for (;;) readMessage(nullptr);
  } catch (rdr::EndOfStream&) {
  }
}

void MsgIpc::readUntil(const char* name) {
  do {
    // The message is dispatched as usual, so its reader has already run when the name is compared.
    readMessage(nullptr);
  } while (strcmp(msgName_.c_str(), name) != 0);
}

void MsgIpc::rebindStreams() {
  in_.setUnderlying(ipc_.getIn());
  out_.setUnderlying(ipc_.getOut());
}

void MsgIpc::notifyReaders() {
  // The readers are collected first, so one registered under several names is called once and may
  // remove its names during the call without disturbing the loop.
  std::vector<Reader*> distinct;
  for (Readers::iterator i = readers_.begin(); i != readers_.end(); ++i)
    if (std::find(distinct.begin(), distinct.end(), i->second) == distinct.end())
      distinct.push_back(i->second);
  for (Reader* r : distinct) r->connectionChanged(this);
}

void MsgIpc::accept(IoConnection* connection) {
  ipc_.accept(connection);
  rebindStreams();
  stateFn_ = &MsgIpc::readStart;
  notifyReaders();
}

void MsgIpc::closed(Ipc*) {
  rebindStreams();
  notifyReaders();
  if (callback_) callback_->connectionChanged(this);
}

void MsgIpc::error(Ipc*, const plat::Exception& e) {
  if (callback_) callback_->error(this, e);
}

void MsgIpc::close(bool notify) {
  // Taken before ipc_.close() changes it, so closing twice notifies once. Readers are told even
  // when notify is false; that flag governs the callback alone.
  bool wasConnected = isConnected();
  ipc_.close();
  rebindStreams();
  stateFn_ = nullptr;
  if (wasConnected) {
    notifyReaders();
    if (notify && callback_) callback_->connectionChanged(this);
  }
}

IoConnection* MsgIpc::detach() {
  // An open message is skipped first, so that the connection is handed over at a message boundary
  // if the rest has arrived.
  if (in_.inMsg()) {
    try {
      in_.skipToEnd();
      in_.endMsg();
    } catch (plat::Exception& e) {
      // The rest has not arrived or the input failed: the message is
      // abandoned with the connection's streams.
      ipcLog.debug("%s: %s", getName(), e.str());
    }
  }
  IoConnection* connection = ipc_.detach();
  rebindStreams();
  stateFn_ = nullptr;
  return connection;
}

}  // namespace io
