// Races for the ThreadSanitizer build's report filter to judge:
//
//   localeraces libc   one thread's newlocale loads the locale's data, another's
//                      freelocale frees it: the C library's locks order the two,
//                      but the sanitizer does not see them
//   localeraces ours   the same, and the two threads also write a variable of ours
// The threads take turns through relaxed atomics, which order nothing for the
// sanitizer, so that it reports every time. Exit status 0, or the sanitizer's.
#include <locale.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const char kLocale[] = "C.UTF-8";
std::atomic<int> turn{0};
// Never read: volatile, so that its writes stay.
volatile int ours = 0;

void awaitTurn(int n) {
  while (turn.load(std::memory_order_relaxed) < n) std::this_thread::yield();
}

void pass(int n) { turn.store(n, std::memory_order_relaxed); }

// The first thread's data is the second's to free: its freelocale comes last.
void handOver(bool raceOurs) {
  std::thread first([raceOurs] {
    locale_t made = newlocale(LC_ALL_MASK, kLocale, static_cast<locale_t>(0));
    if (raceOurs) ours = 1;
    pass(1);
    awaitTurn(2);
    if (made) freelocale(made);
    pass(3);
  });
  std::thread second([raceOurs] {
    awaitTurn(1);
    locale_t made = newlocale(LC_ALL_MASK, kLocale, static_cast<locale_t>(0));
    if (raceOurs) ours = 2;
    pass(2);
    awaitTurn(3);
    if (made) freelocale(made);
  });
  first.join();
  second.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (strcmp(argv[1], "libc") != 0 && strcmp(argv[1], "ours") != 0)) {
    fprintf(stderr, "usage: localeraces libc|ours\n");
    return 2;
  }
  handOver(strcmp(argv[1], "ours") == 0);
  return 0;
}
