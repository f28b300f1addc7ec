// Endpoint URIs: scheme://user:password@host/path?query#fragment, with the
// percent escapes and the query maps that go with them.
#ifndef IO_ENDPOINTURI_H
#define IO_ENDPOINTURI_H

#include <map>

#include "plat/String.h"

namespace io {

class EndpointUri {
public:
  // Null gives an empty URI with every field absent. Throws EndpointInvalid.
  explicit EndpointUri(const char* text);
  ~EndpointUri();
  EndpointUri(const EndpointUri&) = delete;
  EndpointUri& operator=(const EndpointUri&) = delete;

  plat::String scheme;          // lower case; null without one
  plat::String user;            // decoded; null without user information
  plat::String host;            // as written, brackets and port included
  plat::String path;            // without leading slashes, not decoded; "" when none
  plat::String query;           // not decoded; null when absent
  plat::String fragment;        // not decoded; null when absent
  plat::SecureString password;  // decoded; empty when absent
};

// Name to value (null: written without "="), byte-wise order, unique names.
typedef std::map<plat::String, plat::String, plat::StrLess> QueryMap;

// Percent escapes for everything but letters, digits, & ' ( ) * + , - . ! $ ; = _ ~
// and bytes of 0x80 and above; a space is escaped too.
plat::String uriEscape(const char* text);
// Decodes escapes (and '+' when plusIsSpace), then repairs invalid UTF-8 with
// U+FFFD. A bad escape throws EndpointInvalid.
plat::String uriUnescape(const char* text, bool plusIsSpace);
// Pairs separated by '&' or ';'. Empty pairs, names or duplicates throw EndpointInvalid.
QueryMap parseQuery(const char* query, bool plusIsSpace);
// "/" + path (unless it starts with "/"), then "?query" unless it is empty.
plat::String formatPathQuery(const char* path, const char* query);
plat::String formatPathQuery(const char* path, const QueryMap& query);

}  // namespace io

#endif
