// What the tests of the schemes' add dialogs share: a display-free edit field
// (its text in memory, installed as the edit hook for the life of a Hook) and
// the dialog's buttons and timers.
#ifndef TESTING_SUI_ADDDIALOGSUPPORT_H
#define TESTING_SUI_ADDDIALOGSUPPORT_H

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuButton.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "plat/TimerManager.h"

class FakeEditField : public mui::fake::Fake<mui::MuEdit> {
public:
  FakeEditField(mui::MuContainer* parent, const char* name, const char* label, int type,
                unsigned flags)
      : mui::fake::Fake<mui::MuEdit>(parent, name, label, type, flags) {}
  void setText(const char* text) override { text_ = text ? text : ""; }
  const char* getText() override { return text_.c_str(); }
  void setSelection(int, int) override {}
  int getSelection(int* length) override {
    *length = 0;
    return 0;
  }
  void setFilter(Filter*) override {}

  // What the user does: types the text, the field sends ValueChanged.
  void userType(const char* text) {
    text_ = text;
    notifyObservers(this, ValueChanged);
  }

  class Hook {
  public:
    Hook() : previous_(mui::muEditFactory) { mui::muEditFactory = &make; }
    ~Hook() { mui::muEditFactory = previous_; }

  private:
    static mui::MuEdit* make(mui::MuContainer* parent, const char* name, const char* label,
                             int type, unsigned flags) {
      return new FakeEditField(parent, name, label, type, flags);
    }
    mui::MuEdit::Factory previous_;
  };

private:
  std::string text_;
};

// The dialog's OK and Cancel buttons.
inline mui::MuButton* okButton(mui::MuDialog* d) {
  return static_cast<mui::MuButton*>(d->find("buttons.layout.ok"));
}
inline mui::MuButton* cancelButton(mui::MuDialog* d) {
  return static_cast<mui::MuButton*>(d->find("buttons.layout.cancel"));
}
inline bool isEnabled(mui::MuElement* e) {
  return !(e->getStateFlags() & mui::MuElement::Disabled);
}

// The thread's timers, which the loop would run; processing them deletes the
// dialogs closed before.
class AddDialogTimers {
public:
  void afterEvent() { timers_.processTimers(); }

private:
  plat::TimerManager timers_;
};

#endif
