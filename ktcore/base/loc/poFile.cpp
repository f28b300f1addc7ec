#include "loc/poFile.h"

#include <cctype>
#include <cstring>

#include "loc/Localize.h"
#include "loc/locLog.h"
#include "plat/Exception.h"
#include "plat/MBuf.h"
#include "plat/String.h"
#include "plat/fileOps.h"
#include "plat/resource.h"
#include "rdr/EndOfStream.h"
#include "rdr/FileInStream.h"
#include "rdr/MemInStream.h"

namespace loc {

namespace {

enum EntryState { EXPECT_MSGID = 0, MSGID_READ = 1, MSGSTR_READ = 2 };

const int kMaxPoLine = 262144;
// Errors of one file said one by one; the rest are counted in one line.
const int kMaxPoErrorsSaid = 20;
const char kFlagsComment[] = "#,";
const char kFuzzyFlag[] = "fuzzy";
const char kNulCut[] = "NUL byte: the rest of the line is ignored";

bool isSafeLocaleName(const char* locale) {
  if (!locale || !*locale) return false;
  for (const char* p = locale; *p; p++)
    if (!isalpha(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return true;
}

char escapedByte(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '?':
    case '\\':
      return c;
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      throw plat::Exception("Invalid escape code");
  }
}

// One entry being read: state, the two texts and where it goes.
class PoParser {
public:
  PoParser(const char* label, const char* locale, Localize* store)
      : label_(label),
        locale_(locale),
        store_(store),
        state_(EXPECT_MSGID),
        line_(1),
        fuzzy_(false),
        errors_(0) {}

  void run(rdr::InStream& in) {
    try {
      readLines(in);
    } catch (plat::Exception&) {
      sayUnsaid();
      throw;
    }
    sayUnsaid();
  }

private:
  typedef void (PoParser::*Step)(const char* line);

  void readLines(rdr::InStream& in) {
    plat::DString line;
    for (;; line_++) {
      bool sawNul = false;
      bool valid;
      try {
        valid = in.readLine(line, kMaxPoLine, &sawNul, true);
      } catch (rdr::EndOfStream&) {
        guarded(&PoParser::endEntry, nullptr);
        return;
      }
      // The parse sees the line up to its NUL: the cut is said.
      if (sawNul) report(kNulCut);
      if (!valid) {
        plat::DString said("Bad UTF-8 (%s) for '%s' locale", msgid_.c_str(), locale_);
        report(said.c_str());
      }
      handleLine(line.c_str());
    }
  }

  void handleLine(const char* line) {
    if (!*line)
      guarded(&PoParser::endEntry, line);
    else if (*line == '#')
      comment(line);
    else if (*line == '"')
      guarded(&PoParser::continuation, line);
    else
      guarded(&PoParser::keyword, line);
  }

  // A syntax error is reported and the reading goes on with the next line.
  void guarded(Step step, const char* line) {
    try {
      (this->*step)(line);
    } catch (plat::Exception& e) {
      report(e.str());
    }
  }

  void report(const char* message) {
    if (++errors_ <= kMaxPoErrorsSaid) vlog.error("%s:%d %s", label_, line_, message);
  }

  // A damaged file says enough in its first errors; the log is not flooded.
  void sayUnsaid() {
    if (errors_ > kMaxPoErrorsSaid)
      vlog.error("%s: %d more errors not shown", label_, errors_ - kMaxPoErrorsSaid);
  }

  // "#, fuzzy" marks an entry whose text was not checked after its source
  // text changed; gettext never uses such a text, and neither do we.
  void comment(const char* line) {
    if (!plat::startsWith(line, kFlagsComment)) return;
    plat::String flags(line + strlen(kFlagsComment));
    char* pos = flags.buf;
    while (char* flag = plat::strTok(&pos, ',', true)) {
      plat::trimLeft(flag);
      plat::trimRight(flag);
      if (strcmp(flag, kFuzzyFlag) == 0) fuzzy_ = true;
    }
  }

  void dropEntry() {
    msgid_.clear();
    msgstr_.clear();
    state_ = EXPECT_MSGID;
    fuzzy_ = false;
  }

  void continuation(const char* line) {
    unescapePoString(line, state_ == MSGID_READ ? msgid_ : msgstr_);
  }

  void keyword(const char* line) {
    const char* blank = strpbrk(line, " \t");
    if (!blank || state_ == MSGSTR_READ) throw plat::Exception("Bad command or string");
    size_t len = blank - line;
    if (state_ == MSGID_READ && isWord(line, len, "msgid")) {
      // A new entry begins before the last one got its msgstr (one with plural
      // forms, say): that one can never be completed, and keeping its msgid
      // would file the new entry's text under it.
      report("Expected msgstr");
      dropEntry();
    }
    const char* expected = state_ == EXPECT_MSGID ? "msgid" : "msgstr";
    if (!isWord(line, len, expected)) throw plat::ExceptionFmt("Expected %s", expected);
    state_ = state_ == EXPECT_MSGID ? MSGID_READ : MSGSTR_READ;
    unescapePoString(blank + 1, state_ == MSGID_READ ? msgid_ : msgstr_);
  }

  void endEntry(const char*) {
    if (state_ == MSGID_READ) throw plat::Exception("Expected msgstr");
    // An untranslated entry (empty msgstr) keeps the text already there, as
    // gettext falls back to the original.
    if (!msgid_.empty() && !msgstr_.empty() && !fuzzy_)
      store_->addOwned(locale_, msgid_.c_str(), msgstr_.c_str());
    dropEntry();
  }

  static bool isWord(const char* text, size_t len, const char* word) {
    return len == strlen(word) && strncmp(text, word, len) == 0;
  }

  const char* label_;
  const char* locale_;
  Localize* store_;
  int state_;
  int line_;
  bool fuzzy_;  // the entry read now is marked fuzzy
  int errors_;  // found so far, said or not
  plat::DString msgid_;
  plat::DString msgstr_;
};

}  // namespace

void unescapePoString(const char* text, plat::DString& out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') p++;
  if (!*p) throw plat::Exception("Junk following string data");
  if (*p != '"') throw plat::Exception("Junk preceding string data");
  p++;
  for (;;) {
    const char* run = p;
    while (*p && *p != '"' && *p != '\\') p++;
    out.append(run, static_cast<int>(p - run));
    if (!*p) throw plat::Exception("Missing terminator");
    if (*p == '"') break;
    if (!p[1]) throw plat::Exception("Invalid escape at end");
    char byte = escapedByte(p[1]);
    out.append(&byte, 1);
    p += 2;
  }
  if (p[1]) throw plat::Exception("Junk following string data");
}

void parsePo(rdr::InStream& in, const char* label, const char* locale, Localize* store) {
  PoParser(label, locale, store).run(in);
}

bool loadPoFile(const char* dir, const char* locale, Localize* store) {
  if (!isSafeLocaleName(locale)) return false;
  plat::DString path("%s%cstrings.%s.po", dir, '/', locale);
  if (plat::pathAbsent(path.c_str())) return false;
  try {
    rdr::FileInStream in(path.c_str(), 0, plat::kMaxTranslationResourceSize);
    // The stream bounds the size: only an empty file is left to refuse.
    plat::checkOpenedResourceSize(in.getFile().get(), INT64_MAX);
    parsePo(in, path.c_str(), locale, store);
  } catch (plat::Exception& e) {
    vlog.error("Error loading strings from %s: %s", path.c_str(), e.str());
    return false;
  }
  vlog.info("Loaded strings from %s", path.c_str());
  return true;
}

bool loadPoResource(const char* locale, Localize* store) {
  return parsePoResource(locale, getPoResource(locale), store);
}

plat::Buf getPoResource(const char* locale) {
  plat::DString name("strings.%s.po", locale);
  return plat::getResource(name.c_str(), nullptr, plat::kMaxTranslationResourceSize);
}

bool parsePoResource(const char* locale, plat::Buf data, Localize* store) {
  if (!data.data) return false;
  plat::DString name("strings.%s.po", locale);
  // An override read from the wrapper is named by its path, where its errors lie.
  const char* origin = plat::resourceOrigin(name.c_str());
  plat::DString label =
      origin ? plat::DString("%s", origin) : plat::DString("built-in resource %s", name.c_str());
  try {
    rdr::MemInStream in(data.data, data.size);
    parsePo(in, label.c_str(), locale, store);
  } catch (plat::Exception& e) {
    vlog.error("Error loading strings from %s: %s", label.c_str(), e.str());
    return false;
  }
  vlog.info("Loaded strings from %s", label.c_str());
  return true;
}

}  // namespace loc
