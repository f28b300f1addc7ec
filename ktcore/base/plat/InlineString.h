// An owned text (null allowed) that keeps texts shorter than Capacity bytes inside
// the object: a permission string holds many short names and letter texts, and
// one heap block each would cost more than reading them.
#ifndef PLAT_INLINESTRING_H
#define PLAT_INLINESTRING_H

#include <cstddef>
#include <cstring>

namespace plat {

template <size_t Capacity>
class InlineString {
  static_assert(Capacity > 0, "room for the terminator at least");

public:
  InlineString() noexcept : buf_(nullptr) {}
  InlineString(const char* s) : buf_(nullptr) { assign(s); }
  InlineString(const InlineString& other) : buf_(nullptr) { assign(other.buf_); }
  InlineString(InlineString&& other) noexcept : buf_(nullptr) { take(other); }
  ~InlineString() { release(); }

  InlineString& operator=(const InlineString& other) {
    if (this != &other) assign(other.buf_);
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
  // Copies len bytes of text and a terminator.
  void assign(const char* text, size_t len) {
    char* to = len < Capacity ? local_ : new char[len + 1];
    // The source may lie in either of our buffers: copy before freeing.
    memmove(to, text, len);
    to[len] = '\0';
    if (buf_ && buf_ != local_ && buf_ != to) delete[] buf_;
    buf_ = to;
  }
  // Releases the held text and takes ownership of text (array form of new).
  void adopt(char* text) noexcept {
    release();
    buf_ = text;
  }
  void reset() noexcept { adopt(nullptr); }
  // Room for a text of up to len bytes, to be written in place with its terminator;
  // the held text is dropped.
  char* prepare(size_t len) {
    if (len < Capacity) {
      release();
      buf_ = local_;
    } else {
      char* to = new char[len + 1];
      release();
      buf_ = to;
    }
    return buf_;
  }

  const char* c_str() const { return buf_; }
  bool isNull() const { return buf_ == nullptr; }

private:
  void release() noexcept {
    if (buf_ != local_) delete[] buf_;
    buf_ = nullptr;
  }
  void take(InlineString& other) noexcept {
    if (other.buf_ == other.local_) {
      memcpy(local_, other.local_, Capacity);
      buf_ = local_;
    } else {
      buf_ = other.buf_;
    }
    other.buf_ = nullptr;
  }

  char* buf_;
  char local_[Capacity];
};

}  // namespace plat

#endif
