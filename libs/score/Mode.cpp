/*
 * Turns the running mode into its name or a translated description, and a name back into a mode.
 * One table of names serves both directions: findMode searches it, modeName indexes it.
 */
#include "score/Mode.h"

#include "score/scoreTranslations.h"

#include <strings.h>

#include "loc/Localize.h"
#include "plat/Exception.h"

static score::TranslationsInit translationsInit;

namespace score {

Mode currentMode = User;

namespace {
// The order must follow the values of Mode, since an index into this table is cast to Mode.
const char* const kModeNames[] = {"user", "service", "virtual"};
const int kModeCount = sizeof(kModeNames) / sizeof(kModeNames[0]);

int findMode(const char* text) {
  for (int i = 0; text && i < kModeCount; i++)
    if (strcasecmp(text, kModeNames[i]) == 0) return i;
  return -1;
}
}  // namespace

const char* modeName() {
  int m = currentMode;
  // A value outside the table, such as 3, gives "user" instead of reading past the end.
  return kModeNames[m >= 0 && m < kModeCount ? m : User];
}

const char* modeDescription(int mode) {
  const char* key = mode == Virtual   ? "score_mode_virtual"
                    : mode == Service ? "score_mode_service"
                                      : "score_mode_user";
  return loc::translate(key, __FILE__, __LINE__, false);
}

bool isValidModeName(const char* text) { return findMode(text) >= 0; }

Mode parseModeName(const char* text) {
  int m = findMode(text);
  if (m < 0) throw plat::Exception("Bad mode name");
  return Mode(m);
}

}  // namespace score
