/*
 * Places owned children in one row or column. The arithmetic works on a main axis, x when
 * Horizontal and y when Vertical, and a cross axis, so one set of sums serves both orientations.
 * Size questions go to preferredMainSize or preferredCrossSize, which store nothing in the list;
 * layout() applies the same rules to the actual size and then moves and sizes the shown children.
 * Hidden children take neither space nor spacing. setSize and moveChild lay out by themselves,
 * while adding or removing a child or changing its flags does not.
 */
#include "mui/MuLayout.h"

#include <algorithm>

#include "mui/MuDialog.h"
#include "mui/MuFactory.h"
#include "mui/MuSpacer.h"
#include "mui/Mui.h"
#include "plat/Assert.h"

namespace mui {

MuLayout::Factory muLayoutFactory = nullptr;

MuLayout* MuLayout::create(MuContainer* parent, const char* name, int orientation) {
  return createChild(muLayoutFactory, "muLayoutFactory", parent, name, orientation);
}

MuLayout::MuLayout(MuContainer* parent, const char* name, int orientation)
    : MuContainer(parent, name),
      orientation_(orientation),
      spacing_(metrics[Mui::Spacing]),
      defaultFlags_(0) {}

MuLayout::~MuLayout() { MuLayout::clear(); }

std::vector<MuLayout::Child>::iterator MuLayout::findChild(MuElement* element) {
  return std::find_if(children_.begin(), children_.end(),
                      [element](const Child& c) { return c.element.get() == element; });
}

int MuLayout::preferredMain(MuElement* e, int cross) {
  return orientation_ == Horizontal ? e->getPreferredWidth(cross) : e->getPreferredHeight(cross);
}

int MuLayout::preferredCross(MuElement* e, int main) {
  return orientation_ == Horizontal ? e->getPreferredHeight(main) : e->getPreferredWidth(main);
}

void MuLayout::setChildLayout(MuElement* child, unsigned flags, int value) {
  std::vector<Child>& children = children_;
  auto i = findChild(child);
  if (i == children.end()) {
    plat::String childPath, layoutPath;
    childPath.adopt(child ? child->getPath() : nullptr);
    layoutPath.adopt(getPath());
    PLAT_ASSERT_MSG(i != children.end(), "Element '%s' is not a child of '%s'", childPath.c_str(),
                    layoutPath.c_str());
  }
  // A weight of 0 would divide by zero in every size computation.
  bool stretchWeightPositive = (flags & SizeMask) != Stretch || value > 0;
  PLAT_ASSERT_MSG(stretchWeightPositive, "Stretch weight %d for '%s'", value,
                  child->getName() ? child->getName() : "(unnamed)");
  i->flags = flags;
  i->value = value;
}

// Hook for subclasses: moveChild calls it once the list has its new order, before the layout.
void MuLayout::childrenReordered() {}

MuElement* MuLayout::getChild(int index) {
  int i = childIndex(index, int(children_.size()));
  return i < 0 ? nullptr : children_[i].element.get();
}

int MuLayout::getChildCount() { return int(children_.size()); }

void MuLayout::addChild(MuElement* child) {
  MuElement* element = child;
  PLAT_ASSERT(element);
  // The value 1 is a valid weight when the default flags say Stretch, and one pixel when they say
  // Fixed.
  children_.push_back(Child{std::unique_ptr<MuElement>(element), defaultFlags_, 1});
}

void MuLayout::removeChild(MuElement* child) {
  std::vector<Child>& children = children_;
  auto i = findChild(child);
  PLAT_ASSERT(i != children.end());
  // Holds the element past the erase, so that its destructor runs at the end of the function, when
  // the list no longer contains it.
  std::unique_ptr<MuElement> element(i->element.release());
  children.erase(i);
}

void MuLayout::clear() {
  // Each child leaves the list before it is deleted, last one first, and the list is checked
  // afresh every time round.
  while (!children_.empty()) {
    std::unique_ptr<MuElement> element(children_.back().element.release());
    children_.pop_back();
  }
}

void MuLayout::setSize(const rfb::Point& size) {
  MuElement::setSize(size);
  layout();
}

int MuLayout::getPreferredWidth(int height) {
  return orientation_ == Horizontal ? preferredMainSize(height) : preferredCrossSize(height);
}

int MuLayout::getPreferredHeight(int width) {
  return orientation_ == Horizontal ? preferredCrossSize(width) : preferredMainSize(width);
}

// The pointers lead into children_, so they hold only until a child is added, removed or moved.
std::vector<MuLayout::Child*> MuLayout::shownChildren() {
  std::vector<Child*> shown;
  for (Child& c : children_)
    if (c.element->isShown()) shown.push_back(&c);
  return shown;
}

// Keeps pixels and weights apart, because a Stretch child's pixels depend on what the others
// leave. Only layout() stores the natural sizes, which it reads back when placing.
void MuLayout::sumMain(const std::vector<Child*>& shown, int cross, bool store, int& fixed,
                       int& weights) {
  fixed = weights = 0;
  for (Child* c : shown) {
    switch (c->flags & SizeMask) {
      case Natural: {
        int natural = preferredMain(c->element.get(), cross);
        if (store) c->value = natural;
        fixed += natural;
        break;
      }
      case Fixed:
        fixed += c->value;
        break;
      case Stretch:
        weights += c->value;
        break;
    }
  }
}

// Finds the pixels per unit of weight that satisfy the neediest Stretch child. Weights 1 and 2
// with preferred sizes 50 and 80 need 50 and 40 per unit, so 50 is used and the two take 150.
int MuLayout::preferredMainSize(int cross) {
  std::vector<Child*> shown = shownChildren();
  int fixed, weights, unit = 0;
  sumMain(shown, cross, false, fixed, weights);
  // Rounded up, so that each stretching child gets at least its preferred size.
  for (Child* c : shown)
    if ((c->flags & SizeMask) == Stretch)
      unit = std::max(
          unit, int((preferredMain(c->element.get(), cross) + (long long)c->value - 1) / c->value));
  int n = int(shown.size());
  return n == 0 ? 0 : weights * unit + fixed + (n - 1) * spacing_;
}

// Children are measured at the main size they would get, since that can decide their cross size,
// as with wrapped text. Stretch children wait for a second pass, when the space taken by the
// others is known.
int MuLayout::preferredCrossSize(int main) {
  std::vector<Child*> shown = shownChildren();
  int fixed = 0, weights = 0, result = 0;
  for (Child* c : shown) {
    unsigned mode = c->flags & SizeMask;
    if (mode == Stretch) {
      weights += c->value;
      continue;
    }
    int s = mode == Natural ? preferredMain(c->element.get(), 0) : c->value;
    result = std::max(result, preferredCross(c->element.get(), s));
    fixed += s;
  }
  if (weights > 0) {
    // The share the layout pass would give, which never drops below 0.
    long long rest = std::max(0, main - fixed - (int(shown.size()) - 1) * spacing_);
    for (Child* c : shown)
      if ((c->flags & SizeMask) == Stretch)
        result = std::max(result, preferredCross(c->element.get(), int(c->value * rest / weights)));
  }
  return result;
}

void MuLayout::layout() {
  if (MuDialog::layoutPutOff(this)) return;
  rfb::Point size = getSize();
  bool row = orientation_ == Horizontal;
  int main = row ? size.x : size.y;
  int cross = row ? size.y : size.x;

  // Natural children keep their measured size as their value.
  std::vector<Child*> shown = shownChildren();
  int fixed, weights;
  sumMain(shown, cross, true, fixed, weights);
  int n = int(shown.size());
  // With 300 pixels, spacing 10, a natural child of 80 and weights 1 and 3, this is 300 - (20 +
  // 80) = 200; the shares are 50 and 150, at positions 90 and 150.
  long long free = std::max(0, main - ((n - 1) * spacing_ + fixed));

  int pos = 0;
  for (Child* c : shown) {
    MuElement* e = c->element.get();
    // Shares round down, so a few pixels may stay unused at the end. The division is reached only
    // with a Stretch child present, whose positive weight keeps weights above 0.
    int s = (c->flags & SizeMask) == Stretch ? int(c->value * free / weights) : c->value;
    int offset = 0, extent = cross;
    unsigned align = c->flags & AlignMask;
    if (align != Fill) {
      int p = preferredCross(e, s);
      // A child that wants more than there is gets the full extent, whatever its alignment. With
      // 40 across and 25 preferred, End gives offset 15 and Centre 7.
      if (cross > p) {
        extent = p;
        if (align == End)
          offset = cross - p;
        else if (align == Centre)
          offset = (cross - p) / 2;
      }
    }
    if (row) {
      e->setPosition(rfb::Point(pos, offset));
      e->setSize(rfb::Point(s, extent));
    } else {
      e->setPosition(rfb::Point(offset, pos));
      e->setSize(rfb::Point(extent, s));
    }
    pos += s + spacing_;
  }
}

void MuLayout::checkOverflow(OverflowReporter* reporter) {
  int main = mainOf(getSize());
  int pos = 0;
  for (Child* c : shownChildren()) {
    MuElement* e = c->element.get();
    // Uses the sizes already set, so it reflects the last layout. In 100 pixels with spacing 10,
    // children of 60 and 50 end at 60 and 120, and the second is reported as 20 over.
    int end = pos + mainOf(e->getSize());
    if (end > main) {
      plat::DString msg(orientation_ == Horizontal ? "Overflowing H layout by %d units"
                                                   : "Overflowing V layout by %d units",
                        end - main);
      reporter->report(e, msg.c_str());
    }
    pos = end + spacing_;
  }
  MuContainer::checkOverflow(reporter);
}

plat::DString MuLayout::describe() {
  plat::DString d = MuContainer::describe();
  d.appendf("element Layout\ntype %s\n", orientation_ == Horizontal ? "Horizontal" : "Vertical");
  return d;
}

const char* MuLayout::typeName() { return "layout"; }

void MuLayout::moveChild(MuElement* child, int where, MuElement* reference) {
  std::vector<Child>& children = children_;
  auto i = findChild(child);
  PLAT_ASSERT(i != children.end());
  Child moved = std::move(*i);
  // The reference is looked up only after this, as erasing shifts the positions. Moving A after B
  // in A, B, C leaves B, C and then gives B, A, C. A child named as its own reference is no longer
  // found and goes last.
  children.erase(i);
  auto at = children.end();
  if (where == First) {
    at = children.begin();
  } else if (where == Before || where == After) {
    auto r = findChild(reference);
    if (r != children.end()) at = where == Before ? r : r + 1;
  }
  children.insert(at, std::move(moved));
  childrenReordered();
  layout();
}

MuSpacer* MuLayout::addSectionGap(bool stretchAfter) {
  MuSpacer* spacer = MuSpacer::create(this, 0, 0);
  setChildLayout(spacer, Fixed, metrics[Mui::SectionGap] - metrics[Mui::Spacing]);
  // Set once the spacer is in, so it affects only later children; it stays in force until the
  // default flags are set again.
  if (stretchAfter) defaultFlags_ = Stretch;
  return spacer;
}

}  // namespace mui
