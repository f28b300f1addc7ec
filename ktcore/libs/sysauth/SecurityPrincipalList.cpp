#include "sysauth/SecurityPrincipalList.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "plat/Assert.h"

namespace sysauth {

namespace {
const char kEntrySeparator = ',';
const char* const kPresetTexts[] = {"f", "d", "v"};
const size_t kShortList = 64;
}  // namespace

SecurityPrincipalList::SecurityPrincipalList() {}

SecurityPrincipalList::~SecurityPrincipalList() { clear(); }

void SecurityPrincipalList::clear() { principals.clear(); }

namespace {

// An entry with its display text, taken once for sorting.
struct Keyed {
  std::unique_ptr<SecurityPrincipal> entry;
  const char* name;
};

// The list order: users before groups, each kind by display text without regard to case.
bool sortsBefore(bool groupA, const char* nameA, bool groupB, const char* nameB) {
  if (groupA != groupB) return !groupA;
  return strcasecmp(nameA, nameB) < 0;
}

bool keyedBefore(const Keyed& a, const Keyed& b) {
  return sortsBefore(a.entry->isGroup(), a.name, b.entry->isGroup(), b.name);
}

}  // namespace

void SecurityPrincipalList::parse(const char* text) {
  const char* from = text ? text : "";
  // One slot per comma, so the vectors never grow while reading.
  size_t pieces = 1;
  for (const char* p = from; (p = strchr(p, kEntrySeparator)); p++) pieces++;
  std::vector<std::unique_ptr<SecurityPrincipal>> read;
  read.reserve(pieces);
  // The display texts, on the stack for short lists.
  const char* shortNames[kShortList];
  std::vector<const char*> longNames(pieces > kShortList ? pieces : 0);
  const char** names = pieces > kShortList ? longNames.data() : shortNames;
  for (const char* start = from;; start++) {
    const char* end = strchr(start, kEntrySeparator);
    if (!end) end = start + strlen(start);
    if (end > start) {
      read.push_back(std::make_unique<SecurityPrincipal>());
      read.back()->parse(start, size_t(end - start));
      names[read.size() - 1] = read.back()->displayText();
    }
    if (!*end) break;
    start = end;
  }
  // A stable sort gives each entry the place that inserting the entries one by
  // one at their sorted place would give; texts written by us are sorted already.
  bool sorted = true;
  for (size_t i = 1; sorted && i < read.size(); i++)
    sorted = !sortsBefore(read[i]->isGroup(), names[i], read[i - 1]->isGroup(), names[i - 1]);
  if (!sorted) {
    std::vector<Keyed> keyed;
    keyed.reserve(read.size());
    for (size_t i = 0; i < read.size(); i++) keyed.push_back(Keyed{std::move(read[i]), names[i]});
    std::stable_sort(keyed.begin(), keyed.end(), keyedBefore);
    for (size_t i = 0; i < read.size(); i++) read[i] = std::move(keyed[i].entry);
  }
  principals.swap(read);
}

int SecurityPrincipalList::insertSorted(SecurityPrincipal* entry) {
  PLAT_ASSERT(entry && entry->getId());
  std::unique_ptr<SecurityPrincipal> owned(entry);
  // A walk from the front, not a bisection: display texts may have changed
  // since the entries were placed, and the walk's answer is the defined one.
  const char* name = entry->displayText();
  size_t i = 0;
  for (; i < principals.size(); i++) {
    SecurityPrincipal* other = principals[i].get();
    if (entry->isGroup() != other->isGroup()) {
      if (other->isGroup()) break;
      continue;
    }
    if (sortsBefore(entry->isGroup(), name, other->isGroup(), other->displayText())) break;
  }
  principals.insert(principals.begin() + i, std::move(owned));
  return int(i);
}

plat::String SecurityPrincipalList::write(bool trimmedAtStart) {
  // Sized to the whole string up front (writtenLength bounds every entry) and
  // written in place: one block, no copying as it grows.
  size_t length = 1;
  for (const std::unique_ptr<SecurityPrincipal>& p : principals) length += p->writtenLength();
  plat::String text;
  text.adopt(new char[length]);
  char* end = text.buf;
  // A name beginning with a blank sorts before most others, but at the start of
  // the string the blank would be trimmed away. The first entry that can stand
  // there goes first; reading sorts the entries again, so the list is the same.
  size_t lead = 0;
  while (lead < principals.size() && !principals[lead]->canLeadString()) lead++;
  if (lead == principals.size()) lead = 0;
  if (!principals.empty()) end = principals[lead]->write(end, trimmedAtStart);
  for (size_t i = 0; i < principals.size(); i++) {
    if (i == lead) continue;
    *end++ = kEntrySeparator;
    end = principals[i]->write(end, false);
  }
  *end = '\0';
  return text;
}

SecurityPrincipal* SecurityPrincipalList::at(int index) {
  // The check's text is the expression as written: keep its spacing.
  // clang-format off
  PLAT_ASSERT(index >=0 && index < (int)principals.size());
  // clang-format on
  return principals[index].get();
}

void SecurityPrincipalList::remove(int index) {
  // The check's text is the expression as written: keep its spacing.
  // clang-format off
  PLAT_ASSERT(index >=0 && index < (int)principals.size());
  // clang-format on
  principals.erase(principals.begin() + index);
}

std::unique_ptr<SecurityPrincipal> SecurityPrincipalList::take(int index) {
  PLAT_ASSERT(index >= 0 && index < size());
  std::unique_ptr<SecurityPrincipal> entry = std::move(principals[index]);
  principals.erase(principals.begin() + index);
  return entry;
}

void SecurityPrincipalList::insertAt(int index, std::unique_ptr<SecurityPrincipal> entry) {
  PLAT_ASSERT(entry && index >= 0 && index <= size());
  principals.insert(principals.begin() + index, std::move(entry));
}

int SecurityPrincipalList::find(const char* id, bool isGroup) const {
  PLAT_ASSERT(id);
  for (size_t i = 0; i < principals.size(); i++)
    if (principals[i]->isGroup() == isGroup && strcmp(principals[i]->getId(), id) == 0)
      return int(i);
  return -1;
}

void SecurityPrincipalList::removeCustomEntries() {
  std::vector<std::unique_ptr<SecurityPrincipal>> kept;
  for (std::unique_ptr<SecurityPrincipal>& p : principals) {
    bool preset = false;
    for (const char* t : kPresetTexts)
      preset = preset || p->getPermissions() == ktauth::Permissions(t);
    if (preset) kept.push_back(std::move(p));
  }
  principals.swap(kept);
}

}  // namespace sysauth
