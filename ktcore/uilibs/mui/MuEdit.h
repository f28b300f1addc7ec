// A text entry field (plain, password or multi-line) with an optional label and an input
// filter that can refuse edits as they are typed.
#ifndef MUI_MUEDIT_H
#define MUI_MUEDIT_H

#include <cstdint>

#include "mui/MuElement.h"

namespace mui {

class MuEdit : public MuElement {
public:
  enum Type { Text = 0, Password = 1, Multiline = 2 };
  enum Flags : unsigned { Borderless = 1 };

  class Filter {
  public:
    virtual ~Filter() {}
    // text: the whole text the change would give; typedChar 0 for none or a control
    // character.
    virtual bool isValid(MuEdit* edit, const char* text, int typedChar) = 0;
  };

  // Decimal integers in [minimum, maximum], written with digits and at most one leading
  // sign, without leading zeros.
  class NumericFilter : public Filter {
  public:
    NumericFilter(int minimum, int maximum) : minimum_(minimum), maximum_(maximum) {}
    bool isValid(MuEdit* edit, const char* text, int typedChar) override;

  private:
    int minimum_;
    int maximum_;
  };

  typedef MuEdit* (*Factory)(MuContainer* parent, const char* name, const char* label, int type,
                             unsigned flags);

  static MuEdit* create(MuContainer* parent, const char* name, const char* label, int type,
                        unsigned flags);

  MuEdit(MuContainer* parent, const char* name, const char* label, int type, unsigned flags);

  // No event.
  virtual void setText(const char* text) = 0;
  // Owned by the field; valid until the current event has been handled.
  virtual const char* getText() = 0;
  virtual void setPlaceholder(const char* text);
  // Byte positions in the UTF-8 text; only while the field is being edited.
  virtual void setSelection(int start, int length) = 0;
  virtual int getSelection(int* length) = 0;
  // Not owned; null removes it.
  virtual void setFilter(Filter* filter) = 0;
  virtual int heightForLines(int lines);
  virtual void reserved();

  // The process-wide filter of every int.
  void setNumeric();

  const char* typeName() override;
  plat::DString describe() override;
  bool doAction(const char* action, const char* arg) override;

  int getType() const { return type_; }
  unsigned getFlags() const { return flags_; }

private:
  int type_;
  uint32_t flags_;
};

extern MuEdit::Factory muEditFactory;

}  // namespace mui

#endif
