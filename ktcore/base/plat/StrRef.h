// A borrowed or owned text used as a map key.
#ifndef PLAT_STRREF_H
#define PLAT_STRREF_H

#include <cstring>

namespace plat {

// Key of the translation maps and of the message-reader registry: a text that is
// either borrowed (static lifetime, shared) or an owned heap copy. Copying an
// owned key copies its text; copying a borrowed key shares the pointer.
class StrRef {
public:
  StrRef() : text(nullptr), owned(false) {}
  explicit StrRef(const char* t, bool copy = false) : text(copy ? dup(t) : t), owned(copy && t) {}
  StrRef(const StrRef& o) : text(o.owned ? dup(o.text) : o.text), owned(o.owned) {}
  StrRef(StrRef&& o) noexcept : text(o.text), owned(o.owned) { o.owned = false; }
  StrRef& operator=(const StrRef& o) {
    if (this != &o) {
      StrRef copy(o);
      swap(copy);
    }
    return *this;
  }
  StrRef& operator=(StrRef&& o) noexcept {
    swap(o);
    return *this;
  }
  ~StrRef() {
    if (owned) delete[] text;
  }

  void swap(StrRef& o) noexcept {
    const char* t = text;
    bool ow = owned;
    text = o.text;
    owned = o.owned;
    o.text = t;
    o.owned = ow;
  }

  // strcmp order; null before every text and equal only to null.
  static int compare(const char* a, const char* b) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    return strcmp(a, b);
  }

  // Map comparator that also finds a const char* without building a key.
  struct Less {
    using is_transparent = void;
    bool operator()(const StrRef& a, const StrRef& b) const { return compare(a.text, b.text) < 0; }
    bool operator()(const StrRef& a, const char* b) const { return compare(a.text, b) < 0; }
    bool operator()(const char* a, const StrRef& b) const { return compare(a, b.text) < 0; }
  };

  bool operator<(const StrRef& o) const { return compare(text, o.text) < 0; }
  bool operator==(const StrRef& o) const { return compare(text, o.text) == 0; }

  const char* text;
  bool owned;

private:
  static const char* dup(const char* t) {
    if (!t) return nullptr;
    size_t n = strlen(t) + 1;
    char* c = new char[n];
    memcpy(c, t, n);
    return c;
  }
};

}  // namespace plat

#endif
