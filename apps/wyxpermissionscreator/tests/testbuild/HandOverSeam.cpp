// Linked only into the program's test build: with a gate's directory in the
// environment, the clipboard hand-over waits there once its SECONDARY offer is
// up, or each copy waits there before it is noted, so that a test acts at that
// moment; with the refusal's variable, no copy is ever read back.
#include "HandOverSeam.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"
#include "xclient/WaitReady.h"

namespace {

// A copy's wait has no deadline of the program's own; the test answers at once.
const double kWriteGateMs = 30000;

std::string handOverGate;
std::string writeGate;

// True once the test has let it go on; false when the gate is not there or the
// deadline passed first.
bool waitAtGate(const std::string& dir, double deadline) {
  int offered = open((dir + "/" + wyxtest::kOfferedFifo).c_str(), O_WRONLY | O_NONBLOCK);
  int goOn = open((dir + "/" + wyxtest::kGoOnFifo).c_str(), O_RDONLY | O_NONBLOCK);
  char byte = 1;
  bool wentOn = offered >= 0 && goOn >= 0 && write(offered, &byte, 1) == 1 &&
                xclient::waitReady(goOn, POLLIN, deadline) && read(goOn, &byte, 1) == 1;
  if (offered >= 0) close(offered);
  if (goOn >= 0) close(goOn);
  return wentOn;
}

void atSecondaryOffer(double deadline) { waitAtGate(handOverGate, deadline); }

void afterPasteboardWrite() { waitAtGate(writeGate, xclient::nowMs() + kWriteGateMs); }

struct HandOverSeam {
  HandOverSeam() {
    if (const char* dir = getenv(wyxtest::kHandOverGateEnv)) {
      handOverGate = dir;
      ui::setSecondaryOfferedHook(atSecondaryOffer);
    }
    if (const char* dir = getenv(wyxtest::kWriteGateEnv)) {
      writeGate = dir;
      ui::setPasteboardWriteHook(afterPasteboardWrite);
    }
    if (getenv(wyxtest::kReadBackRefusedEnv)) ui::setReadBackRefused(true);
  }
};

HandOverSeam seam;

}  // namespace
