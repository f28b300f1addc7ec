// Abstract byte reader. The stream exposes a window [ptr, end) of bytes that
// are already in memory; readers take bytes straight from it and ask for more
// only through check(), which calls overrun(). Checkpoints let a reader of a
// non-blocking source return to the start of a unit (a line, a message) when
// the source runs dry in its middle. Multi-byte integers are big-endian.
#ifndef RDR_INSTREAM_H
#define RDR_INSTREAM_H

#include <cstdint>
#include <string>

#include "plat/DString.h"
#include "plat/String.h"

namespace rdr {

class InStream {
public:
  // Lines longer than this are refused when the caller gives no maximum.
  static constexpr int kDefaultMaxLine = 262144;

  InStream();
  virtual ~InStream();
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  // Position of ptr in bytes from the start of the stream.
  virtual int pos() = 0;
  virtual void setCheckpoint();
  // Back to the checkpoint; a non-rewindable stream throws.
  virtual void rewind();
  // Rewinds, then skips forward to pos (not before the checkpoint).
  virtual void reposition(int pos);
  virtual bool atEnd();

  int nUnread() const { return int(end - ptr); }
  // A reader that drives its own blocking source turns rewinding off.
  void setRewindable(bool r) { rewindable = r; }
  bool isRewindable() const { return rewindable; }

  // The overrun driver, called when fewer than size bytes are in the window.
  // True: the window holds size bytes, or as many as the storage can hold.
  // False (or BlockException when throwOnBlock): no data without waiting; a
  // rewindable stream is then back at its checkpoint.
  bool check(bool throwOnBlock, int size);

  uint8_t readU8() {
    if (ptr >= end) check(true, 1);
    return *ptr++;
  }
  uint16_t readU16();
  uint32_t readU32();

  // The next n bytes: a pointer into the window when they are contiguous,
  // otherwise gathered into scratch.
  const unsigned char* readBytes(unsigned char* scratch, int n);
  // Copies n bytes into dest; index of the first zero byte, or -1.
  int readBytesFindNul(unsigned char* dest, int n);
  // Up to *nItems whole items (at least one); *nItems is set to the count.
  const unsigned char* readArray(unsigned char* scratch, int itemSize, int* nItems);
  // As readArray without scratch: null when not even one item is in reach.
  const unsigned char* tryReadArray(int itemSize, int* nItems, bool wait);
  void skip(int n);
  // Moves ptr over n bytes that are already in the window.
  int advance(int n);
  void setptr(const unsigned char* p);
  const unsigned char* getptr() const { return ptr; }
  const unsigned char* getend() const { return end; }

  // 32-bit length (at most maxLen, else StringTooLongException), then the bytes.
  plat::String readString(unsigned int maxLen, bool fixUtf8);
  void readString(std::string& out, unsigned int maxLen, bool fixUtf8);
  // One length byte, then the bytes.
  plat::String readString8(bool fixUtf8);
  void readString8(std::string& out, bool fixUtf8);
  void readString8(plat::SecureString& out, bool fixUtf8);
  // Exactly len bytes into text, NUL-terminated.
  void readText(int len, plat::DString& text, bool fixUtf8);
  // One line: CR dropped anywhere, LF ends it; maxLen 0 means kDefaultMaxLine.
  // A last line without LF counts. With checkUtf8 the line is repaired and
  // the result is false when it needed repair.
  bool readLine(plat::DString& line, int maxLen, bool* sawNul, bool checkUtf8);
  // A value below n without modulo bias.
  uint32_t readUniformU32(unsigned int n);

protected:
  // Makes bytes available: true when min(size, room of the storage beyond
  // ptr) bytes are in the window, false when that would block.
  virtual bool overrun(int size) = 0;

  // Copies n bytes window by window.
  void readInto(void* dest, uint64_t n);

  const unsigned char* ptr;
  const unsigned char* end;
  const unsigned char* checkpointPtr;
  int checkpointPos;
  bool rewindable;
};

}  // namespace rdr

#endif
