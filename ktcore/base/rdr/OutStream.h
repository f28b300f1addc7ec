// Abstract byte writer. The stream exposes a window [ptr, end) of writable
// space; writers store there and call overrun only when the window is too
// small. Multi-byte integers are big-endian.
#ifndef RDR_OUTSTREAM_H
#define RDR_OUTSTREAM_H

#include <cstdint>

namespace rdr {

class TextWriter;

class OutStream {
public:
  OutStream() : ptr(nullptr), end(nullptr) {}
  virtual ~OutStream();

  // Copies len bytes, window by window.
  virtual void writeBytes(const void* data, int len);
  // Bytes written since construction.
  virtual int length() = 0;
  // Delivers what is buffered; nothing by default.
  virtual void flush();
  // The stream at the bottom of a chain of streams; this one by default.
  virtual OutStream* bottomStream();
  // Bytes accepted but not yet delivered.
  virtual int pendingBytes();
  // How many more bytes the stream takes before it refuses or has to wait.
  virtual int space() = 0;
  virtual int status();
  virtual void setFlag(bool flag);

  void writeU8(uint8_t v) {
    if (ptr >= end) overrun(1, 1);
    *ptr++ = v;
  }
  void writeU16(uint16_t v) {
    if (end - ptr < 2) overrun(2, 1);
    *ptr++ = uint8_t(v >> 8);
    *ptr++ = uint8_t(v);
  }
  void writeU32(uint32_t v) {
    if (end - ptr < 4) overrun(4, 1);
    *ptr++ = uint8_t(v >> 24);
    *ptr++ = uint8_t(v >> 16);
    *ptr++ = uint8_t(v >> 8);
    *ptr++ = uint8_t(v);
  }
  // 32-bit length (cut at maxLen; maxLen < 0: no limit), then the bytes.
  void writeString(const char* s, int maxLen = -1);
  // One length byte (at most 255), then the bytes; null counts as empty.
  void writeString8(const char* s);
  // Moves ptr on by n bytes without storing anything.
  void pad(int n);

  // Makes room for at least one item; returns how many (at most nItems) fit.
  int check(int itemSize, int nItems = 1) {
    long avail = long(end - ptr);
    if (avail < itemSize) return overrun(itemSize, nItems);
    long fit = avail / itemSize;
    return fit < nItems ? int(fit) : nItems;
  }
  unsigned char* getPtr() const { return ptr; }
  unsigned char* getEnd() const { return end; }
  // p must lie within [ptr, end] (fatal check).
  void setptr(unsigned char* p);

protected:
  // Makes room for at least one item of itemSize bytes; returns how many whole
  // items, at most nItems, now fit. May wait or throw.
  virtual int overrun(int itemSize, int nItems) = 0;

  unsigned char* ptr;
  unsigned char* end;

  friend class TextWriter;
};

}  // namespace rdr

#endif
