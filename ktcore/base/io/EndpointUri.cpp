#include "io/EndpointUri.h"

#include <cstring>

#include "io/EndpointInvalid.h"
#include "io/ioTranslations.h"
#include "plat/DString.h"
#include "plat/percent.h"
#include "plat/utf8.h"

namespace io {

namespace {

// First in the unit: the catalogue registers before the objects below.
TranslationsInit ioTranslationsInit;

const char* kBracket = "io_error_endpoint_bracket";
const char* kGeneral = "io_error_endpoint_general";
const char* kBadEscape = "io_error_endpoint_badescape";

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); }

bool isSchemeChar(char c) { return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.'; }

bool isUriSafe(unsigned char c) {
  if (c >= 0x80 || isAsciiAlnum(char(c))) return true;
  if (c >= 0x26 && c <= 0x2e) return true;  // & ' ( ) * + , - .
  return strchr("!$;=_~", c) != nullptr && c != '\0';
}

plat::String lowerAscii(const char* begin, const char* end) {
  plat::String s(begin, int(end - begin));
  return plat::String(plat::toLowerAscii(s));
}

const char* findAny(const char* s, const char* chars) {
  const char* p = strpbrk(s, chars);
  return p ? p : s + strlen(s);
}

}  // namespace

EndpointUri::EndpointUri(const char* text) {
  if (!text) return;
  const char* auth = text;
  if (isAsciiAlpha(text[0])) {
    const char* p = text + 1;
    while (isSchemeChar(*p)) p++;
    if (strncmp(p, "://", 3) == 0) {
      scheme = lowerAscii(text, p);
      auth = p + 3;
    }
  }

  const char* hostStart = auth;
  const char* stop = findAny(auth, "/?#[]@");
  if (*stop == '@') {
    // Holds the password as written: wiped when it goes.
    plat::SecureString info(auth, int(stop - auth));
    char* colon = strchr(info.buf, ':');
    if (colon) {
      *colon = '\0';
      if (strchr(colon + 1, ':')) EndpointInvalid::raise(kGeneral);
      user = uriUnescape(info.buf, false);
      password.adopt(uriUnescape(colon + 1, false).takeBuf());
    } else {
      user = uriUnescape(info.buf, false);
    }
    hostStart = stop + 1;
  }

  const char* scanFrom = hostStart;
  if (*hostStart == '[') {
    const char* close = strchr(hostStart, ']');
    if (!close) EndpointInvalid::raise(kBracket);
    scanFrom = close + 1;
  }
  const char* hostEnd = findAny(scanFrom, "/?#");
  host = plat::String(hostStart, int(hostEnd - hostStart));

  const char* rest = hostEnd;
  if (*rest == '/') {
    while (*rest == '/') rest++;
    const char* pathEnd = findAny(rest, "?#");
    path = plat::String(rest, int(pathEnd - rest));
    rest = pathEnd;
  } else {
    path = plat::String("");
  }
  if (*rest == '?') {
    const char* queryEnd = findAny(rest + 1, "#");
    query = plat::String(rest + 1, int(queryEnd - rest - 1));
    rest = queryEnd;
  }
  if (*rest == '#') fragment = plat::String(rest + 1);
}

// The members release themselves; the password wipes its bytes first.
EndpointUri::~EndpointUri() {}

plat::String uriEscape(const char* text) {
  if (!text) return plat::String();
  plat::DString out;
  out.append("");
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    if (isUriSafe(*p))
      out.append(reinterpret_cast<const char*>(p), 1);
    else
      out.appendf("%%%.2X", *p);
  }
  return out.takeString();
}

plat::String uriUnescape(const char* text, bool plusIsSpace) {
  plat::String decoded;
  try {
    decoded = plat::percentDecode(text, plusIsSpace);
  } catch (plat::Exception&) {
    EndpointInvalid::raise(kBadEscape);
  }
  if (decoded.isNull() || plat::isValidUtf8(decoded.buf)) return decoded;
  size_t len = strlen(decoded.buf);
  plat::String repaired = plat::makeValidUtf8(decoded.buf, decoded.buf + len, -1);
  // The text may be a password: the copy given up leaves nothing behind.
  plat::secureZero(decoded.buf, len);
  return repaired;
}

QueryMap parseQuery(const char* query, bool plusIsSpace) {
  QueryMap out;
  if (!query) return out;
  plat::String copy(query);
  char* pos = copy.buf;
  while (pos) {
    char* piece = pos;
    char* sep = strpbrk(pos, "&;");
    if (sep) {
      *sep = '\0';
      pos = sep + 1;
    } else {
      pos = nullptr;
    }
    char* eq = strchr(piece, '=');
    if (!eq || eq == piece) EndpointInvalid::raise(kGeneral);
    *eq = '\0';
    plat::String name = uriUnescape(piece, plusIsSpace);
    plat::String value = uriUnescape(eq + 1, plusIsSpace);
    if (out.count(name)) EndpointInvalid::raise(kGeneral);
    out.emplace(std::move(name), std::move(value));
  }
  if (out.empty()) EndpointInvalid::raise(kGeneral);
  return out;
}

namespace {

void appendPath(plat::DString& out, const char* path) {
  if (path[0] != '/') out.append("/");
  out.append(path);
}

}  // namespace

plat::String formatPathQuery(const char* path, const char* query) {
  plat::DString out;
  appendPath(out, path);
  if (query && *query) out.appendf("?%s", query);
  return out.takeString();
}

plat::String formatPathQuery(const char* path, const QueryMap& query) {
  plat::DString out;
  appendPath(out, path);
  char sep = '?';
  for (const auto& entry : query) {
    plat::String name = plat::percentEncode(entry.first.c_str(), true);
    out.appendf("%c%s", sep, name.c_str());
    if (!entry.second.isNull()) {
      plat::String value = plat::percentEncode(entry.second.c_str(), true);
      out.appendf("=%s", value.c_str());
    }
    sep = '&';
  }
  return out.takeString();
}

}  // namespace io
