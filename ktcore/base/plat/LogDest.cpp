#include "plat/LogDest.h"

#include <climits>
#include <strings.h>

#include "plat/LogSrc.h"
#include "plat/platTranslations.h"

namespace plat {

namespace {
TranslationsInit platTranslationsInit;
}  // namespace

LogDest* LogDest::head_ = nullptr;

LogDest::LogDest(const char* name) : name_(name), next_(nullptr), level_(INT_MAX) {
  if (!name) return;
  next_ = head_;
  head_ = this;
}

// Destinations are static and go at exit, while sources may still write:
// leave the list and every source's map so that nothing reaches this one.
LogDest::~LogDest() {
  for (LogDest** d = &head_; *d; d = &(*d)->next_) {
    if (*d == this) {
      *d = next_;
      break;
    }
  }
  LogSrc::forgetDest(this);
}

LogDest* LogDest::find(const char* name) {
  if (!name) return nullptr;
  for (LogDest* d = head_; d; d = d->next_) {
    if (strcasecmp(d->name_, name) == 0) return d;
  }
  return nullptr;
}

void LogDest::printNames(FILE* out) {
  for (LogDest* d = head_; d; d = d->next_) fprintf(out, "  %s\n", d->name_);
}

}  // namespace plat
