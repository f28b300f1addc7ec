// Parsing and writing whole permission strings, per entry, against the anchor of
// splitting the same string into its entries and copying each one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "plat/String.h"
#include "sysauth/SecurityPrincipalList.h"

namespace {

// Users then groups, as the program writes them: sorted, mixed letter texts.
std::string permissionString(int entries) {
  static const char* const kLetters[] = {"f", "d", "v", "skp!c", "chklprstwz", "s!k", "0", "-s"};
  std::vector<std::string> users, groups;
  char name[32];
  for (int i = 0; i < entries; i++) {
    snprintf(name, sizeof(name), "account%07d", i);
    std::string entry = std::string(i % 4 == 3 ? "%" : "") + name + ":" + kLetters[i % 8];
    (i % 4 == 3 ? groups : users).push_back(entry);
  }
  std::string out;
  for (const std::vector<std::string>* part : {&users, &groups})
    for (const std::string& e : *part) out += (out.empty() ? "" : ",") + e;
  return out;
}

void setPerEntry(benchmark::State& state, int entries) {
  state.SetItemsProcessed(state.iterations() * entries);
  // Seconds per entry; the console shows it with an SI prefix ("n" for ns).
  state.counters["per_entry"] =
      benchmark::Counter(double(state.iterations()) * entries,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseAndWrite(benchmark::State& state) {
  int entries = int(state.range(0));
  std::string text = permissionString(entries);
  for (auto _ : state) {
    sysauth::SecurityPrincipalList list;
    list.parse(text.c_str());
    plat::String written = list.write();
    benchmark::DoNotOptimize(written.c_str());
  }
  setPerEntry(state, entries);
}

// The floor: cut a copy of the string at every comma and copy each piece.
void BM_SplitAnchor(benchmark::State& state) {
  int entries = int(state.range(0));
  std::string text = permissionString(entries);
  for (auto _ : state) {
    plat::String copy(text.c_str());
    std::vector<plat::String> pieces;
    pieces.reserve(entries);
    char* pos = copy.buf;
    while (char* piece = plat::strTok(&pos, ',', false)) pieces.push_back(plat::String(piece));
    benchmark::DoNotOptimize(pieces.data());
  }
  setPerEntry(state, entries);
}

}  // namespace

BENCHMARK(BM_ParseAndWrite)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SplitAnchor)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"BM_ParseAndWrite", "BM_SplitAnchor"}});
}
