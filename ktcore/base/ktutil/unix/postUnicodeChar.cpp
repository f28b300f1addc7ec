// Typing a character as if from the keyboard: through the platform's X keyboard,
// to whatever window has the keyboard focus.
#include "ktutil/keyMapping.h"

#include "ktutil/Utf16Joiner.h"
#include "plat/LogSrc.h"
#include "platform/XKeyboard.h"

namespace ktutil {

namespace {
plat::LogSrc vlog("KeyMapping");
const unsigned kLastCodePoint = 0x10FFFF;

// Units come one at a time, from the main thread only.
Utf16Joiner& joiner() {
  static Utf16Joiner j;
  return j;
}

bool typeCharacter(unsigned character) {
  if (character > kLastCodePoint) {
    vlog.error("Cannot type U+%04X: no character has that code point", character);
    return false;
  }
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) {
    vlog.info("Cannot type characters: no X display with the XTest extension");
    return false;
  }
  if (keyboard->type(keysymForTypedCharacter(character))) return true;
  vlog.info("Cannot type U+%04X: %s", character, keyboard->failure());
  return false;
}

}  // namespace

bool postUnicodeChar(unsigned character) {
  const Utf16Joiner::Step step = joiner().take(character);
  bool typed = true;
  if (step.lone) {
    // Its keysym would be no character: nothing is typed for it.
    vlog.error("Cannot type U+%04X: half of a surrogate pair without its other half", step.lone);
    typed = false;
  }
  if (step.complete && !typeCharacter(step.character)) typed = false;
  return typed;
}

}  // namespace ktutil
