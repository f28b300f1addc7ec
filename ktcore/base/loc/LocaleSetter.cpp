/*
 * Switches the calling thread to a locale for the lifetime of an object. The setters of a thread
 * form a chain through prev, with the innermost in a pthread slot. The constructor links itself
 * in, settles name and codeset and then installs the C library locale; the destructor unlinks and
 * restores, so setters must die on their own thread, the last made first.
 */
#include "loc/LocaleSetter.h"

#include <langinfo.h>
#include <pthread.h>

#include <clocale>
#include <vector>

#include "loc/Localize.h"
#include "loc/TransMap.h"
#include "loc/localeNames.h"
#include "loc/locLog.h"
#include "plat/Assert.h"

namespace loc {

namespace {

pthread_key_t setterKey;
pthread_once_t setterOnce = PTHREAD_ONCE_INIT;

// No destructor function: the slot only points at a setter that its scope owns.
void createSetterSlot() { pthread_key_create(&setterKey, nullptr); }

pthread_key_t setterSlot() {
  pthread_once(&setterOnce, createSetterSlot);
  return setterKey;
}

LocaleSetter* innermost() { return static_cast<LocaleSetter*>(pthread_getspecific(setterSlot())); }

ResolvedLocale& defaultRecord() {
  static ResolvedLocale rec("C", CODESET_OTHER);
  return rec;
}

}  // namespace

// uselocale with 0 only asks, so previous_ holds the locale from before the switch in the body.
LocaleSetter::ThreadLocale::ThreadLocale(const char* name)
    : previous_(uselocale(static_cast<locale_t>(0))),
      created_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {
  if (created_) uselocale(created_);
}

LocaleSetter::ThreadLocale::~ThreadLocale() {
  if (!created_) return;
  // Switched back first, because a locale still in use by a thread must not be freed.
  uselocale(previous_);
  freelocale(created_);
}

LocaleSetter::LocaleSetter(const char* name)
    : ResolvedLocale("C", CODESET_OTHER),
      requested(name && *name ? name : nullptr),
      prev(innermost()),
      transMap(nullptr),
      threadLocale(nullptr) {
  if (!requested.isNull()) vlog.verbose("setting locale %s", requested.c_str());
  // prev was read in the initialiser list, before this replaces the slot's value.
  pthread_setspecific(setterSlot(), this);
  if (requested.isNull()) {
    if (prev) {
      this->name = prev->name;
      codeset = prev->codeset;
    } else {
      ResolvedLocale p = getProcessLocale();
      this->name = p.name;
      codeset = p.codeset;
    }
  } else {
    std::vector<plat::String> list;
    parseLocaleList(requested.c_str(), list);
    resolveFirstSupported(list, *this);
    transMap = new TransMap();
    Localize::instance()->updateTransMap(list, transMap);
  }
  threadLocale = new ThreadLocale(this->name.c_str());
  // A binding from the cache can name a locale the C library no longer finds.
  if (!threadLocale->installed()) describeKeptLocale();
}

void LocaleSetter::describeKeptLocale() {
  if (prev) {
    this->name = prev->name;
  } else {
    const char* global = setlocale(LC_CTYPE, nullptr);
    this->name = plat::String(global ? global : "C");
  }
  // The switch failed, so nl_langinfo still describes the locale the thread kept.
  codeset = classifyCodeset(nl_langinfo(CODESET));
}

LocaleSetter::~LocaleSetter() {
  LocaleSetter* thrInst = innermost();
  PLAT_ASSERT(thrInst == this);
  pthread_setspecific(setterSlot(), prev);
  if (!requested.isNull()) vlog.verbose("restoring locale");
  delete threadLocale;
  delete transMap;
}

ResolvedLocale* LocaleSetter::current() {
  LocaleSetter* s = innermost();
  return s ? static_cast<ResolvedLocale*>(s) : &defaultRecord();
}

plat::String currentLocales() {
  // Unnamed setters are passed over: one nested inside a setter for "de" still gives "de".
  for (LocaleSetter* s = innermost(); s; s = s->prev)
    if (!s->requested.isNull()) return s->requested;
  return Localize::instance()->localesString();
}

}  // namespace loc
