// A labelled one-line text field with a drop-down dialog shown under it while the user
// types; the owner fills the drop-down and answers the keys.
#ifndef MUI_MUSUPERBOX_H
#define MUI_MUSUPERBOX_H

#include <memory>

#include "mui/MuDialog.h"
#include "mui/MuElement.h"

namespace mui {

class MuSuperbox : public MuElement {
public:
  class Callback {
  public:
    // True when the owner handled the key.
    virtual bool keyPressed(MuSuperbox* box, int keysym) = 0;
    virtual ~Callback() {}
  };

  typedef MuSuperbox* (*Factory)(MuContainer* parent, const char* name, const char* label,
                                 Callback* callback, int popupHeight);

  static MuSuperbox* create(MuContainer* parent, const char* name, const char* label,
                            Callback* callback, int popupHeight);

  // callback is required.
  MuSuperbox(MuContainer* parent, const char* name, const char* label, Callback* callback,
             int popupHeight);
  ~MuSuperbox() override;

  virtual MuElement* findPart(const char* name);
  virtual void showPopup(bool show);
  virtual const char* getText() = 0;
  // Sends no event.
  virtual void setText(const char* text) = 0;
  virtual void setPlaceholder(const char* text);
  // The text field inside the element: left, top, right, bottom.
  virtual rfb::Rect getFieldRect() = 0;

  const char* typeName() override;
  plat::DString describe() override;
  bool doAction(const char* action, const char* arg) override;

  // True when the key was consumed.
  bool handleKey(int keysym);
  MuDialog* getPopup() const { return popup_.get(); }

  // The popup dialog's name for an element of that path in the dialog of that name; nulls
  // count as empty. Array form of delete.
  static char* popupId(const char* dialogName, const char* path);

private:
  Callback* callback_;
  std::unique_ptr<MuDialog> popup_;
};

extern MuSuperbox::Factory muSuperboxFactory;

}  // namespace mui

#endif
