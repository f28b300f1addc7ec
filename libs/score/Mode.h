// The server's running modes.
#ifndef SCORE_MODE_H
#define SCORE_MODE_H

namespace score {

enum Mode { User = 0, Service = 1, Virtual = 2 };

// The process-wide current mode; user mode unless something sets it.
extern Mode currentMode;

const char* modeName();
// Translated; any value other than service or virtual describes user mode.
const char* modeDescription(int mode);
bool isValidModeName(const char* text);
// Case-insensitive; throws plat::Exception "Bad mode name" for any other text.
Mode parseModeName(const char* text);

}  // namespace score

#endif
