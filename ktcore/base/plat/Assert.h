// The forms in which a consistency check is written at a call site.
//   PLAT_ASSERT(cond)                 fatal: plat::failAssertion
//   PLAT_ASSERT_MSG(cond, fmt, ...)   fatal, with addDetail(fmt, ...) first
//   PLAT_CHECK(cond)                  recoverable: throws the plat::AssertionFail
//   PLAT_CHECK_MSG(cond, fmt, ...)    recoverable, with a detail
//   PLAT_SOFT_ASSERT(cond)            soft: plat::warnAssertion, then continues
#ifndef PLAT_ASSERT_H
#define PLAT_ASSERT_H

#include "plat/Exception.h"
#include "plat/attributes.h"

// The condition is evaluated exactly once in every build, so side effects in it do happen. The
// do-while makes the macro a single statement that fits an unbraced if with an else. A comma
// outside parentheses, as in f<a, b>(), splits the condition into two arguments and must be
// wrapped.
#define PLAT_ASSERT(cond)                                               \
  do {                                                                  \
    if (PLAT_UNLIKELY(!(cond))) {                                       \
      ::plat::AssertionFail platAssertFail_(#cond, __FILE__, __LINE__); \
      ::plat::failAssertion(platAssertFail_);                           \
    }                                                                   \
  } while (0)

// The detail arguments are evaluated only on failure, so they must not do work the program relies
// on. At least a format is required. An unparenthesised comma in the condition would turn its tail
// into that format.
#define PLAT_ASSERT_MSG(cond, ...)                                      \
  do {                                                                  \
    if (PLAT_UNLIKELY(!(cond))) {                                       \
      ::plat::AssertionFail platAssertFail_(#cond, __FILE__, __LINE__); \
      platAssertFail_.addDetail(__VA_ARGS__);                           \
      ::plat::failAssertion(platAssertFail_);                           \
    }                                                                   \
  } while (0)

// The stack unwinds to whoever catches AssertionFail, so callers must cope with work left half
// done.
#define PLAT_CHECK(cond)                                                                \
  do {                                                                                  \
    if (PLAT_UNLIKELY(!(cond))) throw ::plat::AssertionFail(#cond, __FILE__, __LINE__); \
  } while (0)

// The object is built by name because the detail has to be added before the throw.
#define PLAT_CHECK_MSG(cond, ...)                                       \
  do {                                                                  \
    if (PLAT_UNLIKELY(!(cond))) {                                       \
      ::plat::AssertionFail platAssertFail_(#cond, __FILE__, __LINE__); \
      platAssertFail_.addDetail(__VA_ARGS__);                           \
      throw platAssertFail_;                                            \
    }                                                                   \
  } while (0)

// Execution goes on with the condition false, so the code that follows must handle that case
// itself.
#define PLAT_SOFT_ASSERT(cond)                                          \
  do {                                                                  \
    if (PLAT_UNLIKELY(!(cond))) {                                       \
      ::plat::AssertionFail platAssertFail_(#cond, __FILE__, __LINE__); \
      ::plat::warnAssertion(platAssertFail_);                           \
    }                                                                   \
  } while (0)

#endif
