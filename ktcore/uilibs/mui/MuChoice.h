// A choice among items identified by ids of the program's choosing, as a pop-up button
// or a combo box the user may also type into, with an optional label.
#ifndef MUI_MUCHOICE_H
#define MUI_MUCHOICE_H

#include "mui/MuElement.h"

namespace mui {

class MuChoice : public MuElement {
public:
  enum Flags : unsigned { Editable = 1, AutoComplete = 2, ComboBox = 4 };

  typedef MuChoice* (*Factory)(MuContainer* parent, const char* name, const char* label,
                               unsigned flags);

  static MuChoice* create(MuContainer* parent, const char* name, const char* label, unsigned flags);

  MuChoice(MuContainer* parent, const char* name, const char* label);

  // An unknown id leaves nothing chosen.
  virtual void select(int itemId) = 0;
  // -1 when nothing is chosen.
  virtual int getSelected() = 0;
  virtual int getItemCount() = 0;
  // A pop-up button shows only its items' texts: any other text (null included) is
  // refused with false and changes nothing. Null is the empty text of a combo box.
  virtual bool setText(const char* text) = 0;
  // Owned by the control; valid until the current event has been handled.
  virtual const char* getText() = 0;
  // The item's position; -1, adding nothing, for an id that is already there.
  virtual int addItem(int itemId, const char* text) = 0;
  virtual void removeItem(int itemId) = 0;
  virtual void clear() = 0;

  const char* typeName() override;
  plat::DString describe() override;
  bool doAction(const char* action, const char* arg) override;
};

extern MuChoice::Factory muChoiceFactory;

}  // namespace mui

#endif
