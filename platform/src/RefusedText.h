// When a character that needs a spare key is refused without waiting for one: once
// a wait for a spare key has failed, the rest of the same text (each character
// within a gap of the one refused before) would only wait in vain as well; a
// character that comes later waits again.
#ifndef PLATFORM_SRC_REFUSEDTEXT_H
#define PLATFORM_SRC_REFUSEDTEXT_H

namespace platform {

class RefusedText {
public:
  // gapMs: the longest pause between two characters of one text.
  explicit RefusedText(double gapMs) : gapMs_(gapMs) {}

  // Whether the character, at now (ms), is to be refused without a wait.
  bool atOnce(double now) const { return refusing_ && now - lastMs_ <= gapMs_; }
  // It was refused at now, after a wait or at once.
  void refused(double now) {
    refusing_ = true;
    lastMs_ = now;
  }
  // A spare key was found: the text goes on.
  void found() { refusing_ = false; }

private:
  double gapMs_;
  bool refusing_ = false;
  double lastMs_ = 0;
};

}  // namespace platform

#endif
