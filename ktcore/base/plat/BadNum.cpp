/*
 * Defines the exception for malformed numbers, passing its message to Exception.
 */
#include "plat/BadNum.h"

namespace plat {

BadNum::BadNum(const char* m) : Exception(m) {}

BadNum::~BadNum() {}

}  // namespace plat
