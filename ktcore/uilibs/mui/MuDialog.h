// The root of every element tree: a top-level window made of panels, with default and
// cancel buttons for Return and Escape, closing and layout events.
#ifndef MUI_MUDIALOG_H
#define MUI_MUDIALOG_H

#include <memory>
#include <vector>

#include "mui/MuContainer.h"
#include "mui/Mui.h"
#include "ui/Menu.h"

namespace ui {
class MenuBar;
}

namespace mui {

// The platform's top-level window (an NSWindow on the Cocoa back end), or null.
typedef void* NativeWindow;

class MuDialog : public MuContainer {
public:
  enum Flags : unsigned {
    FixedSize = 0x1,
    NoHide = 0x2,
    DisableClose = 0x4,
    WindowModal = 0x8,
    AppModal = 0x10,
    ChildWindow = 0x20,
    FitHeight = 0x40,
    Floating = 0x80,
    Borderless = 0x100,
    NoActivate = 0x400,
    AbsFixedSize = 0x1000,
    Popup = 0x2000,
    AllSpaces = 0x4000,
    NoFullScreen = 0x8000
  };
  enum PanelKind { Content = 0, Top = 1, Bottom = 2 };
  enum DialogKey { Return = 0, Escape = 1 };

  class KeyCallback {
  public:
    virtual bool dialogKey(int which, MuDialog* dialog) = 0;
    virtual ~KeyCallback() {}
  };
  class BackgroundClickCallback {
  public:
    virtual bool backgroundClicked(MuDialog* dialog) = 0;
    virtual ~BackgroundClickCallback() {}
  };
  class MoveCallback {
  public:
    // pos is in content coordinates.
    virtual bool mayMove(MuDialog* dialog, MuElement* element, const rfb::Point& pos) = 0;
    virtual ~MoveCallback() {}
    // Process-wide: anywhere but on a button; anywhere but on a button, list or check.
    static MoveCallback* exceptButtons();
    static MoveCallback* exceptControls();
  };
  class CloseCallback {
  public:
    virtual bool mayClose(MuDialog* dialog) = 0;
    virtual ~CloseCallback() {}
  };
  class KeyObserver {
  public:
    // combo: keysym with the modifier bits.
    virtual void keyPressed(unsigned combo) = 0;
    virtual ~KeyObserver() {}
  };

  typedef MuDialog* (*Factory)(const char* name, const char* title, const rfb::Point* size,
                               unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent);

  // Made by the platform hook; owned by the caller and added to no container. size in pixels.
  static MuDialog* create(const char* name, const char* title, const rfb::Point* size,
                          unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent);

  MuDialog(const char* name, const char* title, const rfb::Point* size, unsigned flags,
           MuDialog* parentDialog, NativeWindow nativeParent);
  ~MuDialog() override;

  virtual void setMinSize(const rfb::Point& size);
  virtual NativeWindow getNativeWindow();
  virtual void setNativeParent(NativeWindow parent);
  // which: Return or Escape; null clears.
  virtual void setButton(int which, MuElement* button);
  virtual void setTitle(const char* title) = 0;
  virtual rfb::Point getOuterSize();
  virtual rfb::Point getScreenSize() = 0;
  // The window's menu bar, made on first use by the platform; null without one.
  virtual ui::MenuBar* getMenuBar(ui::Menu::ActionCallback* callback);
  virtual void copyToClipboard(const char* text);
  virtual void focusChanged(MuElement* element);

  MuElement* getChild(int index) override;
  int getChildCount() override;
  // Appends a content panel.
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void layout() override;
  void clear() override;
  plat::DString describe() override;
  const char* typeName() override;
  void relayout() override;
  void setPosition(const rfb::Point& pos) override;

  // The root of the element's tree.
  static MuElement* getDialog(MuElement* element);
  void setPanelKind(MuElement* panel, int kind);
  void fitHeight();
  // False when the close callback refused.
  bool close();
  bool handleKey(unsigned keysym);
  static bool dialogKeyFromKeysym(unsigned keysym, int& which);
  bool activateDialogKey(int which);

  void setKeyCallback(KeyCallback* callback) { keyCallback_ = callback; }
  void setBackgroundClickCallback(BackgroundClickCallback* callback) {
    backgroundClick_ = callback;
  }
  void setMoveCallback(MoveCallback* callback) { moveCallback_ = callback; }
  void setCloseCallback(CloseCallback* callback) { closeCallback_ = callback; }
  void setKeyObserver(KeyObserver* observer) { keyObserver_ = observer; }

  // From now until the dialog is first shown its containers put their layouts off: one
  // pass when it shows does the work of every add and move of the build. A size or
  // position asked meanwhile lays the whole tree out first. The platform calls it when
  // the dialog is made.
  void deferLayout();
  // Layouts run when asked again; the show of the platform calls it.
  void endLayoutDeferral();
  // True, and the pass owed, when the tree of element puts its layouts off now.
  static bool layoutPutOff(MuElement* element);
  // Runs the pass owed by the tree of element, if any.
  static void settleLayout(MuElement* element);

  unsigned getFlags() const { return flags_; }
  int getMargin() const { return margin_; }
  // Taken by the next layout.
  void setMargin(int margin) { margin_ = margin; }
  NativeWindow getNativeParent() const { return nativeParent_; }
  bool isPositionSet() const { return positionSet_; }
  MuElement* getButton(int which) const { return which == Return ? default_ : cancel_; }
  KeyCallback* getKeyCallback() const { return keyCallback_; }
  BackgroundClickCallback* getBackgroundClickCallback() const { return backgroundClick_; }
  MoveCallback* getMoveCallback() const { return moveCallback_; }
  KeyObserver* getKeyObserver() const { return keyObserver_; }

private:
  struct Panel {
    std::unique_ptr<MuElement> element;
    int kind;
  };

  std::vector<Panel> panels_;
  unsigned flags_;
  int givenHeight_;
  int margin_;
  NativeWindow nativeParent_;
  bool positionSet_;
  MuElement* default_;
  MuElement* cancel_;
  KeyCallback* keyCallback_;
  BackgroundClickCallback* backgroundClick_;
  MoveCallback* moveCallback_;
  CloseCallback* closeCallback_;
  KeyObserver* keyObserver_;
  Mui::Registration registration_;
  bool deferring_;
  bool layoutOwed_;
  bool settling_;
};

extern MuDialog::Factory muDialogFactory;

}  // namespace mui

#endif
