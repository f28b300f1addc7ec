/*
 * Builds typed reads on the window [ptr, end), which subclasses refill through overrun. Fixed-size
 * reads use the window in place when the bytes are contiguous; everything else goes through
 * readInto, which copies one window after another. All refills pass through check, which also
 * handles the checkpoint: on a rewindable stream a read that would block puts ptr back there, so
 * the caller must repeat the whole unit and not just the failed read. End of data is an exception
 * from overrun and does not rewind.
 */
#include "rdr/InStream.h"

#include <cstring>

#include <vector>

#include "plat/Assert.h"
#include "plat/utf8.h"
#include "rdr/BlockException.h"
#include "rdr/StringTooLongException.h"

namespace rdr {

namespace {

const char kTooLong[] = "String exceeds maximum length";
const int kMinLineCapacity = 64;
const int kMaxUniformTries = 9;

// End of the data before a line feed: of the stream, or of a framed message.
bool isEndOfData(const plat::Exception& e) {
  return e.isType("EndOfStream") || e.isType("EndOfMsg");
}

// Takes ownership of a buffer of len bytes (NUL at len) and repairs it.
plat::String finishString(char* buf, uint64_t len, bool fixUtf8) {
  plat::String s;
  s.adopt(buf);
  // The repaired copy is built from buf before the assignment replaces the string that owns it.
  if (fixUtf8 && !plat::isValidUtf8(buf, buf + len)) s = plat::makeValidUtf8(buf, buf + len, -1);
  return s;
}

}  // namespace

InStream::InStream()
    : ptr(nullptr), end(nullptr), checkpointPtr(nullptr), checkpointPos(0), rewindable(true) {}

InStream::~InStream() {}

void InStream::setCheckpoint() {
  checkpointPos = pos();
  checkpointPtr = ptr;
}

void InStream::rewind() {
  if (!rewindable) throw plat::Exception("Attempt to rewind a non-rewindable stream");
  ptr = checkpointPtr;
}

void InStream::reposition(int newPos) {
  if (newPos < checkpointPos) throw plat::Exception("Can't reposition before checkpoint");
  rewind();
  skip(newPos - checkpointPos);
}

bool InStream::atEnd() { return false; }

bool InStream::check(bool throwOnBlock, int size) {
  // Without rewinding nobody returns to older bytes, so the checkpoint moves up to ptr before the
  // refill.
  if (!rewindable) setCheckpoint();
  bool filled;
  try {
    filled = overrun(size);
  } catch (BlockException&) {
    filled = false;
  }
  if (filled) {
    // True promises only one byte, not size: callers that need contiguous bytes must look at
    // nUnread() again.
    if (ptr < end) return true;
    throw plat::Exception("InStream overrun: buffer size exceeded");
  }
  // Everything read since the checkpoint becomes unread again, including bytes already copied out
  // by the caller.
  if (rewindable) rewind();
  if (throwOnBlock) throw BlockException("Reading from InStream would block");
  return false;
}

uint16_t InStream::readU16() {
  unsigned char scratch[2];
  const unsigned char* p = ptr;
  if (nUnread() >= 2)
    ptr += 2;
  else
    p = readBytes(scratch, 2);
  return uint16_t((p[0] << 8) | p[1]);
}

uint32_t InStream::readU32() {
  unsigned char scratch[4];
  const unsigned char* p = readBytes(scratch, 4);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void InStream::readInto(void* dest, uint64_t n) {
  unsigned char* out = static_cast<unsigned char*>(dest);
  while (n > 0) {
    if (ptr >= end) check(true, 1);
    uint64_t chunk = uint64_t(end - ptr);
    if (chunk > n) chunk = n;
    memcpy(out, ptr, chunk);
    ptr += chunk;
    out += chunk;
    n -= chunk;
  }
}

const unsigned char* InStream::readBytes(unsigned char* scratch, int n) {
  if (nUnread() < n) check(true, n);
  // Still fewer than n after check means that the storage cannot hold them in one piece, so they
  // are gathered in scratch.
  if (nUnread() >= n) {
    const unsigned char* p = ptr;
    ptr += n > 0 ? n : 0;
    return p;
  }
  readInto(scratch, uint64_t(n));
  return scratch;
}

int InStream::readBytesFindNul(unsigned char* dest, int n) {
  if (n <= 0) return -1;
  readInto(dest, uint64_t(n));
  const void* nul = memchr(dest, 0, size_t(n));
  return nul ? int(static_cast<const unsigned char*>(nul) - dest) : -1;
}

const unsigned char* InStream::readArray(unsigned char* scratch, int itemSize, int* nItems) {
  PLAT_ASSERT(*nItems > 0);
  if (nUnread() < itemSize) check(true, itemSize);
  // With 10 bytes in the window, items of 4 and 5 wanted, two items are returned and 2 bytes stay
  // unread for the next call.
  int whole = nUnread() / itemSize;
  if (whole >= 1) {
    if (whole < *nItems) *nItems = whole;
    const unsigned char* p = ptr;
    ptr += *nItems * itemSize;
    return p;
  }
  // Not even one item is contiguous, so a single one is put together in scratch, which must hold
  // itemSize bytes.
  readInto(scratch, uint64_t(itemSize));
  *nItems = 1;
  return scratch;
}

const unsigned char* InStream::tryReadArray(int itemSize, int* nItems, bool wait) {
  PLAT_ASSERT(*nItems > 0);
  if (nUnread() < itemSize) {
    // When data is lacking, wait true makes check throw BlockException, and wait false ends in
    // null.
    if (!check(wait, itemSize) || nUnread() < itemSize) return nullptr;
  }
  int whole = nUnread() / itemSize;
  if (whole < *nItems) *nItems = whole;
  const unsigned char* p = ptr;
  ptr += *nItems * itemSize;
  return p;
}

void InStream::skip(int n) {
  while (n > 0) {
    if (ptr >= end) check(true, 1);
    int chunk = nUnread() < n ? nUnread() : n;
    ptr += chunk;
    n -= chunk;
  }
}

int InStream::advance(int n) {
  if (n < 0) return 0;
  PLAT_ASSERT(nUnread() >= n);
  ptr += n;
  return n;
}

void InStream::setptr(const unsigned char* p) {
  // ptr may only move forward here; going back is left to rewind.
  PLAT_ASSERT(p >= ptr && p <= end);
  ptr = p;
}

// The allocation size is computed in 64 bits, so a length near 2^32 cannot
// wrap into a small buffer.
plat::String InStream::readString(unsigned int maxLen, bool fixUtf8) {
  uint32_t len = readU32();
  if (len > maxLen) throw StringTooLongException(kTooLong);
  uint64_t size = uint64_t(len) + 1;
  char* buf = new char[size];
  // buf has no owner until finishString adopts it, so a failed read must free it here.
  try {
    readInto(buf, len);
  } catch (...) {
    delete[] buf;
    throw;
  }
  buf[len] = '\0';
  return finishString(buf, len, fixUtf8);
}

void InStream::readString(std::string& out, unsigned int maxLen, bool fixUtf8) {
  uint32_t len = readU32();
  if (len > maxLen) throw StringTooLongException(kTooLong);
  std::string text(size_t(len), '\0');
  readInto(&text[0], len);
  if (fixUtf8 && !plat::isValidUtf8(text.data(), text.data() + len))
    text = plat::makeValidUtf8(text.data(), text.data() + len, -1).c_str();
  // Swapping last leaves out unchanged when a read or the repair throws.
  out.swap(text);
}

plat::String InStream::readString8(bool fixUtf8) {
  uint8_t len = readU8();
  char* buf = new char[len + 1];
  try {
    readInto(buf, len);
  } catch (...) {
    delete[] buf;
    throw;
  }
  buf[len] = '\0';
  return finishString(buf, len, fixUtf8);
}

void InStream::readString8(std::string& out, bool fixUtf8) {
  plat::String s = readString8(fixUtf8);
  out.assign(s.c_str());
}

void InStream::readString8(plat::SecureString& out, bool fixUtf8) {
  uint8_t len = readU8();
  char* buf = new char[len + 1];
  plat::SecureString text;
  // Adopted before the read, so the buffer has an owner if readInto throws.
  text.adopt(buf);
  buf[0] = '\0';
  readInto(buf, len);
  buf[len] = '\0';
  if (fixUtf8 && !plat::isValidUtf8(buf, buf + len)) {
    plat::String fixed = plat::makeValidUtf8(buf, buf + len, -1);
    text.assign(fixed.c_str());
    // The repaired text also sits in an ordinary string, which is wiped once text has its own
    // copy.
    plat::secureZero(fixed.buf, strlen(fixed.buf));
  }
  out = std::move(text);
}

void InStream::readText(int len, plat::DString& text, bool fixUtf8) {
  if (len < 0) len = 0;
  text.reserve(len + 1);
  text.buf[0] = '\0';
  readInto(text.buf, uint64_t(len));
  text.buf[len] = '\0';
  if (fixUtf8) text.fixUtf8();
}

bool InStream::readLine(plat::DString& line, int maxLen, bool* sawNul, bool checkUtf8) {
  // The limit counts stored bytes: CR and LF are free, and a line of exactly limit bytes is
  // accepted. A negative maxLen is refused after line has been emptied.
  int limit = maxLen == 0 ? kDefaultMaxLine : maxLen;
  if (sawNul) *sawNul = false;
  line.reserve(kMinLineCapacity);
  line.buf[0] = '\0';
  if (limit < 0) throw StringTooLongException(kTooLong);
  // Bytes are collected aside, so a BlockException in mid-line leaves line empty; on a rewindable
  // stream the next call starts again from the checkpoint.
  std::vector<char> bytes;
  try {
    for (;;) {
      uint8_t c = readU8();
      if (c == '\r') continue;
      if (c == '\n') break;
      if (c == 0 && sawNul) *sawNul = true;
      bytes.push_back(char(c));
      if (int(bytes.size()) > limit) throw StringTooLongException(kTooLong);
    }
  } catch (plat::Exception& e) {
    // End of data after at least one stored byte completes the last line; with none stored it goes
    // on to the caller, which is how a loop over lines ends.
    if (bytes.empty() || !isEndOfData(e)) throw;
  }
  line.reserve(int(bytes.size()) + 1);
  if (!bytes.empty()) memcpy(line.buf, bytes.data(), bytes.size());
  line.buf[bytes.size()] = '\0';
  if (checkUtf8) return !line.fixUtf8();
  return true;
}

uint32_t InStream::readUniformU32(unsigned int n) {
  if (n == 0) return readU32();
  // This is 2^32 mod n, the number of low values to reject so that the rest divides evenly. For n
  // = 10 it is 6: values 0 to 5 are drawn again, and each remainder is left with 429496729 values.
  uint32_t threshold = (0u - n) % n;
  uint32_t v = 0;
  // The bound keeps a source that repeats low values from looping forever; after the last try the
  // value is used as it is.
  for (int i = 0; i < kMaxUniformTries; i++) {
    v = readU32();
    if (v >= threshold) break;
  }
  return v % n;
}

}  // namespace rdr
