// Growable text builder: one NUL-terminated UTF-8 text in a heap buffer whose
// capacity grows in powers of two. Its operations do not throw; an exhausted
// heap ends the process.
#ifndef PLAT_DSTRING_H
#define PLAT_DSTRING_H

#include <cstdarg>
#include <map>

#include "plat/String.h"
#include "plat/attributes.h"

namespace rdr {
class MemOutStream;
}

namespace plat {

// Variables for the expanding constructor: name to value, null first then strcmp.
typedef std::map<String, String, StrLess> StrMap;

class DString {
public:
  DString() noexcept : buf(nullptr), cap(0) {}
  explicit DString(const char* fmt, ...) noexcept PLAT_PRINTF(2, 3);
  // Expands $NAME and ${NAME} from vars, then (useEnv) from the environment.
  // An unknown name throws Exception "unknown environment variable: %s" when
  // throwUnknown is set and is dropped otherwise.
  DString(const char* text, const StrMap* vars, bool throwUnknown, bool useEnv);
  DString(const DString& other) noexcept;
  DString(DString&& other) noexcept : buf(other.buf), cap(other.cap) {
    other.buf = nullptr;
    other.cap = 0;
  }
  ~DString();

  DString& operator=(const DString& other) noexcept;
  DString& operator=(DString&& other) noexcept;

  static String format(const char* fmt, ...) PLAT_PRINTF(1, 2);
  // 8 below 8, otherwise the smallest power of two >= n.
  static int roundCapacity(int n) noexcept;

  void reserve(int n) noexcept;
  void append(const char* s, int len = -1) noexcept;
  // The format may lie in the builder's own text; arguments that do stay
  // readable while the buffer grows.
  DString& appendf(const char* fmt, ...) noexcept PLAT_PRINTF(2, 3);
  DString& vappendf(const char* fmt, va_list args) noexcept PLAT_PRINTF(2, 0);
  void appendCodePoint(int cp, int count) noexcept;
  void appendReplacing(const char* src, const char* find, const char* repl) noexcept;

  // Replaces bytes [start, end) by len bytes of s (len < 0: up to its NUL).
  void replace(int start, int end, const char* s, int len = -1) noexcept;
  void replaceAll(const char* find, const char* repl) noexcept;
  // Repairs invalid UTF-8 with U+FFFD; true when something was replaced.
  bool fixUtf8() noexcept;
  // Word wrap in place at spaces, measured in display columns.
  void wrap(int width, int indent) noexcept;
  // Adopts the stream's buffer (NUL-terminated first); the stream is left empty.
  void takeStream(rdr::MemOutStream& stream) noexcept;

  // Hands the buffer to a String; the builder is empty afterwards.
  String takeString() noexcept;
  char* takeBuf() noexcept;
  void clear() noexcept;

  const char* c_str() const { return buf ? buf : ""; }
  const char* get() const { return buf; }
  int length() const { return strLen(buf); }
  bool empty() const { return buf == nullptr || *buf == '\0'; }

  char* buf;
  int cap;

private:
  // Room for a text of length len; growKeepingOld hands back the replaced buffer.
  void grow(int len) noexcept;
  char* growKeepingOld(int len) noexcept;
  bool ownsText(const char* s) const { return buf && s && s >= buf && s < buf + cap; }
};

}  // namespace plat

#endif
