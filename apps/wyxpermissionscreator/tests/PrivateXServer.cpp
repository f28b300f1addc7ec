#include "PrivateXServer.h"

namespace wyxtest {

namespace {
const int kStartMs = 20000;
// Generous: the server ends as soon as it reads the signal.
const int kEndMs = 20000;
}  // namespace

PrivateXServer::PrivateXServer() {
  kttest::ChildSpec spec;
  spec.program = "/bin/sh";
  spec.args = {"-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24"};
  spec.env = kttest::currentEnvironment({});
  server_.reset(new kttest::ChildProcess(spec));
  std::string number = server_->nextOutputLine(kStartMs);
  if (!number.empty()) display_ = ":" + number;
}

void PrivateXServer::stop() {
  if (server_) server_->end(kEndMs);
}

}  // namespace wyxtest
