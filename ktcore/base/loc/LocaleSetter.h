// A scoped per-thread override of the C library locale and the translations.
#ifndef LOC_LOCALESETTER_H
#define LOC_LOCALESETTER_H

#include <clocale>

#include "loc/ResolvedLocale.h"
#include "plat/String.h"

namespace loc {

class TransMap;

// A scoped per-thread locale override. Without a name it gives the enclosed
// code the C library locale of the enclosing setter, or of the process locale;
// with a name it also installs a translation map of its own. Setters nest
// strictly on one thread.
class LocaleSetter : public ResolvedLocale {
public:
  explicit LocaleSetter(const char* name);
  ~LocaleSetter();
  LocaleSetter(const LocaleSetter&) = delete;
  LocaleSetter& operator=(const LocaleSetter&) = delete;

  // The thread's innermost setter, or the default record ("C").
  static ResolvedLocale* current();

  plat::String requested;
  LocaleSetter* prev;
  TransMap* transMap;

private:
  // The thread's C library locale for this scope, restored on destruction.
  class ThreadLocale {
  public:
    explicit ThreadLocale(const char* name);
    ~ThreadLocale();
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

    // False when the C library refused the name: the thread runs on unchanged.
    bool installed() const { return created_ != nullptr; }

  private:
    locale_t previous_;
    locale_t created_;
  };

  // Name and codeset of the locale the thread kept.
  void describeKeptLocale();

  ThreadLocale* threadLocale;
};

// The innermost requested name on this thread, else the store's locale list.
plat::String currentLocales();

}  // namespace loc

#endif
