/*
 * Works out the preferred size of a scrolling box, and how large its child becomes and which
 * scrollers it needs in a given room. The thickness of border and scrollers comes from virtual
 * methods that return zero here. fitChild() drives one helper per axis; they share the room and
 * the child's size by reference, so a scroller added by one shrinks the room the next one checks.
 */
#include "mui/MuScroll.h"

#include <algorithm>
#include <climits>

#include "mui/MuFactory.h"

namespace mui {

MuScroll::Factory muScrollFactory = nullptr;

namespace {
// The extent offered to the child along a scrolling axis: room without limit that still
// leaves sums with the decoration inside an int.
const int kUnbounded = 0x3fffffff;
}  // namespace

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
  rfb::Point d;
  if (style_ & Border) {
    rfb::Point border = getBorderSize();
    d = rfb::Point(2 * border.x, 2 * border.y);
  }
  if (style_ & Vertical) d.x += getVerticalScrollerWidth();
  if (style_ & Horizontal) d.y += getHorizontalScrollerHeight();
  return d;
}

int MuScroll::getPreferredWidth(int height) {
  rfb::Point d = getDecorationSize();
  // A child that can scroll vertically is measured as if height were no limit; otherwise it gets
  // the given height less the decoration.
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
  plat::DString d = MuContainerSingle::describe();
  d.appendf("element Scroll\nstyle %d\n", style_);
  return d;
}

void MuScroll::fitVertical(bool& decided, bool keepOther, rfb::Point& avail, rfb::Point& child) {
  MuElement* element = getChild(0);
  if (decided || !(style_ & Vertical) || !element) return;
  if (element->getPreferredHeight(child.x) <= avail.y) return;
  decided = true;
  avail.x -= getVerticalScrollerWidth();
  // The new scroller narrows the child, which is then measured again because a narrower child may
  // need more height. With keepOther the width was already settled by the horizontal check and
  // must stay.
  if (!keepOther) child.x = avail.x;
  child.y = std::max(child.y, element->getPreferredHeight(child.x));
}

void MuScroll::fitHorizontal(bool& decided, bool keepOther, rfb::Point& avail, rfb::Point& child) {
  MuElement* element = getChild(0);
  if (decided || !(style_ & Horizontal) || !element) return;
  if (element->getPreferredWidth(child.y) <= avail.x) return;
  decided = true;
  avail.y -= getHorizontalScrollerHeight();
  if (!keepOther) child.y = avail.y;
  child.x = std::max(child.x, element->getPreferredWidth(child.y));
}

void MuScroll::fitChild(rfb::Point avail, rfb::Point& child, bool& horizontal, bool& vertical) {
  child = avail;
  horizontal = vertical = false;
  // With 10 thick scrollers, a room of 100x100 and a child fixed at 120x98, the height fits at
  // first. The horizontal scroller then leaves 90 of height, so the second vertical check adds the
  // other scroller too, and the child ends at 120x98 in a room of 90x90.
  fitVertical(vertical, false, avail, child);
  fitHorizontal(horizontal, vertical, avail, child);
  // The horizontal scroller may have taken the room the child needed. Without it
  // nothing changed, and asking the child again (a whole measuring pass of what
  // it holds) would find what the first look found.
  if (horizontal) fitVertical(vertical, horizontal, avail, child);
}

}  // namespace mui
