// The command line: every argument is a parameter setting at the preference
// priority; the first one that no form accepts ends the parsing.
#include <strings.h>

#include <cstring>

#include "loc/Localize.h"
#include "loc/format.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/Exception.h"

namespace plat {

namespace {

const int kArgPriority = 10;
const char* const kHelpArgs[] = {"-help", "--help", "-h", "/?"};
const char kMacProcessSerial[] = "-psn_";
const char kBadArgType[] = "BadCmdLineArg";

enum HelpMode { HelpPlain = 0, HelpAll = 1, HelpXml = 2 };

int helpModeOf(const char* word) {
  if (!word) return HelpPlain;
  if (strcasecmp(word, "all") == 0) return HelpAll;
  if (strcasecmp(word, "xml") == 0) return HelpXml;
  return HelpPlain;
}

// "-name value": the name keeps any further dash, so "--name value" never
// takes a separate value.
bool setFromPair(Configuration& conf, const char* const* pos) {
  // Strips exactly one dash. A null pos[1] means arg is the last entry, so it cannot form a pair.
  const char* arg = pos[0];
  return arg[0] == '-' && pos[1] && conf.set(arg + 1, pos[1], kArgPriority);
}

}  // namespace

// Accepts "name=value" with zero to two leading dashes, or a dashed name alone. For "--port=80"
// name moves to "port=80", eq - name is 4 and the value is "80".
bool Configuration::setFromArg(const char* arg, int priority) {
  if (!arg) return false;
  const char* name = arg;
  if (*name == '-') {
    ++name;
    if (*name == '-') ++name;
  }
  const char* eq = std::strchr(name, '=');
  // Splits at the first '=', so the value may itself contain '='. The name is not terminated
  // there, hence the explicit length.
  if (eq) return setN(name, int(eq - name), eq + 1, priority);
  // No dash was skipped, so this is a bare word; refusing it lets it end the parsing.
  if (name == arg) return false;
  return set(name, nullptr, priority);
}

// Leaves *pos on the last argument it used, so a pair moves it by one and the caller still has to
// step on. parseArgs instead leaves it past what was used.
bool Configuration::parseArg(const char* const** pos) {
  const char* arg = **pos;
  if (!arg) return false;
  if (setFromArg(arg, kArgPriority)) return true;
  if (setFromPair(*this, *pos)) {
    ++*pos;
    return true;
  }
  return startsWith(arg, kMacProcessSerial);
}

bool Configuration::parseArgs(const char* const** pos, HelpPrinter help) {
  // A reference to the caller's pointer, which therefore ends on the first argument not accepted,
  // or on the closing null.
  const char* const*& p = *pos;
  while (const char* arg = *p) {
    if (setFromArg(arg, kArgPriority)) {
      ++p;
    } else if (setFromPair(*this, p)) {
      p += 2;
    } else if (startsWith(arg, kMacProcessSerial)) {
      ++p;
    } else {
      break;
    }
  }
  // Tested only after the loop, so a parameter that accepts "-h" as a setting wins over help.
  // False means help was printed; a leftover argument still returns true.
  if (help && *p && isHelpArg(*p)) {
    help(helpModeOf(p[1]), this);
    return false;
  }
  return true;
}

bool Configuration::isHelpArg(const char* arg) {
  if (!arg) return false;
  for (const char* h : kHelpArgs) {
    if (strcasecmp(arg, h) == 0) return true;
  }
  return false;
}

void Configuration::parseArgsOrThrow(const char* const* args, HelpPrinter help) {
  static const char* const kNoArgs[] = {nullptr};
  const char* const* pos = args ? args : kNoArgs;
  parseArgs(&pos, help);
  if (!*pos) return;
  loc::FormatArg leftover(*pos);
  loc::FormatArg* fmtArgs = &leftover;
  DString bad =
      loc::formatToNew(loc::translate("plat_bad_argument", __FILE__, __LINE__, true), fmtArgs);
  const char* hint = help ? loc::translate("plat_run_with_help", __FILE__, __LINE__, false) : "";
  // The texts go in as arguments, so a '%' in the user's argument is not read as a format
  // directive.
  Exception e(0, "%s%s%s", bad.c_str(), help ? "  " : "", hint);
  strAppend(e.type, Exception::kTextSize, kBadArgType);
  throw e;
}

}  // namespace plat
