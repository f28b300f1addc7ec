#include "mui/MuEdit.h"

#include <climits>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/configFile.h"

namespace mui {

MuEdit::Factory muEditFactory = nullptr;

bool MuEdit::NumericFilter::isValid(MuEdit*, const char* text, int) {
  if (!*text) return true;
  if (strcmp(text, "-") == 0) return minimum_ < 0;
  // Digits only, after at most one sign: no blanks, which a library parser would skip.
  const char* digits = text + ((*text == '-' || *text == '+') ? 1 : 0);
  if (!*digits) return false;
  long long value = 0;
  for (const char* p = digits; *p; p++) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 1LL + INT_MAX) return false;
  }
  if (*text == '-') value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  if (strcmp(text, "-0") == 0) return false;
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
  static NumericFilter anyInt(INT_MIN, INT_MAX);
  setFilter(&anyInt);
}

const char* MuEdit::typeName() { return "edit"; }

plat::DString MuEdit::describe() {
  static const char* const names[] = {"Text", "Password", "Multiline"};
  plat::DString d = MuElement::describe();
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
  setText(arg);
  notifyObservers(this, ValueChanged);
  return true;
}

}  // namespace mui
