// The toolkit's element: name, label, state, style and observers of one widget, with
// everything visible forwarded to its platform peer.
#ifndef MUI_MUELEMENT_H
#define MUI_MUELEMENT_H

#include <cstdint>
#include <memory>
#include <vector>

#include "ktutil/MouseEvent.h"
#include "mui/MuCommon.h"
#include "mui/MuObserver.h"
#include "plat/DString.h"
#include "plat/Markup.h"
#include "plat/String.h"
#include "rfb/Rect.h"

namespace mui {

class MuContainer;

class MuElement : public MuObserver, public ktutil::MouseCallback {
public:
  // Told of every place where a laid-out element does not fit.
  class OverflowReporter {
  public:
    // message lives only during the call.
    virtual void report(MuElement* element, const char* message) = 0;
    virtual ~OverflowReporter() {}
  };

  enum StateFlags : uint32_t { Disabled = 1, Locked = 2 };

  // Does not add the element to parent: the create functions do that.
  MuElement(MuContainer* parent, const char* name, const char* label);
  ~MuElement() override;
  MuElement(const MuElement&) = delete;
  MuElement& operator=(const MuElement&) = delete;

  virtual void setShown(bool shown);
  virtual bool isShown();
  virtual bool isLocked();
  virtual void setFocus();
  virtual bool hasFocus();
  virtual MuElement* findFocused();
  virtual void setTooltip(const char* text);
  virtual void setSize(const rfb::Point& size);
  virtual rfb::Point getSize();
  virtual void setPosition(const rfb::Point& pos);
  virtual rfb::Point getPosition();
  virtual rfb::Point getAbsolutePosition();
  virtual int getPreferredWidth(int height);
  virtual int getPreferredHeight(int width);
  virtual void setStyle(const plat::Markup::Style& style);
  virtual void styleChanged();
  virtual void scrollToVisible(const rfb::Rect& rect);
  virtual void invalidate(const rfb::Rect& rect);
  virtual void setLabelWidth(int labelWidth, int controlWidth);
  virtual int getLabelWidth();
  virtual const char* typeName();
  virtual plat::DString describe();
  virtual plat::DString describeData();
  // A null path gives this element.
  virtual MuElement* find(const char* path);
  virtual void relayout();
  virtual bool doAction(const char* action, const char* arg);
  // which: 0 Return, 1 Escape.
  virtual bool handleDialogKey(int which, bool shift);
  // Hands the event to the mouse delegate; false without one.
  bool mouseEvent(const ktutil::MouseEvent& event) override;
  virtual void checkOverflow(OverflowReporter* reporter);
  virtual void enabledStateChanged();

  // The peer is enabled exactly when the element is neither disabled nor locked.
  void setEnabled(bool enabled);
  void setLocked(bool locked);
  uint32_t getStateFlags() const { return flags_; }
  bool isShownRecursive();

  // Removing takes every occurrence out, also from the passes still running.
  void addObserver(MuObserver* observer, bool add);
  // Calls this element's observers, then the parent's; stops when an observer
  // destroys the element.
  void notifyObservers(MuElement* source, int event);

  // Dotted path of the named elements below the root; null for the root and for
  // elements with no named ancestor below it. Array form of delete.
  char* getPath() const;

  plat::Markup::Style& style();
  void setBackground(const char* colourName);
  void setColor(const char* colourName);
  void setTextSize(int size);
  // The own style or the nearest ancestor's.
  const plat::Markup::Style& effectiveStyle() const;

  const char* getName() const { return name_.c_str(); }
  const char* getLabel() const { return label_.c_str(); }
  MuContainer* getParent() const { return parent_; }
  MuCommon* getPeer() const { return peer_.get(); }
  void setMouseDelegate(ktutil::MouseCallback* delegate) { mouseDelegate_ = delegate; }

protected:
  // Takes ownership; the platform class calls it from its constructor.
  void setPeer(MuCommon* peer);
  // Replaces the stored label text (widgets that change their label).
  void storeLabel(const char* label) { label_ = label; }

private:
  struct Notification;

  std::unique_ptr<MuCommon> peer_;
  std::vector<MuObserver*> observers_;
  Notification* notifications_;
  plat::String label_;
  plat::String name_;
  MuContainer* parent_;
  uint32_t flags_;
  std::unique_ptr<plat::Markup::Style> style_;
  ktutil::MouseCallback* mouseDelegate_;
};

}  // namespace mui

#endif
