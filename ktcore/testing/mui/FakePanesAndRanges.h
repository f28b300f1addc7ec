// Fakes of the splitter, pager, slider and superbox for the display-free platform: they
// record what the portable code asks of the window system.
#ifndef MUI_TESTS_FAKE_FAKEPANESANDRANGES_H
#define MUI_TESTS_FAKE_FAKEPANESANDRANGES_H

#include <string>
#include <vector>

#include "mui/MuPager.h"
#include "mui/MuSlider.h"
#include "mui/MuSplitter.h"
#include "mui/MuSuperbox.h"

namespace mui {
namespace fake {

// Drag calls are only counted, so a test can compare begins with ends; hover points are kept in
// call order, repeats included.
class FakeSplitter : public MuSplitter {
public:
  FakeSplitter(MuContainer* parent, const char* name, int orientation, int sashStyle, int keepSizes)
      : MuSplitter(parent, name, orientation, sashStyle, keepSizes) {}
  void beginDrag() override { begins_++; }
  void endDrag() override { ends_++; }
  void hover(const rfb::Point& position) override { hovers_.push_back(position); }

  int begins() const { return begins_; }
  int ends() const { return ends_; }
  const std::vector<rfb::Point>& hovers() const { return hovers_; }

private:
  int begins_ = 0;
  int ends_ = 0;
  std::vector<rfb::Point> hovers_;
};

class FakePager : public MuPager {
public:
  FakePager(MuContainer* parent, const char* name, int style) : MuPager(parent, name, style) {}
  // Logs each call, so two changes of the same page's title give two entries.
  void pageTitleChanged(int index) override { titleChanges_.push_back(index); }
  // Which page the platform view would show: the last one it was told.
  void showCurrentPage() override { onView_ = getCurrent(); }

  int onView() const { return onView_; }
  const std::vector<int>& titleChanges() const { return titleChanges_; }

private:
  // No page has this index, so a test can tell a pager that was never told to show anything from
  // one showing page 0.
  int onView_ = -1;
  std::vector<int> titleChanges_;
};

// Value and range are stored independently and nothing is clamped: after setValue(50) and
// setRange(0, 10), getValue still answers 50. A test thus sees exactly what the calling code
// passed.
class FakeSlider : public MuSlider {
public:
  FakeSlider(MuContainer* parent, const char* name, int style) : MuSlider(parent, name, style) {}
  void setValue(int value) override { value_ = value; }
  int getValue() override { return value_; }
  void setRange(int minimum, int maximum) override {
    min_ = minimum;
    max_ = maximum;
  }
  int getMinimum() override { return min_; }
  int getMaximum() override { return max_; }

private:
  int value_ = 0;
  int min_ = 0;
  int max_ = 0;
};

class FakeSuperbox : public MuSuperbox {
public:
  FakeSuperbox(MuContainer* parent, const char* name, const char* label, Callback* callback,
               int popupHeight)
      : MuSuperbox(parent, name, label, callback, popupHeight) {}
  // The pointer leads into text_, so it holds only until the next setText or the end of the
  // object.
  const char* getText() override { return text_.c_str(); }
  // Null is stored as empty text, because a std::string must not be assigned a null pointer.
  void setText(const char* text) override { text_ = text ? text : ""; }
  rfb::Rect getFieldRect() override { return field_; }
  // Not an override: the test calls it to choose the rectangle that getFieldRect then reports.
  void setFieldRect(const rfb::Rect& rect) { field_ = rect; }

private:
  std::string text_;
  rfb::Rect field_;
};

}  // namespace fake
}  // namespace mui

#endif
