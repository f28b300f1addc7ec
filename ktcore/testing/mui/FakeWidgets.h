// Display-free stand-ins of the toolkit's controls, for toolkit and application tests:
// the portable classes with their abstract operations kept in memory. FakeToolkit
// installs their hooks.
#ifndef MUI_TESTS_FAKE_FAKEWIDGETS_H
#define MUI_TESTS_FAKE_FAKEWIDGETS_H

#include <memory>

#include <string>
#include <utility>
#include <vector>

#include "mui/MuCheck.h"
#include "mui/MuChoice.h"
#include "mui/MuImage.h"
#include "mui/MuLine.h"
#include "mui/MuList.h"
#include "mui/MuScroll.h"
#include "mui/MuStatic.h"
#include "mui/MuText.h"

namespace mui {
namespace fake {

class FakeList : public MuList {
public:
  FakeList(MuContainer* parent, const char* name, int flags, Callback* callback);
  // As the Cocoa list: refused rows and rows the callback refuses clear the selection.
  void select(int row) override;
  int getSelected() override { return selected_; }
  void insertRow(int row) override;
  void removeRow(int row) override;
  void clear() override;
  bool setCell(int row, int columnId, const char* text) override;
  void redrawRow(int row) override { redrawn_.push_back(row); }

  // What the user does: selects a row the table accepts, sends ValueChanged.
  void userSelect(int row);
  const std::vector<int>& redrawn() const { return redrawn_; }

  static MuList* factory(MuContainer* parent, const char* name, int flags, Callback* callback);

private:
  int selected_;
  std::vector<int> redrawn_;
};

// Items and text in memory, with the Cocoa choice's rules: distinct ids, and a pop-up
// shows only its items' texts.
class FakeChoice : public MuChoice {
public:
  FakeChoice(MuContainer* parent, const char* name, const char* label, unsigned flags);
  void select(int itemId) override;
  int getSelected() override;
  int getItemCount() override { return int(items_.size()); }
  bool setText(const char* text) override;
  const char* getText() override { return text_.c_str(); }
  int addItem(int itemId, const char* text) override;
  void removeItem(int itemId) override;
  void clear() override;
  plat::DString describeData() override;

  // What the user does: picks the item at a position, sends ValueChanged.
  void userPick(int position);
  unsigned flags() const { return flags_; }

  static MuChoice* factory(MuContainer* parent, const char* name, const char* label,
                           unsigned flags);

private:
  unsigned flags_;
  std::vector<std::pair<int, std::string>> items_;
  int selected_;
  std::string text_;
};

// On, off or mixed in memory; a user's click ends the mixed state as the Cocoa box does.
class FakeCheck : public MuCheck {
public:
  FakeCheck(MuContainer* parent, const char* name, const char* label, int style, MuCheck* groupWith,
            const char* imageName);
  void setValue(bool on) override;
  bool getValue() override { return state_ == 1; }
  void setIndeterminate() override { state_ = -1; }
  bool isIndeterminate() override { return state_ == -1; }

  // What the user does: toggles (a radio button turns on), sends ValueChanged.
  void userClick();

  static MuCheck* factory(MuContainer* parent, const char* name, const char* label, int style,
                          MuCheck* groupWith, const char* imageName);

private:
  int state_;
};

// Shows its creation label as the Cocoa static does.
class FakeStatic : public MuStatic {
public:
  FakeStatic(MuContainer* parent, const char* name, const char* label, int type);
  static MuStatic* factory(MuContainer* parent, const char* name, const char* label, int type);
};

// Keeps its markup and links as the Cocoa text does, without rendering.
class FakeText : public MuText {
public:
  FakeText(MuContainer* parent, const char* name, const char* text,
           plat::Markup::LinkCallback* linkCallback, bool selectable);
  static MuText* factory(MuContainer* parent, const char* name, const char* text,
                         plat::Markup::LinkCallback* linkCallback, bool selectable);
};

// Remembers what it shows; named images have the size the test gives them.
class FakeImage : public MuImage {
public:
  FakeImage(MuContainer* parent, const char* name, const char* imageName, const rfb::Point& size);
  bool setImage(const char* imageName, const rfb::Point& size) override;
  void setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership) override;
  rfb::Point getImageSize() override { return size_; }
  static MuImage* factory(MuContainer* parent, const char* name, const char* imageName,
                          const rfb::Point& size);

private:
  rfb::Point size_;
  std::unique_ptr<const rfb::PixelBuffer>
      owned_;  // a buffer given to own, as the platform keeps it
};

// Scrollers 15 pixels thick and a border of 1, laid out as the Cocoa box does.
class FakeScroll : public MuScroll {
public:
  static const int kScroller = 15;
  FakeScroll(MuContainer* parent, const char* name, int style);
  rfb::Point getBorderSize() override { return rfb::Point(1, 1); }
  int getHorizontalScrollerHeight() override { return kScroller; }
  int getVerticalScrollerWidth() override { return kScroller; }
  void addChild(MuElement* child) override;
  void layout() override;
  bool hasHorizontalScroller() const { return horizontal_; }
  bool hasVerticalScroller() const { return vertical_; }
  static MuScroll* factory(MuContainer* parent, const char* name, int style);

private:
  bool horizontal_;
  bool vertical_;
};

// Records the links activated.
class LinkLog : public plat::Markup::LinkCallback {
public:
  void linkActivated(const char* href) override { hrefs.push_back(href); }
  std::vector<std::string> hrefs;
};

// Sets the hooks of the classes above for its lifetime.
class FakeWidgetHooks {
public:
  FakeWidgetHooks();
  ~FakeWidgetHooks();
  FakeWidgetHooks(const FakeWidgetHooks&) = delete;
  FakeWidgetHooks& operator=(const FakeWidgetHooks&) = delete;

private:
  MuList::Factory list_;
  MuChoice::Factory choice_;
  MuCheck::Factory check_;
  MuStatic::Factory static_;
  MuText::Factory text_;
  MuImage::Factory image_;
  MuLine::Factory line_;
  MuScroll::Factory scroll_;
};

}  // namespace fake
}  // namespace mui

#endif
