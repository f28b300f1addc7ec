// 16-byte identifier in text order; all zero stands for no identifier.
#ifndef PLAT_UUID_H
#define PLAT_UUID_H

#include <cstring>
#include <set>

#include "plat/String.h"

namespace plat {

class Uuid {
public:
  static const int kBytes = 16;

  Uuid() { memset(bytes, 0, sizeof bytes); }

  // Sixteen hex pairs, each optionally after one '-'; null or empty gives zero.
  bool tryParse(const char* text);
  // Throws Exception "Invalid Uuid '%s'".
  void parse(const char* text);
  // 32 lower-case digits; with dashes the 8-4-4-4-12 form.
  String toString(bool dashes) const;
  bool isNull() const;

  bool operator<(const Uuid& o) const { return memcmp(bytes, o.bytes, kBytes) < 0; }
  bool operator==(const Uuid& o) const { return memcmp(bytes, o.bytes, kBytes) == 0; }
  bool operator!=(const Uuid& o) const { return !(*this == o); }

  unsigned char bytes[kBytes];
};

// Dashed forms in set order joined by ",".
String uuidSetToString(const std::set<Uuid>& set);
// Splits at ',' (empty items skipped) and parses each item.
std::set<Uuid> parseUuidList(const char* text);
// Parses every string; an empty one adds the all-zero identifier.
std::set<Uuid> parseUuidSet(const std::set<String>& texts);

}  // namespace plat

#endif
