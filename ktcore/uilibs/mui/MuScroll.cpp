#include "mui/MuScroll.h"

#include <algorithm>
#include <climits>

#include "mui/MuFactory.h"

namespace mui {

namespace {

// Room enough for any child along a scrolling axis.
const int kUnbounded = 0x3fffffff;

}  // namespace

MuScroll::Factory muScrollFactory = nullptr;

MuScroll* MuScroll::create(MuContainer* parent, const char* name, int style) {
  return createChild(muScrollFactory, "muScrollFactory", parent, name, style);
}

MuScroll::MuScroll(MuContainer* parent, const char* name, int style)
  : MuContainerSingle(parent, name), style_(style), maxSize_(INT_MAX, INT_MAX) {}

rfb::Point MuScroll::getScrollPosition() { return rfb::Point(); }

void MuScroll::scrollTo(const rfb::Point&) {}

void MuScroll::setMaxSize(const rfb::Point& size) { maxSize_ = size; }

rfb::Point MuScroll::getBorderSize() { return rfb::Point(); }

int MuScroll::getHorizontalScrollerHeight() { return 0; }

int MuScroll::getVerticalScrollerWidth() { return 0; }

rfb::Point MuScroll::getDecorationSize() {
  rfb::Point border = (style_ & Border) ? getBorderSize() : rfb::Point();
  return rfb::Point(2 * border.x + ((style_ & Vertical) ? getVerticalScrollerWidth() : 0),
                    2 * border.y + ((style_ & Horizontal) ? getHorizontalScrollerHeight() : 0));
}

int MuScroll::getPreferredWidth(int height) {
  rfb::Point d = getDecorationSize();
  int h = (style_ & Vertical) ? kUnbounded : height;
  MuElement* child = getChild(0);
  int width = d.x + (child ? child->getPreferredWidth(h - d.y) : 0);
  return std::min(width, maxSize_.x);
}

int MuScroll::getPreferredHeight(int width) {
  rfb::Point d = getDecorationSize();
  int w = (style_ & Horizontal) ? kUnbounded : width;
  MuElement* child = getChild(0);
  int height = d.y + (child ? child->getPreferredHeight(w - d.x) : 0);
  return std::min(height, maxSize_.y);
}

const char* MuScroll::typeName() { return "scroll"; }

plat::DString MuScroll::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Scroll\nstyle %d\n", style_);
  return d;
}

bool MuScroll::fitVertical(bool decided, bool keepOther, rfb::Point& avail, rfb::Point& child) {
  MuElement* c = getChild(0);
  if (decided || !c || !(style_ & Vertical) || c->getPreferredHeight(child.x) <= avail.y)
    return false;
  avail.x -= getVerticalScrollerWidth();
  if (!keepOther) child.x = avail.x;
  child.y = std::max(child.y, c->getPreferredHeight(child.x));
  return true;
}

bool MuScroll::fitHorizontal(bool decided, bool keepOther, rfb::Point& avail, rfb::Point& child) {
  MuElement* c = getChild(0);
  if (decided || !c || !(style_ & Horizontal) || c->getPreferredWidth(child.y) <= avail.x)
    return false;
  avail.y -= getHorizontalScrollerHeight();
  if (!keepOther) child.y = avail.y;
  child.x = std::max(child.x, c->getPreferredWidth(child.y));
  return true;
}

void MuScroll::fitChild(rfb::Point avail, rfb::Point& child, bool& horizontal, bool& vertical) {
  child = avail;
  vertical = fitVertical(false, false, avail, child);
  horizontal = fitHorizontal(false, vertical, avail, child);
  // The horizontal scroller may have taken the room the child needed.
  if (!vertical) vertical = fitVertical(false, horizontal, avail, child);
}

}  // namespace mui
