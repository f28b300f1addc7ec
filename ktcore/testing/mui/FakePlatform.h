// A platform without a display for toolkit and application tests: peers that record what
// the element code asks of them, with preferred sizes the test sets, and fake factory hooks.
#ifndef MUI_TESTS_FAKE_FAKEPLATFORM_H
#define MUI_TESTS_FAKE_FAKEPLATFORM_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mui/MuButton.h"
#include "mui/MuCommon.h"
#include "mui/MuDialog.h"
#include "mui/MuElement.h"
#include "mui/MuFrame.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/Mui.h"
#include "testing/mui/FakeWidgets.h"

namespace mui {
namespace fake {

class FakePeer : public MuCommon {
public:
  explicit FakePeer(MuElement* element) : element_(element) {}

  // Preferred size regardless of the size asked about.
  void setPreferredSize(int width, int height);
  // A wrapping text of that single-line width: the preferred height for a width is
  // lineHeight times the lines the text needs at that width.
  void setWrappingText(int textWidth, int lineHeight);

  void setVisible(bool visible) override { visible_ = visible; }
  bool isVisible() override { return visible_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  void setFocus() override { focused_ = true; }
  bool hasFocus() override { return focused_; }
  void setTooltip(const char* text) override { tooltip_ = text ? text : ""; }
  void setSize(const rfb::Point& size) override;
  rfb::Point getSize() override { return size_; }
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void setPosition(const rfb::Point& pos) override;
  rfb::Point getPosition() override { return position_; }
  void styleChanged() override { styleChanges_++; }
  void scrollToVisible(const rfb::Rect& rect) override { scrolledTo_.push_back(rect); }
  void invalidate(const rfb::Rect& rect) override { invalidated_.push_back(rect); }

  MuElement* element() const { return element_; }
  bool enabled() const { return enabled_; }
  void setFocused(bool focused) { focused_ = focused; }
  const std::string& tooltip() const { return tooltip_; }
  int sizeCalls() const { return sizeCalls_; }
  int positionCalls() const { return positionCalls_; }
  int styleChanges() const { return styleChanges_; }
  const std::vector<rfb::Rect>& invalidated() const { return invalidated_; }
  const std::vector<rfb::Rect>& scrolledTo() const { return scrolledTo_; }
  // The sizes the element code asked the preferred size for, latest last.
  const std::vector<int>& widthQueries() const { return widthQueries_; }
  const std::vector<int>& heightQueries() const { return heightQueries_; }

private:
  MuElement* element_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focused_ = false;
  std::string tooltip_;
  rfb::Point size_;
  rfb::Point position_;
  int preferredWidth_ = 0;
  int preferredHeight_ = 0;
  int textWidth_ = 0;
  int lineHeight_ = 0;
  int sizeCalls_ = 0;
  int positionCalls_ = 0;
  int styleChanges_ = 0;
  std::vector<rfb::Rect> invalidated_;
  std::vector<rfb::Rect> scrolledTo_;
  std::vector<int> widthQueries_;
  std::vector<int> heightQueries_;
};

// The fake peer of an element made by a fake hook; null for other elements (spacers).
FakePeer* peerOf(MuElement* element);

// Any portable element class with a fake peer; T's constructor arguments pass through.
template <class T>
class Fake : public T {
public:
  template <class... A>
  explicit Fake(A&&... args) : T(std::forward<A>(args)...) {
    this->setPeer(new FakePeer(this));
  }
};

// A factory hook for a portable class T that has no abstract operations left.
template <class T, class... A>
T* make(MuContainer* parent, A... args) {
  return new Fake<T>(parent, args...);
}

// A factory hook of base class B making the fake class F, which has its own operations.
template <class F, class B, class... A>
B* makeAs(MuContainer* parent, A... args) {
  return new Fake<F>(parent, args...);
}

// A plain element with a fake peer of that preferred size, added to parent.
MuElement* leaf(MuContainer* parent, const char* name, int width = 0, int height = 0,
                const char* label = nullptr);

// A button that keeps no pixels.
class FakeButton : public MuButton {
public:
  using MuButton::MuButton;
  void setImageBuffer(const rfb::PixelBuffer*, bool, int) override {}
  static MuButton* factory(MuContainer* parent, const char* name, const char* label, int style,
                           unsigned flags, int option) {
    return new Fake<FakeButton>(parent, name, label, style, flags, option);
  }
};

// A frame that places its child inside the margins, as the platform frames do.
class FakeFrame : public MuFrame {
public:
  FakeFrame(MuContainer* parent, const char* name, int type) : MuFrame(parent, name, type) {}
  void layout() override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  static MuFrame* factory(MuContainer* parent, const char* name, const char* title, int type);
};

// A dialog window: made hidden, with a title and a screen of settable size.
class FakeDialog : public MuDialog {
public:
  FakeDialog(const char* name, const char* title, const rfb::Point* size, unsigned flags,
             MuDialog* parentDialog, NativeWindow nativeParent);
  void setTitle(const char* title) override { title_ = title ? title : ""; }
  rfb::Point getScreenSize() override { return screen_; }
  void copyToClipboard(const char* text) override { clipboard_ = text ? text : ""; }
  void focusChanged(MuElement* element) override { focusChanges_.push_back(element); }
  // A window's position is its own absolute position, as on screen.
  rfb::Point getAbsolutePosition() override { return getPosition(); }

  const std::string& title() const { return title_; }
  const std::string& clipboard() const { return clipboard_; }
  void setScreenSize(const rfb::Point& size) { screen_ = size; }
  const std::vector<MuElement*>& focusChanges() const { return focusChanges_; }

  static MuDialog* factory(const char* name, const char* title, const rfb::Point* size,
                           unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent);

private:
  std::string title_;
  std::string clipboard_;
  rfb::Point screen_;
  std::vector<MuElement*> focusChanges_;
};

// The toolkit instance and every hook a fake exists for, for the lifetime of the object;
// the previous hooks come back afterwards. Dialogs made meanwhile must die before it.
class FakeToolkit {
public:
  FakeToolkit();
  ~FakeToolkit();
  FakeToolkit(const FakeToolkit&) = delete;
  FakeToolkit& operator=(const FakeToolkit&) = delete;

  Mui& instance() { return mui_; }

  // A dialog of the given size, shown, so that its layouts run.
  static std::unique_ptr<MuDialog> dialog(const char* name, int width, int height,
                                          unsigned flags = 0);

private:
  // Sets hook to fake until the toolkit object goes; every widget's fake is one call.
  template <class Hook>
  void install(Hook& hook, Hook fake) {
    Hook previous = hook;
    restore_.push_back([&hook, previous]() { hook = previous; });
    hook = fake;
  }

  Mui mui_;
  std::vector<std::function<void()>> restore_;
  FakeWidgetHooks widgets_;
};

// Records every event an element tree sends.
class EventLog : public MuObserver {
public:
  struct Entry {
    MuElement* source;
    int event;
  };
  void notify(MuElement* source, int event) override { entries_.push_back(Entry{source, event}); }
  const std::vector<Entry>& entries() const { return entries_; }
  int count(int event) const;
  void clear() { entries_.clear(); }

private:
  std::vector<Entry> entries_;
};

}  // namespace fake
}  // namespace mui

#endif
