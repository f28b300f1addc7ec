// '*' wildcard matching; every other byte is literal.
#ifndef PLAT_WILDCARD_H
#define PLAT_WILDCARD_H

namespace plat {

bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive);

}  // namespace plat

#endif
