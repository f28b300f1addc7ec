// Translation lookup through the flattened map against one std::map search of
// the same size (whatever the number of candidate locales), and registration of
// an ascending catalogue against std::map insertion at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "loc/Localize.h"
#include "loc/TransMap.h"
#include "loc/localeNames.h"

namespace {

const int kKeys = 730;
const char* const kLocaleLists[] = {"en_US", "de_DE", "de_DE:fr_FR", "de_DE:fr_FR:es_ES:pt_BR"};

// Keys and texts live until exit, as the store requires of built-in texts.
const std::vector<std::string>& keys() {
  // Filled completely before any c_str() is handed out and not changed afterwards: a later
  // push_back could move the strings and leave registered pointers dangling.
  static std::vector<std::string>* k = [] {
    auto* v = new std::vector<std::string>();
    char buf[32];
    for (int i = 0; i < kKeys; i++) {
      // Zero padding makes string order equal index order, which the ascending registration and
      // the end hint in BM_MapInsertAtEnd rely on.
      snprintf(buf, sizeof(buf), "bench_key_%05d", i);
      v->push_back(buf);
    }
    return v;
  }();
  return *k;
}

// The benchmark function calling this runs more than once, so the flag keeps the shared store from
// getting the five languages again.
void registerBenchTexts() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* const langs[] = {"de", "es", "fr", "en", "pt"};
  for (const char* lang : langs)
    for (const std::string& k : keys()) loc::Localize::instance()->add(lang, k.c_str(), k.c_str());
}

void BM_Translate(benchmark::State& state) {
  registerBenchTexts();
  std::vector<plat::String> locales;
  loc::parseLocaleList(kLocaleLists[state.range(0)], locales);
  loc::TransMap map;
  loc::Localize::instance()->updateTransMap(locales, &map);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc::tryTranslate(keys()[i].c_str(), true));
    // 7 shares no factor with 730, so every key is visited before one repeats: 0, 7, ... 728, then
    // 735 % 730 = 5.
    i = (i + 7) % keys().size();
  }
}
BENCHMARK(BM_Translate)->DenseRange(0, 3);

void BM_MapFind(benchmark::State& state) {
  std::map<std::string, const char*> map;
  for (const std::string& k : keys()) map.emplace(k, k.c_str());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(keys()[i]));
    i = (i + 7) % keys().size();
  }
}
// The argument does not affect the map; it gives each locale list of BM_Translate a row to compare
// with.
BENCHMARK(BM_MapFind)->DenseRange(0, 3);

void BM_RegisterCatalogue(benchmark::State& state) {
  int run = 0;
  char lang[16];
  for (auto _ : state) {
    // A new language each iteration, b0 to b199, so that add fills a fresh catalogue instead of
    // meeting keys already there.
    snprintf(lang, sizeof(lang), "b%d", run++);
    for (const std::string& k : keys()) loc::Localize::instance()->add(lang, k.c_str(), k.c_str());
  }
}
// The fixed count bounds how many languages pile up in the shared store.
BENCHMARK(BM_RegisterCatalogue)->Iterations(200);

void BM_MapInsertAtEnd(benchmark::State& state) {
  for (auto _ : state) {
    // Building and destroying the map are both inside the timed loop.
    std::map<std::string, const char*> map;
    for (const std::string& k : keys()) map.emplace_hint(map.end(), k, k.c_str());
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_MapInsertAtEnd)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(
      argc, argv, {{"BM_Translate", "BM_MapFind"}, {"BM_RegisterCatalogue", "BM_MapInsertAtEnd"}});
}
