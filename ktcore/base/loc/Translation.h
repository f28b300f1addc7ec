// One stored text of the translation store and how it has been handed out.
#ifndef LOC_TRANSLATION_H
#define LOC_TRANSLATION_H

namespace loc {

// How a stored text has been handed out; once set it never changes.
enum TranslationState { TR_UNUSED = 0, TR_RAW = 1, TR_FORMATTED = 2 };

// One stored text of the translation store. Built-in texts are borrowed
// literals; texts read from files are owned copies.
class Translation {
public:
  Translation(const char* t, bool own) : text(t), owned(own), state(TR_UNUSED) {}
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  // Raw: to be filled by loc::format later. Formatted: shown unchanged, so
  // "%%" is reduced on first use. Using one entry both ways is a fatal check.
  const char* get(bool raw, const char* key);
  // Takes text (array form of new) as the entry's owned text; frees the old one.
  void adoptText(char* newText);

  const char* text;
  bool owned;
  int state;
};

}  // namespace loc

#endif
