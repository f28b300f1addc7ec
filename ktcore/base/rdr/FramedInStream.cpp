/*
 * Shows the frames of a message in an underlying stream as one run of bytes with its own end.
 * Nothing is copied: ptr and end point into the underlying buffer, synchronise() reports what was
 * consumed, and updateWindow() cuts the window anew when that buffer or the frame may have
 * changed. A message is opened by startMsg(), read through overrun(), and closed by endMsg() once
 * no data is left.
 */
#include "rdr/FramedInStream.h"

#include "plat/Exception.h"
#include "rdr/BlockException.h"
#include "rdr/EndOfMsg.h"
#include "rdr/FrameException.h"
#include "rdr/OutStream.h"

namespace rdr {

namespace {

const char kFile[] = "ktcore/base/rdr/FramedInStream";

void require(bool ok, const char* expr, int line) {
  if (!ok) {
    plat::AssertionFail e(expr, kFile, line);
    plat::failAssertion(e);
  }
}

}  // namespace

FramedInStream::FramedInStream(InStream* underlying)
    : underlying_(underlying),
      inMsg_(false),
      lastFrame_(false),
      savedLastFrame_(false),
      frameSize_(0),
      savedFrameSize_(0),
      streamPos_(0),
      savedStreamPos_(0) {}

FramedInStream::~FramedInStream() {}

int FramedInStream::pos() {
  if (inMsg_ && underlying_) return streamPos_ + int(ptr - underlying_->getptr());
  return streamPos_;
}

// Hands the bytes this stream's reader consumed back to the underlying one.
void FramedInStream::synchronise() {
  // With 100 bytes left in the frame and 30 read, 70 remain and streamPos_ rises by 30; a repeated
  // call finds nothing consumed.
  int consumed = int(ptr - underlying_->getptr());
  frameSize_ -= consumed;
  require(frameSize_ >= 0, "frameSize >= 0", __LINE__);
  streamPos_ += consumed;
  underlying_->setptr(ptr);
}

void FramedInStream::updateWindow() {
  if (underlying_ && inMsg_) {
    ptr = underlying_->getptr();
    const unsigned char* frameEnd = ptr + frameSize_;
    // A frame of 50 with 80 bytes buffered shows 50; with 20 buffered it shows 20.
    end = underlying_->getend() < frameEnd ? underlying_->getend() : frameEnd;
    require(end >= ptr, "end >= ptr", __LINE__);
  } else {
    ptr = end = nullptr;
  }
}

void FramedInStream::setCheckpoint() {
  if (!inMsg_) return;
  // The underlying stream must stand at this reader's position first, or its checkpoint and the
  // saved counts would differ.
  synchronise();
  underlying_->setCheckpoint();
  checkpointPos = pos();
  checkpointPtr = ptr;
  savedLastFrame_ = lastFrame_;
  savedFrameSize_ = frameSize_;
  savedStreamPos_ = streamPos_;
}

void FramedInStream::rewind() {
  if (!inMsg_) return;
  // The destructor restores the counts even when the underlying rewind throws.
  struct Restore {
    FramedInStream* s;
    ~Restore() {
      s->lastFrame_ = s->savedLastFrame_;
      s->frameSize_ = s->savedFrameSize_;
      s->streamPos_ = s->savedStreamPos_;
      s->updateWindow();
    }
  } restore = {this};
  underlying_->rewind();
}

bool FramedInStream::nextFrame(bool wait) {
  synchronise();
  try {
    // Empty frames before the last are passed over, so true with frameSize_ 0 means the message
    // has ended.
    while (frameSize_ == 0 && !lastFrame_) {
      if (underlying_->nUnread() == 0 && !underlying_->check(wait, 1)) {
        updateWindow();
        return false;
      }
      readFrameHeader(&frameSize_, &lastFrame_, false);
    }
  } catch (...) {
    updateWindow();
    throw;
  }
  updateWindow();
  return true;
}

bool FramedInStream::startMsg(bool wait) {
  if (inMsg_) return true;
  require(underlying_ != nullptr, "underlying", __LINE__);
  if (!wait && underlying_->nUnread() == 0 && !underlying_->check(false, 1)) return false;
  try {
    readFrameHeader(&frameSize_, &lastFrame_, true);
  } catch (BlockException&) {
    updateWindow();
    if (!wait) return false;
    throw;
  } catch (...) {
    updateWindow();
    throw;
  }
  // Set first, because updateWindow() and setCheckpoint() treat the stream as closed without it.
  inMsg_ = true;
  updateWindow();
  setCheckpoint();
  return true;
}

bool FramedInStream::atEnd() {
  require(inMsg_, "inMsg_", __LINE__);
  try {
    nextFrame(true);
  } catch (BlockException&) {
    rewind();
    throw;
  }
  return frameSize_ == 0;
}

bool FramedInStream::overrun(int size) {
  require(inMsg_, "inMsg_", __LINE__);
  synchronise();
  // A refill of the underlying stream may move its buffer before it fails
  // (the end of the stream, a read error): the window follows it always.
  struct Follow {
    FramedInStream* s;
    ~Follow() { s->updateWindow(); }
  } follow = {this};
  // A size within the frame must be wholly buffered; a larger one is served in pieces, frame by
  // frame.
  if (frameSize_ >= size) return underlying_->nUnread() >= size || underlying_->check(false, size);
  // The caller takes the rest of this frame first.
  if (end > ptr) return true;
  if (!nextFrame(false)) return false;
  if (frameSize_ == 0) throw EndOfMsg("End of message");
  return underlying_->nUnread() > 0 || underlying_->check(false, 1);
}

void FramedInStream::passToEnd(OutStream* out) {
  while (!atEnd()) {
    if (ptr >= end) check(true, 1);
    if (out) out->writeBytes(ptr, int(end - ptr));
    ptr = end;
    // A checkpoint after each block keeps a later rewind from passing the same bytes to out twice.
    setCheckpoint();
  }
}

void FramedInStream::skipToEnd() { passToEnd(nullptr); }

void FramedInStream::copyToEnd(OutStream& out) { passToEnd(&out); }

void FramedInStream::endMsg() {
  if (!atEnd()) throw FrameException("FramedInStream::endMsg: data left in msg");
  // Has to precede clearing inMsg_, since outside a message it does nothing.
  setCheckpoint();
  inMsg_ = false;
  updateWindow();
}

void FramedInStream::setUnderlying(InStream* in) {
  inMsg_ = false;
  underlying_ = in;
  ptr = end = nullptr;
}

}  // namespace rdr
