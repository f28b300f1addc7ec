/*
 * Checks the parsing and formatting of endpoint names, endpoint URIs, percent escapes and queries,
 * mostly through tables of inputs and expected results. Refusals are checked by message as well as
 * by type: textOf looks up the catalogue text of the expected key, and the test compares it with
 * the exception's text. That lookup depends on the environment registered below, which initialises
 * the translation store before the first test. Strings are compared through str, which keeps null
 * and empty apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/EndpointInvalid.h"
#include "io/EndpointUri.h"
#include "io/endpointName.h"
#include "loc/Localize.h"

namespace {

// The marker makes a null string differ from an empty one, a difference that many of the
// expectations below rest on.
std::string str(const plat::String& s) { return s.isNull() ? "<null>" : s.c_str(); }

// Translations are looked up only once the store has been initialised.
class LocEnvironment : public ::testing::Environment {
public:
  void SetUp() override { loc::Localize::instance()->init(std::vector<plat::String>()); }
};
// Registered during static initialisation because it has to happen before the tests are run;
// googletest takes ownership of the object.
const ::testing::Environment* const locEnv =
    ::testing::AddGlobalTestEnvironment(new LocEnvironment);

// The message the io catalogue gives the key in the current language.
std::string textOf(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

// One row either succeeds, with host and port filled, or fails, with host null and error set.
struct EndpointCase {
  const char* text;
  int defaultPort;
  int range;
  const char* host;  // null: expect the error below
  int port;
  const char* error;  // io catalogue key
};

TEST(ParseEndpoint, HostsPortsAndDisplays) {
  // With default port 400 and range 100, "host:99" is the last display (499) and "host:100" the
  // first plain port. Without a default, "host" fails for want of a port and "" fails earlier as
  // empty.
  const EndpointCase cases[] = {
      {"host", 400, 100, "host", 400, nullptr},
      {"host:1", 400, 100, "host", 401, nullptr},
      {"host:99", 400, 100, "host", 499, nullptr},
      {"host:100", 400, 100, "host", 100, nullptr},
      {"host::1", 400, 100, "host", 1, nullptr},
      {"host:", 400, 100, "host", 400, nullptr},
      {":2", 400, 100, "localhost", 402, nullptr},
      {"", 400, 100, "localhost", 400, nullptr},
      {"a]b", 400, 100, nullptr, 0, "io_error_endpoint_general"},
      {"host", -1, 0, nullptr, 0, "io_error_endpoint_badport"},
      {"", -1, 0, nullptr, 0, "io_error_endpoint_empty"},
      {"host:0", -1, 0, nullptr, 0, "io_error_endpoint_badport"},
      {"[::1]:5", -1, 0, "[::1]", 5, nullptr},
      {"[::1", -1, 0, nullptr, 0, "io_error_endpoint_bracket"},
      {"[]", -1, 0, nullptr, 0, "io_error_endpoint_empty"},
      {"[::1]x", -1, 0, nullptr, 0, "io_error_endpoint_general"},
      {"host:5x", -1, 0, nullptr, 0, "io_error_endpoint_badport"},
      {"host:65536", -1, 0, nullptr, 0, "io_error_endpoint_badport"},
      {"host:65535", -1, 0, "host", 65535, nullptr},
      {"host:5", 5900, 0, "host", 5, nullptr},
      {"[a[b]:5", -1, 0, nullptr, 0, "io_error_endpoint_general"},
      {"fe80::1", -1, 0, "fe80", 1, nullptr},  // unbracketed IPv6 is not one
  };
  for (const EndpointCase& c : cases) {
    // Neither start value is expected by a row, so a result that was not written shows up.
    plat::String host("old");
    int port = -7;
    if (c.host) {
      io::parseEndpoint(c.text, &host, &port, c.defaultPort, c.range);
      EXPECT_EQ(c.host, str(host)) << c.text;
      EXPECT_EQ(c.port, port) << c.text;
    } else {
      try {
        io::parseEndpoint(c.text, &host, &port, c.defaultPort, c.range);
        // Reached only when nothing was thrown; it records the failure and lets the remaining rows
        // run.
        ADD_FAILURE() << c.text << " was accepted";
      } catch (io::EndpointInvalid& e) {
        EXPECT_EQ(textOf(c.error), e.str()) << c.text;
        EXPECT_TRUE(e.isType("EndpointInvalid"));
        EXPECT_TRUE(host.isNull()) << c.text;  // the old host is gone
      }
    }
  }
}

TEST(EndpointInvalid, MessageIsTheCatalogueText) {
  // Makes sure the key has a text at all. The other tests compare two lookups, which would also
  // agree if both gave back the bare key.
  EXPECT_NE("io_error_endpoint_general", textOf("io_error_endpoint_general"));
  EXPECT_EQ("Invalid endpoint: incorrect % escape", textOf("io_error_endpoint_badescape"));
}

// A null port pointer means the caller takes a host alone: a missing port is then no error, but a
// written one is.
TEST(ParseEndpoint, PortWithoutRequestIsRefused) {
  plat::String host;
  io::parseEndpoint("host", &host, nullptr, -1, 0);
  EXPECT_EQ("host", str(host));
  EXPECT_THROW(io::parseEndpoint("host:5", &host, nullptr, -1, 0), io::EndpointInvalid);
}

TEST(FormatEndpoint, DefaultDisplayAndPlainPorts) {
  struct {
    const char* host;
    int port, defaultPort, range;
    const char* expected;
  } cases[] = {
      {"::1", 22, 400, 0, "[::1]:22"}, {"h", 401, 400, 100, "h:1"}, {"h", 600, 400, 100, "h::600"},
      {"h", 400, 400, 100, "h"},       {"h", 400, 400, 0, "h"},     {"[::1]", 5, -1, 0, "[::1]:5"},
  };
  // Port 401 lies in the range 400 to 499 and is written as display 1, while 600 lies outside and
  // gets the double colon. With range 0 there are no displays, so 22 follows a single colon.
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, str(io::formatEndpoint(c.host, c.port, c.defaultPort, c.range)));
  // The port read after "::" is 400, equal to the default, so only the bracketed host remains.
  EXPECT_EQ("[fe80::1]", str(io::canonicalEndpoint("[fe80::1]::400", 400)));
  EXPECT_EQ("h:22", str(io::canonicalEndpoint("h:22", 400)));
}

TEST(Brackets, AddAndStrip) {
  EXPECT_EQ("[::1]", str(io::addBrackets("::1")));
  EXPECT_EQ("[::1]", str(io::addBrackets("[::1]")));
  EXPECT_EQ("host", str(io::addBrackets("host")));
  EXPECT_TRUE(io::addBrackets(nullptr).isNull());
  EXPECT_EQ("::1", str(io::stripBrackets("[::1]")));
  EXPECT_EQ("host", str(io::stripBrackets("host")));
  // An opening bracket without a final closing one is an error, not a host to be returned
  // unchanged.
  EXPECT_THROW(io::stripBrackets("[::1"), io::EndpointInvalid);
}

TEST(EndpointUri, FullUri) {
  // The scheme comes back in lower case and "%63" in the password is decoded to "c". The port
  // stays part of the host, and both slashes before the path are dropped.
  io::EndpointUri uri("App://joe:se%63@[::1]:80//a/b?x=1#f");
  EXPECT_EQ("app", str(uri.scheme));
  EXPECT_EQ("joe", str(uri.user));
  EXPECT_EQ("sec", std::string(uri.password.c_str()));
  EXPECT_EQ("[::1]:80", str(uri.host));
  EXPECT_EQ("a/b", str(uri.path));
  EXPECT_EQ("x=1", str(uri.query));
  EXPECT_EQ("f", str(uri.fragment));
}

// Without "://" the text starts with the host, so "x:info" has no scheme. "1x" cannot be a scheme
// because it starts with a digit; the host then runs to the first slash as "1x:". An absent query
// is null, whereas an absent path is empty.
TEST(EndpointUri, SchemeHostAndPathTable) {
  struct {
    const char* text;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
  } cases[] = {
      {"info", "<null>", "info", "", "<null>"},
      {"permsinfo", "<null>", "permsinfo", "", "<null>"},
      {"x:info", "<null>", "x:info", "", "<null>"},
      {"app://info", "app", "info", "", "<null>"},
      {"app:///info", "app", "", "info", "<null>"},
      {"app://h?q#", "app", "h", "", "q"},
      {"1x://h", "<null>", "1x:", "h", "<null>"},
  };
  for (const auto& c : cases) {
    io::EndpointUri uri(c.text);
    EXPECT_EQ(c.scheme, str(uri.scheme)) << c.text;
    EXPECT_EQ(c.host, str(uri.host)) << c.text;
    EXPECT_EQ(c.path, str(uri.path)) << c.text;
    EXPECT_EQ(c.query, str(uri.query)) << c.text;
    EXPECT_EQ("<null>", str(uri.user)) << c.text;
  }
  // Null text leaves even the path null, unlike a text that merely has no path.
  io::EndpointUri empty(nullptr);
  EXPECT_TRUE(empty.path.isNull());
  EXPECT_TRUE(empty.host.isNull());
}

// The rows cover a second colon in the user part, an escape without hex digits and a host bracket
// that is never closed, each with its own message or the general one.
TEST(EndpointUri, BadUserInformation) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"app://u:p:q@h", "io_error_endpoint_general"},
      {"app://%zz@h", "io_error_endpoint_badescape"},
      {"app://[::1/x", "io_error_endpoint_bracket"},
  };
  for (const auto& c : cases) {
    try {
      io::EndpointUri uri(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (io::EndpointInvalid& e) {
      EXPECT_EQ(textOf(c.error), e.str()) << c.text;
    }
  }
}

TEST(Uri, EscapeAndUnescape) {
  // Of this punctuation only slash, colon, at sign and percent are escaped, along with the blank.
  EXPECT_EQ("a%20b%2F%3A%40%25&'()*+,-.!$;=_~", str(io::uriEscape("a b/:@%&'()*+,-.!$;=_~")));
  // The two bytes of a UTF-8 character pass through unchanged, while the control characters DEL
  // and newline are escaped.
  EXPECT_EQ("\xC3\xA9%7F%0A", str(io::uriEscape("\xC3\xA9\x7F\n")));
  EXPECT_EQ("a b", str(io::uriUnescape("a+b", true)));
  EXPECT_EQ("a+b", str(io::uriUnescape("a+b", false)));
  // The byte FF cannot occur in UTF-8, so it is replaced by U+FFFD, whose encoding is EF BF BD.
  EXPECT_EQ("a\xEF\xBF\xBD", str(io::uriUnescape("a%FF", false)));
  EXPECT_THROW(io::uriUnescape("%4", false), io::EndpointInvalid);
}

TEST(Query, ParseAndFormat) {
  // Both ";" and "&" separate pairs, and only the first "=" in a pair splits it, so c keeps "x=y".
  // "b=" yields an empty value, not a missing one.
  io::QueryMap m = io::parseQuery("a=1;b=&c=x=y", false);
  ASSERT_EQ(3u, m.size());
  EXPECT_EQ("1", str(m["a"]));
  EXPECT_EQ("", str(m["b"]));
  EXPECT_EQ("x=y", str(m["c"]));
  // In order: an empty pair, a trailing separator, an empty name, a name without "=", a repeated
  // name and an empty query.
  const char* bad[] = {"a=1&&b=2", "a=1&", "=1", "a", "a=1&a=2", ""};
  for (const char* q : bad) {
    try {
      io::parseQuery(q, false);
      ADD_FAILURE() << q << " was accepted";
    } catch (io::EndpointInvalid& e) {
      EXPECT_EQ(textOf("io_error_endpoint_general"), e.str()) << q;
    }
  }
  io::QueryMap spaced = io::parseQuery("a+b=c+d", true);
  ASSERT_EQ(1u, spaced.count("a b"));
  EXPECT_EQ("c d", str(spaced["a b"]));
  // Null means no query and gives an empty map, whereas the empty string above is refused.
  EXPECT_TRUE(io::parseQuery(nullptr, false).empty());

  // A null value is written as the bare name without "=". Non-ASCII bytes are escaped here,
  // although uriEscape leaves them alone.
  io::QueryMap out;
  out.emplace("a b", "\xC3\xA9");
  out.emplace("c", plat::String());
  EXPECT_EQ("/p?a%20b=%C3%A9&c", str(io::formatPathQuery("p", out)));
  // The leading slash is added only when missing, and an empty query adds no question mark.
  EXPECT_EQ("/p", str(io::formatPathQuery("/p", io::QueryMap())));
  EXPECT_EQ("/p?x", str(io::formatPathQuery("p", "x")));
  EXPECT_EQ("/p", str(io::formatPathQuery("p", "")));
}

}  // namespace
