#include "plat/configFile.h"

#include <cstring>

#include "plat/ConfigParameter.h"
#include "plat/LogSrc.h"
#include "plat/Configuration.h"
#include "plat/ParamIterator.h"
#include "plat/ParameterAlias.h"
#include "rdr/InStream.h"
#include "rdr/MemOutStream.h"
#include "rdr/StringTooLongException.h"

namespace plat {

namespace {

bool isConfigSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isEndOfData(const Exception& e) { return e.isType("EndOfStream") || e.isType("EndOfMsg"); }

// Unescapes a line read and cuts it at the first '=': the value, or null.
const char* splitLine(DString& line) {
  unescapeConfigValue(line.buf);
  char* eq = strchr(line.buf, '=');
  if (!eq) return nullptr;
  *eq = '\0';
  return eq + 1;
}

// Reads line number of the data; false at its end. With repair each sequence
// that is not UTF-8 becomes U+FFFD, so that the rest of the line is read as
// written, and utf8 tells whether the line needed none; without, the bytes
// stay as they are.
bool nextLine(rdr::InStream& in, DString& line, const char** value, int number, bool repair,
              bool* utf8 = nullptr) {
  try {
    bool valid = in.readLine(line, 0, nullptr, repair);
    if (utf8) *utf8 = valid;
    *value = splitLine(line);
    return true;
  } catch (rdr::StringTooLongException&) {
    throw Exception(0, "line %d is longer than the %d bytes allowed", number,
                    rdr::InStream::kDefaultMaxLine);
  } catch (Exception& e) {
    if (isEndOfData(e)) return false;
    throw;
  }
}

// A name that cannot be read back as itself: '=' would end it early.
void checkEntryName(const char* name) {
  if (strchr(name, '=')) throw Exception(0, "Invalid name in configuration file: %s", name);
}

}  // namespace

void unescapeConfigValue(char* text) {
  const char* src = text;
  while (isConfigSpace(*src)) src++;
  char* out = text;
  char* keepEnd = text;
  while (*src) {
    char c = *src++;
    if (c != '\\') {
      *out++ = c;
      if (!isConfigSpace(c)) keepEnd = out;
      continue;
    }
    char next = *src;
    if (next == 'n' || next == 'r' || next == '\\') {
      *out++ = next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
      src++;
      keepEnd = out;
      continue;
    }
    *out++ = '\\';
    keepEnd = out;
    if (next) {
      *out++ = next;
      src++;
      if (!isConfigSpace(next)) keepEnd = out;
    }
  }
  *keepEnd = '\0';
}

void writeEscapedConfigValue(rdr::OutStream& out, const char* text) {
  for (const char* p = text; *p; p++) {
    switch (*p) {
      case '\n':
        out.writeU8('\\');
        out.writeU8('n');
        break;
      case '\r':
        out.writeU8('\\');
        out.writeU8('r');
        break;
      case '\\':
        out.writeU8('\\');
        out.writeU8('\\');
        break;
      default:
        out.writeU8(uint8_t(*p));
    }
  }
}

String escapeConfigValue(const char* text) {
  rdr::MemOutStream out;
  writeEscapedConfigValue(out, text);
  out.terminate();
  String result;
  result.adopt(out.takeBuffer());
  return result;
}

const char* readConfigLine(rdr::InStream& in, DString& line) {
  in.readLine(line, 0, nullptr, true);
  return splitLine(line);
}

void readConfigLines(rdr::InStream& in, Configuration& conf, int priority) {
  DString line;
  const char* value;
  bool utf8;
  for (int number = 1; nextLine(in, line, &value, number, true, &utf8); number++) {
    // A value changed in the reading is said, never taken in silence.
    if (!utf8)
      ConfigParameter::log().error(
          "%sline %d is not UTF-8; each invalid sequence is read as U+FFFD",
          ConfigParameter::originPrefix(), number);
    conf.set(line.c_str(), value, priority);
  }
}

void readConfigMap(rdr::InStream& in, ConfigMap& map, const AliasMap* aliases) {
  DString line;
  const char* value;
  // Written back by rewrites: a repair would change lines nobody asked to.
  for (int number = 1; nextLine(in, line, &value, number, false); number++) {
    const char* name = line.c_str();
    if (aliases) {
      AliasMap::const_iterator alias = aliases->find(name);
      if (alias != aliases->end()) {
        alias->second->expand(name, value, map);
        continue;
      }
    }
    ConfigMap::iterator entry = map.find(name);
    if (entry != map.end())
      entry->second.assign(value);
    else
      map.emplace(String(name), String(value));
  }
}

void writeConfigMap(rdr::OutStream& out, const ConfigMap& map) {
  for (const ConfigMap::value_type& entry : map)
    writeConfigEntry(out, entry.first.c_str() ? entry.first.c_str() : "", entry.second.c_str());
}

// The name is escaped like a value: a line is unescaped as a whole when it
// is read, so an unescaped backslash or line feed in a kept name would come
// back as a different name, or as a second line.
void writeConfigEntry(rdr::OutStream& out, const char* name, const char* value) {
  checkEntryName(name);
  writeEscapedConfigValue(out, name);
  if (value) {
    out.writeU8('=');
    writeEscapedConfigValue(out, value);
  }
  out.writeU8('\n');
}

bool diffConfigMap(const Configuration& conf, const Configuration& reference, ConfigMap& map) {
  bool changed = false;
  for (ParamIterator i(&conf, true); i.param(); i.next()) {
    ConfigParameter* param = i.param();
    ConfigParameter* other = reference.getParam(param->getName(), true);
    if (!other) continue;
    String mine = param->getValueStr();
    String theirs = other->getValueStr();
    if (mine.isNull() && theirs.isNull()) continue;
    if (!mine.isNull() && !theirs.isNull() && strcmp(mine.c_str(), theirs.c_str()) == 0) continue;
    map[String(param->getName())] = mine;
    changed = true;
  }
  return changed;
}

}  // namespace plat
