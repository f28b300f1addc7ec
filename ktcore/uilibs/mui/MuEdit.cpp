/*
 * Holds the platform-independent part of a text field: creation through the factory hook, the
 * integer filter, the description and the settext action. The text itself stays behind setText and
 * getText, which a derived class supplies.
 */
#include "mui/MuEdit.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/configFile.h"
#include "plat/num.h"

namespace mui {

MuEdit::Factory muEditFactory = nullptr;

namespace {

const int kDecimal = 10;

}  // namespace

bool MuEdit::NumericFilter::isValid(MuEdit*, const char* text, int) {
  if (!*text) return true;
  // Empty text and a lone minus are no numbers but are steps on the way to one: without them -5
  // could not be typed. Code reading the field must expect both.
  if (strcmp(text, "-") == 0) return minimum_ < 0;
  // Read as strtol reads: leading blanks and one sign, then digits up to the end.
  const char* end = text;
  int value = 0;
  // Anything left after the digits, as in "12a", refuses the text.
  if (!plat::parseInt(&value, &end, kDecimal) || *end) return false;
  // The rules on zeros hold for what follows the blanks too (" 05", " -0").
  const char* number = text;
  while (isspace((unsigned char)*number)) number++;
  // Needs its own test, since after the sign is skipped "0" is a single digit and passes the
  // leading zero check below.
  if (strcmp(number, "-0") == 0) return false;
  const char* digits = number + ((*number == '-' || *number == '+') ? 1 : 0);
  if (digits[0] == '0' && digits[1]) return false;
  return minimum_ <= value && value <= maximum_;
}

MuEdit* MuEdit::create(MuContainer* parent, const char* name, const char* label, int type,
                       unsigned flags) {
  return createChild(muEditFactory, "muEditFactory", parent, name, label, type, flags);
}

MuEdit::MuEdit(MuContainer* parent, const char* name, const char* label, int type, unsigned flags)
    : MuElement(parent, name, label), type_(type), flags_(flags) {}

void MuEdit::setPlaceholder(const char*) {}

int MuEdit::heightForLines(int) { return 0; }

void MuEdit::reserved() {}

void MuEdit::setNumeric() {
  // Fields do not own their filter, so it has to outlive them; it holds only its limits and can be
  // shared.
  static NumericFilter anyInt(INT_MIN, INT_MAX);
  setFilter(&anyInt);
}

const char* MuEdit::typeName() { return "edit"; }

plat::DString MuEdit::describe() {
  static const char* const names[] = {"Text", "Password", "Multiline"};
  plat::DString d = MuElement::describe();
  // An unknown type is described as Text, which also keeps the index inside the array.
  const char* name = type_ >= Text && type_ <= Multiline ? names[type_] : "Text";
  if (type_ == Password)
    d.appendf("element Edit\ntype %s\nvalue %s\n", name, "<hidden>");
  else
    d.appendf("element Edit\ntype %s\nvalue %s\n", name,
              plat::escapeConfigValue(getText()).c_str());
  return d;
}

bool MuEdit::doAction(const char* action, const char* arg) {
  if (strcmp(action, "settext") != 0 || !arg) return false;
  if (getStateFlags() & (Disabled | Locked)) return false;
  // setText sends no event, so observers are told separately.
  setText(arg);
  notifyObservers(this, ValueChanged);
  return true;
}

}  // namespace mui
