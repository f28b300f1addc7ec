// The connection set-up made by hand against scripted servers: what it makes of
// refusals, short, slow and silent answers, and which cookie it sends.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ScopedEnvVar.h"
#include "testing/TempDir.h"
#include "testing/xclient/FakeXServer.h"
#include "xclient/XDisplaySetup.h"

// Last: their macros (None, Success) would rename what the headers above declare.
#include <X11/X.h>
#include <X11/Xauth.h>

namespace {

using kttest::FakeXServer;
using kttest::SpareDisplaySocket;
using xclient::DisplayTry;

const int kRequestMs = 20000;
const SpareDisplaySocket::Transport kLocal = SpareDisplaySocket::Local;
const SpareDisplaySocket::Transport kTcp = SpareDisplaySocket::Tcp;

FakeXServer::Script answering(const std::vector<FakeXServer::Step>& steps, bool hold = false) {
  FakeXServer::Script script;
  script.steps = steps;
  script.hold = hold;
  return script;
}

// A successful answer with two units of data after its head, in pieces of size
// bytes, each pauseMs after the one before.
std::vector<FakeXServer::Step> inPieces(size_t size, int pauseMs) {
  const std::string whole = FakeXServer::answer(true, 2);
  std::vector<FakeXServer::Step> steps;
  for (size_t at = 0; at < whole.size(); at += size)
    steps.push_back({pauseMs, whole.substr(at, size)});
  return steps;
}

TEST(XDisplaySetup, ReadsTheServersAnswer) {
  const std::string accepted = FakeXServer::answer(true, 2);
  const std::string head = accepted.substr(0, 8);
  FakeXServer::Script refusing;
  refusing.readRequest = false;
  // The silence that gives a display up is each case's own: short where the
  // server falls silent, the program's own where an answer comes.
  const int kShortMs = 250, kProgramsMs = xclient::kSilentForMs;
  // Pauses that add up to more than the silence, each well within it.
  const int kSlowPieces = 8, kSlowSilenceMs = 1000, kSlowPauseMs = kSlowSilenceMs * 3 / 20;
  static_assert(kSlowPieces * kSlowPauseMs > kSlowSilenceMs, "the pauses outlast the silence");
  struct Case {
    const char* name;
    SpareDisplaySocket::Transport transport;
    FakeXServer::Script script;
    int silentForMs;
    DisplayTry result;
  } cases[] = {
      {"closed unread, as a resetting server does", kLocal, refusing, kProgramsMs,
       DisplayTry::Refused},
      {"closed unread over TCP", kTcp, refusing, kProgramsMs, DisplayTry::Refused},
      {"accepted", kLocal, answering({{0, accepted}}), kProgramsMs, DisplayTry::Opened},
      {"accepted over TCP", kTcp, answering({{0, accepted}}), kProgramsMs, DisplayTry::Opened},
      {"accepted byte by byte", kLocal, answering(inPieces(1, 0)), kProgramsMs, DisplayTry::Opened},
      {"accepted slowly", kLocal, answering(inPieces(accepted.size() / kSlowPieces, kSlowPauseMs)),
       kSlowSilenceMs, DisplayTry::Opened},
      {"failed with a reason", kLocal, answering({{0, FakeXServer::answer(false, 2)}}), kProgramsMs,
       DisplayTry::Refused},
      {"closed inside the head", kLocal, answering({{0, head.substr(0, 5)}}), kProgramsMs,
       DisplayTry::Refused},
      {"closed inside the data", kLocal, answering({{0, accepted.substr(0, 12)}}), kProgramsMs,
       DisplayTry::Refused},
      {"silent after the request", kLocal, answering({}, true), kShortMs, DisplayTry::GivenUp},
      {"silent inside the answer", kTcp, answering({{0, head}}, true), kShortMs,
       DisplayTry::GivenUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeXServer server(c.transport, c.script);
    ASSERT_FALSE(server.display().empty()) << "no spare display number";
    xclient::XDisplaySetup setup(c.silentForMs);
    EXPECT_EQ(setup.connect(server.display().c_str()), c.result);
    if (c.script.readRequest) {
      EXPECT_TRUE(server.request(kRequestMs).complete);
    }
  }
}

TEST(XDisplaySetup, ADisplayWithoutAServerRefuses) {
  for (SpareDisplaySocket::Transport transport : {kLocal, kTcp}) {
    std::string display;
    {
      SpareDisplaySocket socket(transport);
      display = socket.display();
    }
    ASSERT_FALSE(display.empty()) << "no spare display number";
    xclient::XDisplaySetup setup;
    EXPECT_EQ(setup.connect(display.c_str()), DisplayTry::Refused) << display;
  }
}

std::string hostName() {
  char host[HOST_NAME_MAX + 1] = {};
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

struct Entry {
  unsigned short family;
  std::string address, number, data;
};

bool writeAuthority(const std::string& path, const std::vector<Entry>& entries) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = true;
  for (const Entry& e : entries) {
    static char kName[] = "MIT-MAGIC-COOKIE-1";
    Xauth auth = {};
    auth.family = e.family;
    auth.address = const_cast<char*>(e.address.data());
    auth.address_length = static_cast<unsigned short>(e.address.size());
    auth.number = const_cast<char*>(e.number.data());
    auth.number_length = static_cast<unsigned short>(e.number.size());
    auth.name = kName;
    auth.name_length = sizeof kName - 1;
    auth.data = const_cast<char*>(e.data.data());
    auth.data_length = static_cast<unsigned short>(e.data.size());
    ok = ok && XauWriteAuth(file, &auth) == 1;
  }
  return fclose(file) == 0 && ok;
}

// The cookie Xlib would send: the entry for this host (a loopback peer counts
// as this host) and the display's number, else a wild one; none for another
// display or host.
TEST(XDisplaySetup, SendsTheCookieXlibWouldChoose) {
  kttest::TempDir dir("xauthority");
  const std::string file = dir / "Xauthority";
  kttest::ScopedEnvVar authority("XAUTHORITY", file.c_str());
  const std::string host = hostName();
  ASSERT_FALSE(host.empty());
  struct Case {
    const char* name;
    SpareDisplaySocket::Transport transport;
    // Entries with number "N" stand for the display's own number.
    std::vector<Entry> entries;
    const char* data;  // empty: no cookie sent
  } cases[] = {
      {"this host's, locally",
       kLocal,
       {{FamilyLocal, host, "other", "other display"}, {FamilyLocal, host, "N", "own"}},
       "own"},
      {"this host's, over loopback TCP", kTcp, {{FamilyLocal, host, "N", "own"}}, "own"},
      {"the first that matches",
       kLocal,
       {{FamilyWild, "", "N", "wild"}, {FamilyLocal, host, "N", "own"}},
       "wild"},
      {"a wild one",
       kLocal,
       {{FamilyLocal, "elsewhere", "N", "other host"}, {FamilyWild, "", "N", "wild"}},
       "wild"},
      {"another host's only", kLocal, {{FamilyLocal, "elsewhere", "N", "other host"}}, ""},
      {"none", kLocal, {}, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeXServer server(c.transport, answering({{0, FakeXServer::answer(true, 0)}}));
    const std::string display = server.display();
    ASSERT_FALSE(display.empty()) << "no spare display number";
    const std::string number = display.substr(display.rfind(':') + 1);
    for (Entry& e : c.entries)
      if (e.number == "N") e.number = number;
    ASSERT_TRUE(writeAuthority(file, c.entries));
    xclient::XDisplaySetup setup;
    EXPECT_EQ(setup.connect(display.c_str()), DisplayTry::Opened);
    const FakeXServer::Request request = server.request(kRequestMs);
    ASSERT_TRUE(request.complete);
    EXPECT_EQ(request.authData, c.data);
    EXPECT_EQ(request.authName, *c.data ? "MIT-MAGIC-COOKIE-1" : "");
  }
}

}  // namespace
