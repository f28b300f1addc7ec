// The parameter list of the help output: one configuration at a time, its
// children after it, each entry wrapped to the width with the value in force.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "loc/LocaleSetter.h"
#include "loc/Localize.h"
#include "loc/wrapText.h"
#include "plat/BinaryParameter.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/LogDest.h"
#include "plat/LogSrc.h"
#include "plat/utf8.h"

namespace plat {

namespace {

const int kUsageWidth = 79;
const int kUsageNameWidth = 14;
// "  " before the name and " - " after its column.
const int kIndentExtra = 5;

const char* text(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

// A leading underscore keeps a parameter out of the list even with showAll; a hidden one appears
// only with showAll.
bool listed(const ConfigParameter* p, bool showAll) {
  if (p->getName()[0] == '_') return false;
  return showAll || !p->isHidden();
}

// Measures in display columns from the last line break, because the entry may already have been
// wrapped over several lines.
int lastLineWidth(const DString& s) {
  const char* begin = s.c_str();
  const char* nl = std::strrchr(begin, '\n');
  if (nl) begin = nl + 1;
  return utf8Width(begin, begin + std::strlen(begin));
}

void appendNote(DString& line, const ConfigParameter* p, int width, int nameWidth) {
  DString note;
  note.appendf("(%s=%s)", text("plat_configuration_help_default"), p->getValueStr().c_str());
  int noteWidth = utf8Width(note.c_str(), note.c_str() + note.length());
  // One column is needed for the joining space, so the note fits only while the sum stays below
  // width. Otherwise '\n' is left-justified in a padded field: with nameWidth 14 the field is 20
  // wide, giving the break plus 19 spaces, which is where descriptions start.
  if (lastLineWidth(line) + noteWidth >= width)
    line.appendf("%-*c%s", nameWidth + kIndentExtra + 1, '\n', note.c_str());
  else
    line.appendf(" %s", note.c_str());
}

}  // namespace

const char* Configuration::getUsageText() { return text("plat_configuration_param_usage"); }

void Configuration::printUsage(bool showAll, bool showDefaults) {
  DString usage;
  usage.append(getUsageText());
  loc::wrapText(usage, kUsageWidth, 0);
  printf("%s\n\n", usage.c_str());
  printHelp(showAll, showDefaults, stdout, kUsageWidth, kUsageNameWidth);
  if (!showAll) return;
  printf("\n%s\n", text("plat_configuration_log_names_title"));
  LogSrc::printNames(kUsageWidth, stdout);
  printf("\n%s\n", text("plat_configuration_log_dests_title"));
  LogDest::printNames(stdout);
}

void Configuration::printHelp(bool showAll, bool showDefaults, FILE* out, int width,
                              int nameWidth) {
  if (descKey_)
    fprintf(out, "%s:\n", text(descKey_));
  else
    fprintf(out, "%s Parameters:\n", getName());

  std::vector<const ConfigParameter*> params;
  // The chain runs newest first, so the entries are collected as pointers and sorted by name
  // without touching the chain itself.
  for (const ConfigParameter* p = params_; p; p = p->getNext()) {
    if (listed(p, showAll)) params.push_back(p);
  }
  std::sort(params.begin(), params.end(), [](const ConfigParameter* a, const ConfigParameter* b) {
    return strcasecmp(a->getName(), b->getName()) < 0;
  });

  loc::LocaleSetter locale(nullptr);
  for (const ConfigParameter* p : params) {
    DString line;
    line.appendf("  %-*s - %s", nameWidth, p->getName(), p->getDescription());
    // Must come before appendNote, which decides by the width of the last wrapped line.
    loc::wrapText(line, width, nameWidth + kIndentExtra);
    if (showDefaults && !dynamic_cast<const BinaryParameter*>(p)) {
      appendNote(line, p, width, nameWidth);
      // Wraps again because a long value can exceed the width even on a line of its own.
      loc::wrapText(line, width, nameWidth + kIndentExtra);
    }
    fprintf(out, "%s\n", line.c_str());
  }
  // Children print after the parent's own entries with the same settings. The recursion relies on
  // no configuration being its own descendant.
  for (Configuration* child : children_)
    child->printHelp(showAll, showDefaults, out, width, nameWidth);
}

}  // namespace plat
