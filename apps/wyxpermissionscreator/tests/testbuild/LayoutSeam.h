// The variable through which the program's test build publishes its open
// dialogs' element trees, for tests that drive the window with real input.
#ifndef WYXPERMISSIONSCREATOR_TESTS_LAYOUTSEAM_H
#define WYXPERMISSIONSCREATOR_TESTS_LAYOUTSEAM_H

namespace wyxtest {

// A file path: rewritten (atomically) whenever what it would say changes.
const char kLayoutFileEnv[] = "WYX_TEST_LAYOUT_FILE";
// How often the trees are looked at, in milliseconds.
const int kLayoutPollMs = 40;

}  // namespace wyxtest

#endif
