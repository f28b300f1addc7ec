// Owned strings, secure memory and the C-string utilities.
// Text is NUL-terminated UTF-8; null is accepted everywhere and reads as no text.
// Newly made strings come from the array form of new.
#ifndef PLAT_STRING_H
#define PLAT_STRING_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "plat/attributes.h"

namespace plat {

// One owned char* (null allowed). Copying duplicates the text.
class String {
public:
  String() noexcept : buf(nullptr) {}
  String(const char* s);
  String(const char* s, int maxLen);
  String(const String& other);
  String(String&& other) noexcept : buf(other.buf) { other.buf = nullptr; }
  ~String();

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* s) {
    assign(s);
    return *this;
  }

  // Copies text unless it equals the held text.
  void assign(const char* text);
  // Releases the held text and takes ownership of text (array form of new).
  String& adopt(char* text) noexcept;
  // Hands the text to the caller; the string is null afterwards.
  char* takeBuf() noexcept;

  const char* c_str() const { return buf; }
  const char* get() const { return buf; }
  bool isNull() const { return buf == nullptr; }
  bool empty() const { return buf == nullptr || *buf == '\0'; }
  int length() const;

  char* buf;
};

// Null first, then strcmp order.
bool operator<(const String& a, const String& b);
bool operator==(const String& a, const String& b);
inline bool operator!=(const String& a, const String& b) { return !(a == b); }

// Ordering of owned char* keys: null first, then strcmp; also compares Strings.
struct StrLess {
  typedef void is_transparent;
  bool operator()(const char* a, const char* b) const;
  bool operator()(const String& a, const String& b) const { return (*this)(a.buf, b.buf); }
  bool operator()(const String& a, const char* b) const { return (*this)(a.buf, b); }
  bool operator()(const char* a, const String& b) const { return (*this)(a, b.buf); }
};

// Like String, but every text given up is first overwritten with zeros.
class SecureString {
public:
  SecureString() noexcept : buf(nullptr) {}
  explicit SecureString(const char* s, int len = -1);
  SecureString(const SecureString& other);
  SecureString(SecureString&& other) noexcept : buf(other.buf) { other.buf = nullptr; }
  ~SecureString() { adopt(nullptr); }

  SecureString& operator=(const SecureString& other);
  SecureString& operator=(SecureString&& other) noexcept;

  // Wipes and releases the held text, then takes ownership of text.
  SecureString& adopt(char* text) noexcept;
  // Wipes and releases the held text, then copies len bytes (len < 0: all) of text.
  void assign(const char* text, int len = -1);
  char* takeBuf() noexcept;

  const char* c_str() const { return buf; }
  const char* get() const { return buf; }
  bool isNull() const { return buf == nullptr; }
  int length() const;

  char* buf;
};

// --- memory ----------------------------------------------------------------
void secureZero(void* p, size_t n) noexcept;
// Constant time in the position of the first difference; n == 0 gives true.
bool secureEqual(const void* a, const void* b, size_t n) noexcept;
void secureCopy(void* dst, const void* src, size_t n) noexcept;

// --- C strings ---------------------------------------------------------------
char* strDup(const char* s, int maxLen = -1);
int strNLen(const char* s, int maxLen);
int strLen(const char* s);
int strCopy(char* dst, const char* src, int size);
char* strDupMalloc(const char* s);
int strCmp(const char* a, const char* b);
bool startsWith(const char* s, const char* prefix);
bool startsWithNoCase(const char* s, const char* prefix);
bool endsWith(const char* s, const char* suffix);
bool endsWithNoCase(const char* s, const char* suffix);
uint64_t strHash(const char* s);
bool strContainsChar(const char* begin, const char* end, char c);
char* strCaseStr(char* haystack, const char* needle);
void removeChars(char* s, const char* chars);
bool hasNonSpace(const char* s);
void trimLeft(char* s);
void trimRight(char* s);
void insertEvery(String& s, char sep, int n);
String& toUpperAscii(String& s);
String& toLowerAscii(String& s);
String& toUpper(String& s);
String& toLower(String& s);
void addUnique(std::vector<String>& list, const char* s);
String getCwd();

// An always empty set, for functions that hand out a set by reference.
extern const std::set<String> emptyStringSet;

// --- destructive tokenizers (pos becomes null when the text is used up) -------
char* strTok(char** pos, char delim, bool skipRuns);
char* strTokAny(char** pos, const char* delims, char* foundDelim, bool skipRuns);
char* strTokStr(char** pos, const char* sep, bool skipRuns);
char* strTokLast(char** pos, char c);
std::set<String> splitToSet(const char* s, char sep);
void addSplitToSet(const char* s, std::set<String>& out, char sep);

// --- bounded appends into a fixed array of size bytes holding a text ----------
// Never throw; never leave an incomplete UTF-8 sequence at the end of a cut.
void strAppend(char* buf, int size, const char* src, int srcLen = -1) noexcept;
void strVAppendf(char* buf, int size, const char* fmt, va_list args) noexcept PLAT_PRINTF(3, 0);
void strAppendf(char* buf, int size, const char* fmt, ...) noexcept PLAT_PRINTF(3, 4);
void strAppendCodePoint(char* buf, int size, int cp, int count) noexcept;

}  // namespace plat

#endif
