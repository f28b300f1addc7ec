// The line format of key=value configuration files, in both directions.
// Reading unescapes the whole line and splits it at the first '='; writing
// escapes line feeds, carriage returns and backslashes. There is no comment
// or section syntax.
#ifndef PLAT_CONFIGFILE_H
#define PLAT_CONFIGFILE_H

#include <map>

#include "plat/ConfigMap.h"
#include "plat/DString.h"
#include "plat/String.h"

namespace rdr {
class InStream;
class OutStream;
}  // namespace rdr

namespace plat {

class Configuration;
class ParameterAlias;

typedef std::map<String, ParameterAlias*, NoCaseLess> AliasMap;

// In place: leading white space is skipped, "\n", "\r" and "\\" are
// translated (other backslashes kept), trailing white space of the source
// is cut. text must not be null.
void unescapeConfigValue(char* text);
// Line feed, carriage return and backslash written as escapes.
void writeEscapedConfigValue(rdr::OutStream& out, const char* text);
String escapeConfigValue(const char* text);

// Applies every line to conf at priority; the end of the stream ends quietly.
// A line that is not UTF-8 is repaired, each sequence that fails to decode
// (a noncharacter such as U+FFFE among them) becoming one U+FFFD, and said in
// a line. A line longer than rdr::InStream::kDefaultMaxLine throws, naming its
// number and the limit.
void readConfigLines(rdr::InStream& in, Configuration& conf, int priority);
// Reads one line and cuts it at the first '=': line holds the name, the
// result points at the value inside it (null without '=').
const char* readConfigLine(rdr::InStream& in, DString& line);
// Adds every line to map, its bytes as they are (no UTF-8 repair); names
// found in aliases are expanded to their targets. Over-long lines throw as in
// readConfigLines.
void readConfigMap(rdr::InStream& in, ConfigMap& map, const AliasMap* aliases);
void writeConfigMap(rdr::OutStream& out, const ConfigMap& map);
// name, then "=" and the escaped value unless value is null, then "\n".
void writeConfigEntry(rdr::OutStream& out, const char* name, const char* value);
// map[name] receives conf's text of every parameter whose namesake in
// reference has a different value; true when there was one.
bool diffConfigMap(const Configuration& conf, const Configuration& reference, ConfigMap& map);

}  // namespace plat

#endif
