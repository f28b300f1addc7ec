// Linked only into the program's test build: with the gate's directory in the
// environment, the clipboard hand-over waits there once its SECONDARY offer is
// up, so that a test acts as another client at that moment; with the refusal's
// variable, no copy is ever read back.
#include "HandOverSeam.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ui/ClipboardHandOver.h"
#include "xclient/WaitReady.h"

namespace {

std::string gateDir;

void waitAtGate(double deadline) {
  int offered = open((gateDir + "/" + wyxtest::kOfferedFifo).c_str(), O_WRONLY | O_NONBLOCK);
  int goOn = open((gateDir + "/" + wyxtest::kGoOnFifo).c_str(), O_RDONLY | O_NONBLOCK);
  char byte = 1;
  if (offered >= 0 && goOn >= 0 && write(offered, &byte, 1) == 1 &&
      xclient::waitReady(goOn, POLLIN, deadline) && read(goOn, &byte, 1) != 1) {
    // The test went first: nothing to wait for.
  }
  if (offered >= 0) close(offered);
  if (goOn >= 0) close(goOn);
}

struct HandOverSeam {
  HandOverSeam() {
    if (const char* dir = getenv(wyxtest::kHandOverGateEnv)) {
      gateDir = dir;
      ui::setSecondaryOfferedHook(waitAtGate);
    }
    if (getenv(wyxtest::kReadBackRefusedEnv)) ui::setReadBackRefused(true);
  }
};

HandOverSeam seam;

}  // namespace
