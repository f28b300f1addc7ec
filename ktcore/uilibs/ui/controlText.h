// Texts and mnemonics of AppKit controls, whatever their kind. Objective-C++ only.
#ifndef UI_CONTROLTEXT_H
#define UI_CONTROLTEXT_H

#ifdef __OBJC__
@class NSAttributedString;

namespace ui {

// Null text counts as "". A text view gets it in the system font; anything else
// through the first of setTitle:, setStringValue:, setLabel: that it answers.
void setControlText(id control, const char* text);
// A text view's whole text (selection at 0); else setAttributedTitle:, else the plain
// string as in setControlText.
void setControlAttributedText(id control, NSAttributedString* text);
// Removes the '&' markers from label in place; the marked character, lower-cased, or 0.
int mnemonicChar(char* label);
// As mnemonicChar; with apply, a character up to U+FFFF becomes the item's one-character
// key equivalent. A character beyond U+FFFF is answered but never applied: cut to 16
// bits it would name another key.
int setMnemonicKeyEquivalent(id item, char* label, bool apply);

}  // namespace ui
#endif

#endif
