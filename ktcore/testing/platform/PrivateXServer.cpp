#include "testing/platform/PrivateXServer.h"

#include <signal.h>

namespace kttest {

namespace {
const int kStartMs = 20000;
// Generous: the server ends as soon as it reads the signal.
const int kEndMs = 20000;
}  // namespace

PrivateXServer::PrivateXServer(Listen listen) {
  ChildSpec spec;
  spec.program = "/bin/sh";
  // Xvfb takes the first number whose every socket it can make.
  spec.args = {"-c", std::string("exec Xvfb -displayfd 1 ") +
                         (listen == Tcp ? "-listen" : "-nolisten") + " tcp -screen 0 1280x1024x24"};
  spec.env = currentEnvironment({});
  server_.reset(new ChildProcess(spec));
  std::string number = server_->nextOutputLine(kStartMs);
  if (!number.empty()) display_ = ":" + number;
}

void PrivateXServer::freeze() {
  if (!server_) return;
  server_->signal(SIGSTOP);
  frozen_ = true;
}

bool PrivateXServer::stop() {
  if (!server_) return false;
  // Asked to end before it goes on, so that it takes no request first.
  if (frozen_) {
    server_->signal(SIGTERM);
    server_->signal(SIGCONT);
    frozen_ = false;
  }
  bool ended = server_->end(kEndMs);
  server_.reset();
  return ended;
}

}  // namespace kttest
