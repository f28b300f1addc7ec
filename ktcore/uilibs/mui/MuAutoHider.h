// A panel that slides in from one edge of a window while the mouse is near: a frame the
// owner fills, over the shell's slide animator.
#ifndef MUI_MUAUTOHIDER_H
#define MUI_MUAUTOHIDER_H

#include "mui/MuDialog.h"
#include "ui/AutoHider.h"

namespace mui {

class MuElement;
class MuObserver;

class MuAutoHider : public ui::AutoHider::Callback {
public:
  typedef MuAutoHider* (*Factory)(const char* name, const rfb::Point* size, int orientation,
                                  int inset, ui::AutoHider::Callback* callback);

  // The caller owns it. orientation and inset as ui::AutoHider takes them.
  static MuAutoHider* create(const char* name, const rfb::Point* size, int orientation, int inset,
                             ui::AutoHider::Callback* callback);

  // callback may be null.
  explicit MuAutoHider(ui::AutoHider::Callback* callback);
  MuAutoHider(const MuAutoHider&) = delete;
  MuAutoHider& operator=(const MuAutoHider&) = delete;

  // Passed on to the owner.
  void autoHiderChanged(bool animating, bool shown, ui::AutoHider* hider) override;
  ~MuAutoHider() override {}

  // The panel, parent of the owner's elements.
  virtual MuElement* getFrame() = 0;
  virtual void attachToWindow(NativeWindow window) = 0;
  virtual void setMargins(rfb::Point margins) = 0;
  virtual void setBackground(const char* colourName);
  virtual void addObserver(MuObserver* observer, bool add);
  virtual void relayout();
  // which: MuDialog::Return or MuDialog::Escape.
  virtual void setButton(int which, MuElement* button);

  ui::AutoHider* getAnimator() const { return animator_; }

protected:
  void setAnimator(ui::AutoHider* animator) { animator_ = animator; }

private:
  ui::AutoHider* animator_;
  ui::AutoHider::Callback* callback_;
};

extern MuAutoHider::Factory muAutoHiderFactory;

}  // namespace mui

#endif
