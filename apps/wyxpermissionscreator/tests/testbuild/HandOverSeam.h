// The variables through which the program's test build stops its clipboard
// hand-over once the SECONDARY offer is up, or each copy before it is noted,
// until the test lets it go on, or never reads back what it copied.
#ifndef WYXPERMISSIONSCREATOR_TESTS_HANDOVERSEAM_H
#define WYXPERMISSIONSCREATOR_TESTS_HANDOVERSEAM_H

namespace wyxtest {

// A directory holding two FIFOs the test made: the build writes a byte to
// kOfferedFifo once the offer is up, then waits (within the hand-over's
// deadline) for one on kGoOnFifo.
const char kHandOverGateEnv[] = "WYX_TEST_HANDOVER_GATE";
const char kOfferedFifo[] = "offered";
const char kGoOnFifo[] = "go-on";
// The same gate, where each copy or cut waits once it has written the
// pasteboard, before the program notes the write (ui::setPasteboardWriteHook).
const char kWriteGateEnv[] = "WYX_TEST_WRITE_GATE";

// Set (to anything): each copy's text is unknown to the program and its
// read-back fails, at the copy and in the hand-over (ui::setReadBackRefused).
const char kReadBackRefusedEnv[] = "WYX_TEST_READ_BACK_REFUSED";

}  // namespace wyxtest

#endif
