/*
 * Plays the server's side of an X connection setup for a single client, following a script. The
 * thread accepts the client, reads its setup request if the script says so, publishes the result
 * through a promise, then sends the scripted steps. Its waits also watch the stop descriptor, so
 * the destructor can end it early.
 */
#include "testing/xclient/FakeXServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace {

// The setup request's fixed part; lengths of the name and data at 6 and 8.
const size_t kRequestHead = 12, kNameLength = 6, kDataLength = 8;
const size_t kAnswerHead = 8, kUnit = 4;
const uint16_t kMajor = 11;

uint16_t at(const unsigned char* bytes, size_t offset) {
  uint16_t value;
  memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// Rounds up to whole 4-byte units: 18 becomes 20, 16 stays 16.
size_t padded(size_t size) { return (size + kUnit - 1) / kUnit * kUnit; }

}  // namespace

namespace kttest {

FakeXServer::FakeXServer(SpareDisplaySocket::Transport transport, const Script& script)
    : socket_(transport), requested_(request_.get_future()) {
  // The script is captured by value, because the thread may outlive the constructor's argument.
  if (socket_.fd() >= 0) thread_.start([this, script] { serve(script); });
}

FakeXServer::~FakeXServer() { thread_.stop(); }

// A timeout gives a default Request, the same as when no client came.
FakeXServer::Request FakeXServer::request(int timeoutMs) {
  if (requested_.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
    return Request();
  return requested_.get();
}

std::string FakeXServer::answer(bool success, int extraUnits) {
  // With 2 extra units the answer has 16 bytes: the count 2 stands at offset 6 and the 8 bytes
  // after the head are zero.
  std::string out(kAnswerHead + size_t(extraUnits) * kUnit, '\0');
  out[0] = success ? 1 : 0;
  const uint16_t units = uint16_t(extraUnits);
  memcpy(&out[2], &kMajor, sizeof kMajor);
  memcpy(&out[kAnswerHead - sizeof units], &units, sizeof units);
  return out;
}

// Until size bytes have come or the stop pipe is written; false then.
bool FakeXServer::readAll(int fd, void* into, size_t size) {
  unsigned char* out = static_cast<unsigned char*>(into);
  while (size > 0) {
    pollfd fds[] = {{fd, POLLIN, 0}, {thread_.stopFd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents) return false;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = read(fd, out, size);
    if (n <= 0) return false;
    out += n;
    size -= size_t(n);
  }
  return true;
}

void FakeXServer::serve(const Script& script) {
  Request request;
  const int client = socket_.nextClient(thread_.stopFd(), -1);
  if (client < 0) {
    request_.set_value(request);
    return;
  }
  unsigned char head[kRequestHead];
  if (script.readRequest && readAll(client, head, sizeof head)) {
    // Name and data are padded separately: lengths 18 and 16 make 36 bytes, with the data starting
    // at 20.
    std::string auth(padded(at(head, kNameLength)) + padded(at(head, kDataLength)), '\0');
    if (readAll(client, &auth[0], auth.size())) {
      request.complete = true;
      request.authName = auth.substr(0, at(head, kNameLength));
      request.authData = auth.substr(padded(at(head, kNameLength)), at(head, kDataLength));
    }
  }
  // Published before the steps, so request() need not wait out their pauses; an incomplete request
  // is published too.
  request_.set_value(request);
  bool stopped = false;
  for (const Step& step : script.steps) {
    // The pause is the server's, ended early when the test ends.
    pollfd stop = {thread_.stopFd(), POLLIN, 0};
    // Only the stop descriptor is polled, so a timeout means the pause has passed.
    if (poll(&stop, 1, step.pauseMs) > 0) {
      stopped = true;
      break;
    }
    if (send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) < 0) break;
  }
  // Keeps the connection open after the last step until the object goes; otherwise the client
  // would see it close.
  if (script.hold && !stopped) {
    pollfd stop = {thread_.stopFd(), POLLIN, 0};
    while (poll(&stop, 1, -1) < 0 && errno == EINTR) {
    }
  }
  close(client);
}

}  // namespace kttest
