// The texts of the translation store for one candidate list, by key.
#ifndef LOC_TRANSMAP_H
#define LOC_TRANSMAP_H

#include <map>
#include <vector>

#include "loc/Translation.h"
#include "plat/StrRef.h"
#include "plat/String.h"

namespace loc {

// The stored texts for one candidate list, by key: each key is looked up
// through the candidates once (Localize::entryOf), later lookups are one
// search, whatever the number of candidates. A new map becomes the calling
// thread's current map and hides the previous one until it is destroyed.
class TransMap {
public:
  typedef std::map<plat::StrRef, Translation*, plat::StrRef::Less> Entries;

  TransMap();
  ~TransMap();
  TransMap(const TransMap&) = delete;
  TransMap& operator=(const TransMap&) = delete;

  static TransMap* process();
  // The thread's current map, else the process map (null only after exit
  // has destroyed the process map).
  static TransMap* current();

  // The entry held for key, null when none is held yet.
  Translation* find(const char* key);

  // Guarded by the store mutex (Localize::mutex), like the store.
  TransMap* prev;
  Entries entries;
  std::vector<plat::String> locales;

private:
  struct ProcessMapTag {};
  explicit TransMap(ProcessMapTag);

  const bool isProcessMap_;
};

}  // namespace loc

#endif
