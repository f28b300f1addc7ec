// Compiler annotations shared by the platform base.
#ifndef PLAT_ATTRIBUTES_H
#define PLAT_ATTRIBUTES_H

// printf-style argument checking; positions count the implicit `this` of members.
#define PLAT_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

#define PLAT_LIKELY(x) __builtin_expect(!!(x), 1)
#define PLAT_UNLIKELY(x) __builtin_expect(!!(x), 0)

#endif
