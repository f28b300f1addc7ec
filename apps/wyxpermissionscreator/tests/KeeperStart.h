// The clipboard's keeper as the tests start it, the way the program does, and
// the large text its tests of transfers in parts give it.
#ifndef WYXPERMISSIONSCREATOR_TESTS_KEEPERSTART_H
#define WYXPERMISSIONSCREATOR_TESTS_KEEPERSTART_H

#include <cstddef>
#include <string>

#include "testing/platform/ChildProcess.h"
#include "ui/ClipboardHandOver.h"

namespace wyxtest {

// What the keeper writes once it holds the text, as a line read from it.
const std::string kHeldLine(ui::kKeeperHeldLine, sizeof ui::kKeeperHeldLine - sizeof "\n");

// A keeper on display for the clipboard of window owner, its text to be
// written on its standard input.
kttest::ChildSpec keeperSpec(const std::string& display, unsigned long owner);

// A text of size bytes whose every part differs, so that one sent twice or
// left out shows.
std::string partedText(size_t size);

}  // namespace wyxtest

#endif
