// Waiting for one descriptor until a deadline, for every bounded read and write
// of the product's X and POSIX code, its keeper and its tests: a signal that
// interrupts the wait does not end it.
#ifndef XCLIENT_WAITREADY_H
#define XCLIENT_WAITREADY_H

namespace xclient {

// What is left until deadline (nowMs), in whole milliseconds rounded up; 0 once
// it has passed.
int msLeft(double deadline);

// Until fd has one of events (as poll's) or deadline passes. True once it has,
// and when poll itself fails (the read or write that follows says what failed);
// false at the deadline.
bool waitReady(int fd, short events, double deadline);

}  // namespace xclient

#endif
