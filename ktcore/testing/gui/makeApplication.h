// Makes the process's one application object for GUI tests.
#ifndef TESTING_GUI_MAKEAPPLICATION_H
#define TESTING_GUI_MAKEAPPLICATION_H

namespace kttest {

// Makes the shell's application object (once; later calls do nothing). Must run
// before anything else touches AppKit: only one application object may exist.
void makeApplication();

}  // namespace kttest

#endif
