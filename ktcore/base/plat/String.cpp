/*
 * Implements the two owning text classes and the ordering used for them. String releases its old
 * text directly, while SecureString sends every replaced text through adopt, which zeroes it
 * before release. In both, a null buffer is a valid state, and takeBuf hands the buffer over and
 * leaves null behind.
 */
#include "plat/String.h"

#include <cstring>

namespace plat {

String::String(const char* s) : buf(strDup(s)) {}

String::String(const char* s, int maxLen) : buf(strDup(s, maxLen)) {}

String::String(const String& other) : buf(strDup(other.buf)) {}

String::~String() { delete[] buf; }

String& String::operator=(const String& other) {
  assign(other.buf);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    delete[] buf;
    buf = other.buf;
    other.buf = nullptr;
  }
  return *this;
}

void String::assign(const char* text) {
  if (buf == text) return;
  // An equal text keeps the present buffer, so pointers from c_str stay valid.
  if (buf && text && strcmp(buf, text) == 0) return;
  if (!buf && !text) return;
  // Copied before the release because text may point into the old buffer.
  char* copy = strDup(text);
  delete[] buf;
  buf = copy;
}

String& String::adopt(char* text) noexcept {
  // Adopting the buffer already held must not delete it.
  if (text != buf) {
    delete[] buf;
    buf = text;
  }
  return *this;
}

char* String::takeBuf() noexcept {
  char* t = buf;
  buf = nullptr;
  return t;
}

int String::length() const { return strLen(buf); }

bool StrLess::operator()(const char* a, const char* b) const {
  // Null sorts before any text, and of two nulls neither is less, which keeps the order strict.
  if (!a || !b) return !a && b;
  return strcmp(a, b) < 0;
}

bool operator<(const String& a, const String& b) { return StrLess()(a.buf, b.buf); }

bool operator==(const String& a, const String& b) {
  if (!a.buf || !b.buf) return a.buf == b.buf;
  return strcmp(a.buf, b.buf) == 0;
}

namespace {

void wipeAndRelease(char* text) {
  if (!text) return;
  secureZero(text, strlen(text));
  delete[] text;
}

}  // namespace

SecureString::SecureString(const char* s, int len) : buf(strDup(s, len)) {}

SecureString::SecureString(const SecureString& other) : buf(strDup(other.buf)) {}

SecureString& SecureString::operator=(const SecureString& other) {
  if (this != &other) assign(other.buf);
  return *this;
}

SecureString& SecureString::operator=(SecureString&& other) noexcept {
  if (this != &other) {
    // adopt wipes the old text; clearing other.buf then leaves this object the sole owner.
    adopt(other.buf);
    other.buf = nullptr;
  }
  return *this;
}

SecureString& SecureString::adopt(char* text) noexcept {
  if (text != buf) {
    wipeAndRelease(buf);
    buf = text;
  }
  return *this;
}

void SecureString::assign(const char* text, int len) {
  char* copy = strDup(text, len);  // before the release: text may be our own
  adopt(copy);
}

char* SecureString::takeBuf() noexcept {
  char* t = buf;
  buf = nullptr;
  return t;
}

int SecureString::length() const { return strLen(buf); }

}  // namespace plat
