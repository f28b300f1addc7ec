/*
 * Prepares the start of a clipboard keeper as a child process and a marked text for transfers.
 */
#include "KeeperStart.h"

namespace wyxtest {

namespace {

const size_t kMarkEvery = 4096;
const int kLetters = 26;

}  // namespace

kttest::ChildSpec keeperSpec(const std::string& display, unsigned long owner) {
  kttest::ChildSpec spec;
  spec.program = KT_CLIPBOARD_KEEPER_PATH;
  spec.args = {std::to_string(owner), std::to_string(ui::kClipboardHandOverMs)};
  spec.env = kttest::currentEnvironment({{"DISPLAY", display}});
  spec.input = true;
  return spec;
}

std::string partedText(size_t size) {
  std::string text(size, 'x');
  // Bytes 0, 4096 and 8192 become a, b and c; after 26 marks the letters start over.
  for (size_t i = 0; i < text.size(); i += kMarkEvery)
    text[i] = char('a' + (i / kMarkEvery) % kLetters);
  return text;
}

}  // namespace wyxtest
