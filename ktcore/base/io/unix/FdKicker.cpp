/*
 * Wakes an event loop through a pipe whose read end is registered with the current FdManager.
 * kick() writes one byte, the manager then calls readable(), and that passes the buffered input to
 * the callback, which can test it with hasData() or empty it with drain(). Both ends are
 * non-blocking, so neither side waits for the other.
 */
#include "io/FdKicker.h"

#include <unistd.h>

#include "io/FdManager.h"
#include "os/socketUtil.h"
#include "plat/Assert.h"
#include "rdr/BlockException.h"
#include "rdr/FdInStream.h"

namespace io {

namespace {
const int kDrainBlock = 4096;
}

FdKickerCallback::~FdKickerCallback() {}

FdKicker::FdKicker(FdKickerCallback* callback)
    : FdHandler(-1, true),
      callback_(callback),
      manager_(FdManager::current()),
      writeFd_(-1),
      ownsWriteFd_(true) {
  PLAT_ASSERT(manager_);
  int fds[2];
  os::createPipe(fds);
  fd = fds[0];
  writeFd_ = fds[1];
  try {
    os::setBlocking(fd, false);
    os::setBlocking(writeFd_, false);
    in_.reset(new rdr::FdInStream(fd));
    in_->setNonBlocking(true);
    manager_->addHandler(this);
    manager_->setInterest(this, true, false);
  } catch (...) {
    // A constructor that throws gets no destructor call, so everything is undone here. The base
    // class is still destroyed, hence fd goes back to -1 once closed.
    if (manager_->isRegistered(this)) manager_->addHandler(this, false);
    in_.reset();
    close(writeFd_);
    writeFd_ = -1;
    close(fd);
    fd = -1;
    throw;
  }
}

FdKicker::~FdKicker() {
  if (manager_) {
    manager_->setInterest(this, false, false, false, false, false);
    manager_->addHandler(this, false);
  }
  in_.reset();
  if (ownsWriteFd_ && writeFd_ >= 0) close(writeFd_);
}

void FdKicker::kick(unsigned char byte) {
  if (write(writeFd_, &byte, 1) < 0) {
    // Full: the loop has a wake-up waiting already.
  }
}

bool FdKicker::hasData() { return in_->nUnread() > 0 || in_->check(false, 1); }

void FdKicker::drain() {
  for (;;) {
    if (in_->nUnread() == 0 && !in_->check(false, 1)) return;
    int n = in_->nUnread() < kDrainBlock ? in_->nUnread() : kDrainBlock;
    if (n == 0) return;
    in_->advance(n);
    in_->setCheckpoint();
  }
}

void FdKicker::readable() {
  try {
    callback_->kicked(this, in_.get());
  } catch (rdr::BlockException&) {
  }
  in_->setCheckpoint();
}

// The destructor sees the null and skips unregistering from a manager that no longer exists.
void FdKicker::managerDestroyed() { manager_ = nullptr; }

}  // namespace io
