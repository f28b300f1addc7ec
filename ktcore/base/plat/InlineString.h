// An owned text (null allowed) that keeps texts shorter than Capacity bytes inside
// the object, and its length: a permission string holds many short names and
// letter texts, and one heap block each would cost more than reading them.
#ifndef PLAT_INLINESTRING_H
#define PLAT_INLINESTRING_H

#include <cstddef>
#include <cstring>

namespace plat {

template <size_t Capacity>
class InlineString {
  static_assert(Capacity > 0, "room for the terminator at least");

public:
  InlineString() noexcept : buf_(nullptr), length_(0) {}
  InlineString(const char* s) : InlineString() { assign(s); }
  InlineString(const InlineString& other) : InlineString() { copy(other); }
  InlineString(InlineString&& other) noexcept : InlineString() { take(other); }
  ~InlineString() { release(); }

  InlineString& operator=(const InlineString& other) {
    if (this != &other) copy(other);
    return *this;
  }
  InlineString& operator=(InlineString&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }

  // Copies text (null: becomes null). text may point into the held text.
  void assign(const char* text) { text ? assign(text, strlen(text)) : reset(); }
  // Copies len bytes of text, which hold no terminator, and a terminator.
  void assign(const char* text, size_t len) {
    char* to = len < Capacity ? local_ : new char[len + 1];
    // The source may lie in either of our buffers: copy before freeing.
    memmove(to, text, len);
    to[len] = '\0';
    if (buf_ && buf_ != local_ && buf_ != to) delete[] buf_;
    buf_ = to;
    length_ = len;
  }
  // Releases the held text and takes ownership of text (array form of new).
  void adopt(char* text) noexcept {
    release();
    buf_ = text;
    length_ = text ? strlen(text) : 0;
  }
  void reset() noexcept { adopt(nullptr); }

  const char* c_str() const { return buf_; }
  bool isNull() const { return buf_ == nullptr; }
  // strlen(c_str()) without the scan; 0 when null.
  size_t length() const { return length_; }

private:
  void release() noexcept {
    if (buf_ != local_) delete[] buf_;
    buf_ = nullptr;
    length_ = 0;
  }
  void copy(const InlineString& other) {
    if (other.buf_)
      assign(other.buf_, other.length_);
    else
      reset();
  }
  void take(InlineString& other) noexcept {
    if (other.buf_ == other.local_) {
      memcpy(local_, other.local_, Capacity);
      buf_ = local_;
    } else {
      buf_ = other.buf_;
    }
    length_ = other.length_;
    other.buf_ = nullptr;
    other.length_ = 0;
  }

  char* buf_;
  char local_[Capacity];
  size_t length_;
};

}  // namespace plat

#endif
