// Display names of a long list's entries from the system-account resolver, one
// look-up per name as outside a load and in one batch as a load makes them,
// against the C library's own look-up of each name (getpwnam_r, getgrnam_r):
// the cost per entry that resolving names adds to loading a list. The names
// are those of the load benchmark: accounts the database does not have,
// every fourth a group, which is the dear case (every source is asked).
#include <grp.h>
#include <pwd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "smisc/NameResolverSystemAuth.h"

namespace {

const size_t kLookupBuffer = 16384;

std::vector<std::pair<std::string, bool>> names(int n) {
  std::vector<std::pair<std::string, bool>> out;
  char name[32];
  for (int i = 0; i < n; i++) {
    bool group = i % 4 == 3;
    snprintf(name, sizeof name, "%s%05d", group ? "g" : "u", i);
    out.push_back({name, group});
  }
  return out;
}

void resolveAll(benchmark::State& state, bool batched) {
  std::vector<std::pair<std::string, bool>> all = names(int(state.range(0)));
  smisc::NameResolverSystemAuth resolver;
  for (auto _ : state) {
    std::unique_ptr<smisc::NameResolverSystemAuth::Batch> batch(
        batched ? new smisc::NameResolverSystemAuth::Batch(resolver) : nullptr);
    for (const auto& n : all)
      benchmark::DoNotOptimize(resolver.displayName(n.first.c_str(), nullptr, n.second));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DisplayNames(benchmark::State& state) { resolveAll(state, false); }
void BM_DisplayNamesBatch(benchmark::State& state) { resolveAll(state, true); }

void BM_LibraryLookupAnchor(benchmark::State& state) {
  std::vector<std::pair<std::string, bool>> all = names(int(state.range(0)));
  std::vector<char> buf(kLookupBuffer);
  for (auto _ : state) {
    for (const auto& n : all) {
      if (n.second) {
        struct group gr, *found;
        benchmark::DoNotOptimize(getgrnam_r(n.first.c_str(), &gr, buf.data(), buf.size(), &found));
      } else {
        struct passwd pw, *found;
        benchmark::DoNotOptimize(getpwnam_r(n.first.c_str(), &pw, buf.data(), buf.size(), &found));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_DisplayNames)->Arg(100)->Arg(1000);
BENCHMARK(BM_DisplayNamesBatch)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LibraryLookupAnchor)->Arg(100)->Arg(1000)->Arg(10000);

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"BM_DisplayNames", "BM_LibraryLookupAnchor"},
                               {"BM_DisplayNamesBatch", "BM_LibraryLookupAnchor"}});
}
