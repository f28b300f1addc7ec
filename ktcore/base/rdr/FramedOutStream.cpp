/*
 * Cuts a message into frames inside the underlying stream's window, so callers store payload in
 * its final place. startMsg opens the first frame, overrun closes one and opens the next, and
 * endMsg closes the last. While a frame is open the underlying ptr stays at the header room and
 * only this stream's ptr moves; endFrame then writes the header and passes both parts on with
 * setptr. Other writes to the underlying stream during an open frame would land in the same bytes.
 */
#include "rdr/FramedOutStream.h"

#include "plat/Exception.h"
#include "rdr/FrameException.h"

namespace rdr {

namespace {

const char kFile[] = "ktcore/base/rdr/FramedOutStream";

void require(bool ok, const char* expr, int line) {
  if (!ok) {
    plat::AssertionFail e(expr, kFile, line);
    plat::failAssertion(e);
  }
}

}  // namespace

FramedOutStream::FramedOutStream(OutStream* underlying, int maxFrame, int hdrSize)
    : maxFrame_(maxFrame),
      hdrSize_(hdrSize),
      inMsg_(false),
      inFrame_(false),
      firstFrame_(false),
      dataBytes_(0),
      underlying_(underlying) {}

FramedOutStream::~FramedOutStream() {}

int FramedOutStream::length() {
  // Counts payload only: the open frame adds what lies behind its header room, and headers are
  // left out.
  if (inMsg_ && inFrame_) return int(dataBytes_ + uint32_t(ptr - underlying_->getPtr() - hdrSize_));
  return int(dataBytes_);
}

void FramedOutStream::flush() {
  if (inMsg_) endFrame(false);
  if (underlying_) underlying_->flush();
  // The new frame starts only after the underlying flush, because that may move the window the
  // frame is laid over.
  if (inMsg_) startFrame(1);
}

OutStream* FramedOutStream::bottomStream() {
  return underlying_ ? underlying_->bottomStream() : this;
}

int FramedOutStream::space() {
  int s = underlying_ ? underlying_->space() - hdrSize_ : 0;
  return s > 0 ? s : 0;
}

int FramedOutStream::status() { return underlying_ ? underlying_->status() : 0; }

void FramedOutStream::startFrame(int minSize) {
  require(!inFrame_, "!inFrame", __LINE__);
  // Header and minSize payload bytes must be contiguous, as the header is stored later, directly
  // in front of the payload.
  underlying_->check(hdrSize_ + minSize, 1);
  ptr = underlying_->getPtr() + hdrSize_;
  unsigned char* frameEnd = ptr + maxFrame_;
  end = underlying_->getEnd() < frameEnd ? underlying_->getEnd() : frameEnd;
  inFrame_ = true;
}

void FramedOutStream::startMsg() {
  if (inMsg_) throw FrameException("FramedOutStream::startMsg: already in msg");
  require(underlying_ != nullptr, "underlying", __LINE__);
  firstFrame_ = true;
  inMsg_ = true;
  startFrame(1);
}

void FramedOutStream::endFrame(bool last) {
  if (!inFrame_) throw FrameException("FramedOutStream::endFrame: not in frame");
  inFrame_ = false;
  unsigned char* payloadEnd = ptr;
  int len = int(payloadEnd - underlying_->getPtr() - hdrSize_);
  // An empty frame in mid-message is dropped and firstFrame_ stays set for the next one; an empty
  // last frame is still written, since it marks the end of the message.
  if (!last && len == 0) {
    ptr = end = underlying_->getPtr();
    return;
  }
  if (underlying_->getEnd() - underlying_->getPtr() < hdrSize_)
    throw FrameException("FramedOutStream::endFrame: no space for header");
  ptr = underlying_->getPtr();
  writeFrameHeader(len, last, firstFrame_);
  require(ptr == underlying_->getPtr() + hdrSize_, "ptr == underlying->getPtr() + hdrSize",
          __LINE__);
  dataBytes_ += uint32_t(len);
  underlying_->setptr(payloadEnd);
  firstFrame_ = false;
  // The empty window sends the next write to overrun, which throws if no frame has been opened by
  // then.
  ptr = end = underlying_->getPtr();
}

void FramedOutStream::endMsg(bool flush) {
  if (!inFrame_) throw FrameException("FramedOutStream::endMsg: not in frame");
  endFrame(true);
  inMsg_ = false;
  if (flush) {
    underlying_->flush();
    ptr = end = underlying_->getPtr();
  }
}

int FramedOutStream::overrun(int itemSize, int nItems) {
  // An item must lie within one frame: writing it past the window would run
  // over the next frame's header room or beyond the underlying buffer.
  if (inFrame_ && itemSize > maxFrame_)
    throw FrameException("FramedOutStream::overrun: item larger than a frame");
  endFrame(false);
  startFrame(itemSize);
  int avail = int(end - ptr);
  if (avail < itemSize) throw FrameException("FramedOutStream::overrun: no room for the item");
  // With 10 bytes free and items of 4, fit is 2.
  int fit = avail / itemSize;
  return fit < nItems ? fit : nItems;
}

void FramedOutStream::setUnderlying(OutStream* out) {
  inMsg_ = false;
  inFrame_ = false;
  underlying_ = out;
  ptr = end = nullptr;
}

}  // namespace rdr
