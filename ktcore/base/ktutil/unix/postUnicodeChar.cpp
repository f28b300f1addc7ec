// Typing a character as if from the keyboard: through the platform's X keyboard,
// to whatever window has the keyboard focus.
#include "ktutil/keyMapping.h"

#include "plat/LogSrc.h"
#include "platform/XKeyboard.h"

namespace ktutil {

namespace {
plat::LogSrc vlog("KeyMapping");
}  // namespace

bool postUnicodeChar(unsigned short character) {
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) {
    vlog.info("Cannot type characters: no X display with the XTest extension");
    return false;
  }
  if (keyboard->type(keysymForTypedCharacter(character))) return true;
  vlog.info("Cannot type U+%04X: %s", unsigned(character), keyboard->failure());
  return false;
}

}  // namespace ktutil
