/*
 * Clears, compares and copies memory through volatile accesses. Clearing and copying deal with the
 * odd leading bytes first and then go on in blocks of eight.
 */
#include <cstdint>

#include "plat/String.h"

namespace plat {

namespace {
const size_t kWord = 8;
}

// Volatile stores cannot be dropped as dead by the compiler.
void secureZero(void* p, size_t n) noexcept {
  volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
  // For n = 19 the head is 3 bytes, which leaves 16, so the blocks end exactly at n.
  size_t head = n % kWord;
  for (size_t i = 0; i < head; ++i) b[i] = 0;
  for (size_t i = head; i < n; i += kWord) {
    for (size_t j = 0; j < kWord; ++j) b[i + j] = 0;
  }
}

bool secureEqual(const void* a, const void* b, size_t n) noexcept {
  const volatile unsigned char* x = static_cast<const volatile unsigned char*>(a);
  const volatile unsigned char* y = static_cast<const volatile unsigned char*>(b);
  unsigned char diff = 0;
  // Differences are gathered without leaving the loop, so the number of steps depends on n alone
  // and not on where the first mismatch lies.
  for (size_t i = 0; i < n; ++i) diff |= x[i] ^ y[i];
  return diff == 0;
}

void secureCopy(void* dst, const void* src, size_t n) noexcept {
  volatile unsigned char* d = static_cast<volatile unsigned char*>(dst);
  const volatile unsigned char* s = static_cast<const volatile unsigned char*>(src);
  size_t head = n % kWord;
  for (size_t i = 0; i < head; ++i) d[i] = s[i];
  // Bytes are copied upwards, so a dst that begins inside the src range would overwrite bytes not
  // yet read.
  for (size_t i = head; i < n; i += kWord) {
    for (size_t j = 0; j < kWord; ++j) d[i + j] = s[i + j];
  }
}

}  // namespace plat
