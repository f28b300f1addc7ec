/*
 * Routes messages from a linked list of sources to log destinations. Applying a Log value or an
 * override refills each source's map from destination to level and derives level_ from it, which
 * the inline writers test through isEnabled() before they format anything. writeText() escapes a
 * message and gives it to the destinations that want it and are ready; one that none took may go
 * to the in-memory store. Stored messages are replayed whenever a value is applied and again in
 * configure(), which then empties the store.
 */
#include "plat/LogSrc.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "plat/Assert.h"
#include "plat/DString.h"
#include "plat/LogDest.h"
#include "plat/LogDestMem.h"
#include "plat/LogElement.h"
#include "plat/LogParameter.h"
#include "plat/StringParameter.h"
#include "plat/platTranslations.h"
#include "plat/utf8.h"
#include "plat/wildcard.h"

namespace plat {

namespace {

TranslationsInit platTranslationsInit;

const int kFormatBufSize = 4096;
const char kEscape = '~';
const char kAllSources[] = "*";

// Bytes that log lines carry as they are; the rest is escaped.
bool needsEscape(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // The escape character '~' is 126, so a text that contains it goes through escapeForLog() too,
    // as does one with a tab or any byte of a multibyte character.
    if (*p < 32 || *p > 125) return true;
  }
  return false;
}

// Released at exit; made on first use so that any initialiser may set it.
String& overrideText() {
  static String text;
  return text;
}

// The override, else the Log value in force.
String currentLogValue() {
  if (!overrideText().isNull()) return overrideText();
  StringParameter* p = logParameter();
  return String(p ? p->getValue() : "");
}

// Calls f with every comma-separated piece of value, empty ones included.
template <class F>
void forEachElementText(const String& value, F f) {
  String copy(value.isNull() ? "" : value.c_str());
  char* pos = copy.buf;
  while (pos) f(strTok(&pos, ',', false));
}

}  // namespace

LogSrc* LogSrc::head_ = nullptr;
bool LogSrc::configured_ = false;

LogSrc::LogSrc(const char* name) : name_(name), level_(All), next_(head_), constructed_(true) {
  head_ = this;
}

// Static sources go at exit; leave the list so that no walk reaches this one.
LogSrc::~LogSrc() {
  // Walking the links rather than the sources lets the head and a later source be unlinked by the
  // same assignment.
  for (LogSrc** s = &head_; *s; s = &(*s)->next_) {
    if (*s == this) {
      *s = next_;
      break;
    }
  }
  destinations_.clear();
}

void LogSrc::vwrite(int lvl, const char* fmt, va_list args) {
  char buf[kFormatBufSize];
  buf[0] = '\0';
  strVAppendf(buf, sizeof(buf), fmt, args);
  writeText(lvl, buf);
}

// Reads a source that may not be constructed yet (zeroed static storage), so
// the sanitizer's type check has nothing to check here.
__attribute__((no_sanitize("vptr"))) void LogSrc::writeText(int lvl, const char* text) {
  bool constructed = constructed_;
  PLAT_ASSERT(constructed);
  // Before configure() a source without destinations still goes on to the store below; afterwards
  // its messages are dropped here.
  if (destinations_.empty() && configured_) return;
  // Declared outside the block because text points into it until the end of the function.
  String escaped;
  if (needsEscape(text)) {
    escaped = escapeForLog(text, kEscape);
    text = escaped.c_str();
  }
  bool taken = false;
  for (const auto& entry : destinations_) {
    if (entry.second >= lvl && entry.first->isReady()) {
      entry.first->write(lvl, name_, text);
      taken = true;
    }
  }
  if (!taken && LogDestMem::alive()) LogDestMem::instance().write(lvl, name_, text);
}

void LogSrc::writeLines(int lvl, const char* text) {
  // writeText() does not look at level_, so the level is tested here, once for all lines.
  if (!isEnabled(lvl) || !text) return;
  String copy(text);
  char* pos = copy.buf;
  while (char* line = strTok(&pos, '\n', true)) writeText(lvl, line);
}

void LogSrc::recomputeLevel() {
  int lvl = -1;
  // Each destination counts with the lower of its entry here and its own level, and the highest
  // result wins: entry 100 on a destination at 30 and entry 10 on one at 100 give 30. Without
  // destinations -1 remains, which disables level 0 and up once logging is configured.
  for (const auto& entry : destinations_)
    lvl = std::max(lvl, std::min(entry.second, entry.first->getLevel()));
  level_ = lvl;
}

int LogSrc::getDestLevel(LogDest* dest) const {
  auto it = destinations_.find(dest);
  return it == destinations_.end() ? -1 : it->second;
}

void LogSrc::configure() {
  if (configured_) return;
  configured_ = true;
  replayStored(currentLogValue().c_str());
  if (LogDestMem::alive()) LogDestMem::instance().discard(INT_MAX);
}

void LogSrc::applyLogElement(const LogElement& element) {
  for (LogSrc* s = head_; s; s = s->next_) {
    if (wildcardMatch(element.pattern, s->name_, false))
      s->destinations_[element.dest] = element.level;
  }
}

// Starts from empty maps, so destinations missing from the new value are dropped. Elements apply
// in order and a later one overwrites an earlier one for the same destination:
// "*:file:30,Net:file:100" leaves the source Net at 100 and the others at 30.
void LogSrc::applyLogParam() {
  for (LogSrc* s = head_; s; s = s->next_) {
    s->destinations_.clear();
    s->level_ = -1;
  }
  String value = currentLogValue();
  forEachElementText(value, [](const char* text) {
    LogElement element(text);
    if (element.isValid()) applyLogElement(element);
  });
  replayStored(value.c_str());
  updateAllLevels();
}

// Only elements for all sources whose destination is ready get a replay. The discard waits until
// each has had its turn: "*:stderr:30,*:file:100" replays up to 30 and up to 100, then drops
// records up to 100 and keeps higher ones. If no element qualifies, maxLevel stays -1 and records
// from level 0 up are kept.
void LogSrc::replayStored(const char* value) {
  if (!LogDestMem::alive()) return;
  int maxLevel = -1;
  // The value was applied, and its bad elements said, before it is replayed.
  forEachElementText(String(value), [&maxLevel](const char* text) {
    LogElement element(text, true);
    if (!element.isValid() || !element.dest->isReady()) return;
    if (std::strcmp(element.pattern, kAllSources) != 0) return;
    LogDestMem::instance().replay(element.dest, element.level);
    maxLevel = std::max(maxLevel, element.level);
  });
  LogDestMem::instance().discard(maxLevel);
}

void LogSrc::setLogOverride(const char* text) {
  String& current = overrideText();
  // A null equals only another null, which also keeps strcmp away from null pointers. An empty
  // override is thus distinct from none.
  bool same = (!text || !current.buf) ? text == current.buf : std::strcmp(text, current.buf) == 0;
  if (same) return;
  current = String(text);
  applyLogParam();
}

void LogSrc::updateAllLevels() {
  for (LogSrc* s = head_; s; s = s->next_) s->recomputeLevel();
}

// Must run while dest still exists or before its address is used again, since the maps hold bare
// pointers that writeText() and recomputeLevel() follow.
void LogSrc::forgetDest(LogDest* dest) {
  for (LogSrc* s = head_; s; s = s->next_) {
    if (s->destinations_.erase(dest)) s->recomputeLevel();
  }
}

void LogSrc::printNames(int width, FILE* out) {
  DString text;
  int room = 0;
  for (LogSrc* s = head_; s; s = s->next_) {
    int len = int(std::strlen(s->name_));
    const char* sep = ", ";
    // A name needs len + 2 columns with its separator. At width 20 room starts at 18, two names of
    // 6 leave 10 and then 2, and a third starts a new line.
    if (len >= room) {
      room = width - 2;
      sep = ",\n  ";
    }
    text.append(s == head_ ? "  " : sep);
    text.append(s->name_);
    room -= len + 2;
  }
  text.append("\n");
  fputs(text.c_str(), out);
}

}  // namespace plat
