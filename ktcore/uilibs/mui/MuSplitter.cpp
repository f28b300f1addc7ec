/*
 * Places panes one after another along one axis with a sash gap between them, and resizes the pane
 * before a sash while the user drags it. Each pane stores a minimum and a wanted size; layout()
 * turns these into child geometry and gives the last shown pane what is left. Changes to panes and
 * drags end in layout() and a ValueChanged event, in an order that differs by method. Finding a
 * sash under the mouse reads the children's positions back, so it relies on an earlier layout().
 */
#include "mui/MuSplitter.h"

#include <algorithm>

#include "mui/MuFactory.h"
#include "plat/Assert.h"

namespace mui {

MuSplitter::Factory muSplitterFactory = nullptr;

static const int kSolidSashWidth = 5;
static const int kThinSashWidth = 3;

MuSplitter* MuSplitter::create(MuContainer* parent, const char* name, int orientation,
                               int sashStyle, int keepSizes) {
  return createChild(muSplitterFactory, "muSplitterFactory", parent, name, orientation, sashStyle,
                     keepSizes);
}

MuSplitter::MuSplitter(MuContainer* parent, const char* name, int orientation, int sashStyle,
                       int keepSizes)
    : MuContainer(parent, name),
      dragging_(false),
      sashIndex_(-1),
      dragStart_(0),
      dragStartSize_(0),
      orientation_(unsigned(orientation)),
      sashStyle_(unsigned(sashStyle)),
      keepSizes_(unsigned(keepSizes)) {}

MuSplitter::~MuSplitter() { MuSplitter::clear(); }

int MuSplitter::getSashWidth() { return sashStyle_ != 0 ? kThinSashWidth : kSolidSashWidth; }

void MuSplitter::setPaneShown(bool shown, int index) {
  panes_[index].child->setShown(shown);
  layout();
}

void MuSplitter::hover(const rfb::Point&) {}

// The child is asked for its extent along the axis given the splitter's present extent across it.
int MuSplitter::preferredAlong(MuElement* child) {
  rfb::Point size = getSize();
  return orientation_ == Stacked ? child->getPreferredHeight(size.x)
                                 : child->getPreferredWidth(size.y);
}

void MuSplitter::setSize(const rfb::Point& size) {
  MuElement::setSize(size);
  layout();
}

// Along the axis the panes' sizes (or minimums) add up; across it the largest child counts.
int MuSplitter::preferredSize(bool alongAxis) {
  int n = int(panes_.size());
  // There is one sash fewer than panes, hidden ones included: minimums of 40, 50 and 60 with
  // sashes of 5 give 160 along the axis.
  int total = n > 0 ? (n - 1) * getSashWidth() : 0;
  int largest = 0;
  for (Pane& p : panes_) {
    if (alongAxis)
      total += keepSizes_ ? p.size : p.minSize;
    else if (orientation_ == Stacked)
      largest = std::max(largest, p.child->getPreferredWidth(-1));
    else
      largest = std::max(largest, p.child->getPreferredHeight(-1));
  }
  return total + largest;
}

int MuSplitter::getPreferredWidth(int) { return preferredSize(orientation_ != Stacked); }

int MuSplitter::getPreferredHeight(int) { return preferredSize(orientation_ == Stacked); }

const char* MuSplitter::typeName() { return "splitter"; }

plat::DString MuSplitter::describe() {
  plat::DString d = MuElement::describe();
  d.append("element Splitter\n\n");
  return d;
}

MuElement* MuSplitter::getChild(int index) {
  int i = childIndex(index, int(panes_.size()));
  return i < 0 ? nullptr : panes_[i].child.get();
}

int MuSplitter::getChildCount() { return int(panes_.size()); }

void MuSplitter::addChild(MuElement* child) {
  MuElement* element = child;
  PLAT_ASSERT(element);
  int pref = preferredAlong(element);
  if (pref < 0) pref = -1;
  panes_.push_back(Pane{pref, pref, std::unique_ptr<MuElement>(element)});
  // Observers run before each layout, so pane sizes they set in response are used by it. The
  // second round lets them answer to the geometry the first one produced.
  for (int pass = 0; pass < 2; pass++) {
    notifyObservers(this, ValueChanged);
    layout();
  }
}

void MuSplitter::removeChild(MuElement* child) {
  auto i = std::find_if(panes_.begin(), panes_.end(),
                        [child](const Pane& p) { return p.child.get() == child; });
  if (i == panes_.end()) return;
  // The pane leaves the list before its element is destroyed, so code run by the destructor does
  // not find it there.
  std::unique_ptr<MuElement> element(i->child.release());
  panes_.erase(i);
  element.reset();
  // The panes after it moved down: a drag of a sash counted before would reach the wrong
  // pane or none.
  if (dragging_) endDrag();
  sashIndex_ = -1;
  dragging_ = false;
  notifyObservers(this, ValueChanged);
  layout();
}

void MuSplitter::clear() {
  while (!panes_.empty()) {
    std::unique_ptr<MuElement> element(panes_.back().child.release());
    panes_.pop_back();
  }
  // The drag is dropped without endDrag(), because clear() also runs from the destructor, where
  // that pure virtual has no override left to reach.
  sashIndex_ = -1;
  dragging_ = false;
}

void MuSplitter::childChanged() {
  for (Pane& p : panes_) {
    int pref = preferredAlong(p.child.get());
    p.minSize = pref;
    // The minimum follows the child's preference both ways, but the size only grows. A pane of 120
    // stays at 120 when the preference becomes 100, and goes to 150 when it becomes 150.
    p.size = std::max(pref, p.size);
    notifyObservers(this, ValueChanged);
    layout();
  }
  layout();
  // The splitter's own preferred size is built from its panes, so the parent has to reconsider it
  // as well.
  if (MuContainer* parent = getParent()) parent->childChanged();
}

// The first pass finds the last shown pane and the sum of the minimums; the second sizes and
// places the shown panes in order. Hidden panes take neither room nor a sash and keep their old
// geometry.
void MuSplitter::layout() {
  rfb::Point size = getSize();
  int total = along(size);
  int across = orientation_ == Stacked ? size.x : size.y;
  bool visible = isShownRecursive();
  int sash = getSashWidth();
  int n = int(panes_.size());
  int last = -1;
  int count = 0, sumMin = 0;
  for (int i = 0; i < n; i++) {
    if (!paneShown(i)) continue;
    last = i;
    count++;
    sumMin += panes_[i].minSize;
  }
  int pos = 0;
  for (int i = 0; i < n; i++) {
    if (!paneShown(i)) continue;
    Pane& pane = panes_[i];
    // A splitter narrower than the panes before the last leaves it nothing, never less.
    int s = i == last ? std::max(0, total - pos) : pane.size;
    // Stored sizes are cut only while the splitter is visible, may change them and has room for
    // the minimums. Otherwise the panes before the last keep their sizes, even past the edge.
    if (visible && !keepSizes_ && sash * count + sumMin <= total) {
      int rest = 0, k = 0;
      for (int j = i + 1; j < n; j++) {
        if (!paneShown(j)) continue;
        rest += panes_[j].minSize;
        k++;
      }
      // Room is what the later shown panes leave at their minimums. With 300 in total, sashes of
      // 5, three minimums of 50 and wanted sizes of 200 and 100, the first pane gets 190, the
      // second 50 and the last 50.
      int room = total - (rest + pos + sash * k);
      if (room < s) {
        s = std::max(pane.minSize, room);
        // The cut size replaces the wanted one, so widening the splitter later does not bring the
        // old size back.
        pane.size = s;
        notifyObservers(this, ValueChanged);
      }
    }
    if (orientation_ == Stacked) {
      pane.child->setSize(rfb::Point(across, s));
      pane.child->setPosition(rfb::Point(0, pos));
    } else {
      pane.child->setSize(rfb::Point(s, across));
      pane.child->setPosition(rfb::Point(pos, 0));
    }
    pos += s + sash;
  }
}

void MuSplitter::setPaneSizes(int index, int minSize, int size) {
  Pane& pane = panes_[index];
  pane.minSize = minSize;
  pane.size = std::max(minSize, size);
  // Observers hear of this change before the children move, whereas setPaneSize() lays out first.
  notifyObservers(this, ValueChanged);
  layout();
}

void MuSplitter::setPaneSize(int size, int index) {
  Pane& pane = panes_[index];
  pane.size = std::max(pane.minSize, size);
  layout();
  notifyObservers(this, ValueChanged);
}

void MuSplitter::checkSashIndex(int index) {
  std::vector<Pane>& children = panes_;
  // Sash i follows pane i, so the last pane has none: three panes allow only 0 and 1.
  PLAT_ASSERT(index >= 0);
  PLAT_ASSERT(index < (int)children.size() - 1);
}

int MuSplitter::getSashPosition(int index) {
  checkSashIndex(index);
  MuElement* child = panes_[index].child.get();
  int pos = along(child->getPosition());
  // A hidden pane adds no extent, so its sash is reported at the pane's own position.
  return child->isShown() ? pos + along(child->getSize()) : pos;
}

int MuSplitter::getSashWidthAt(int index) {
  checkSashIndex(index);
  return paneShown(index) ? getSashWidth() : 0;
}

// Adds up stored sizes and gives the far edge of each sash: panes of 100 and 80 before the last,
// with sashes of 5, give 105 and 190. getSashPosition() instead reads the laid-out near edge, 100
// for the first.
std::vector<int> MuSplitter::getSashPositions() {
  std::vector<int> positions;
  int total = 0;
  for (int i = 0; i + 1 < int(panes_.size()); i++) {
    total += (paneShown(i) ? panes_[i].size : 0) + getSashWidthAt(i);
    positions.push_back(total);
  }
  return positions;
}

std::vector<int> MuSplitter::getPaneSizes() {
  std::vector<int> sizes;
  for (int i = 0; i < int(panes_.size()); i++) sizes.push_back(paneShown(i) ? panes_[i].size : 0);
  return sizes;
}

// The least room that the shown panes after index need, one sash each included: minimums of 50 and
// 60 with sashes of 5 give 120.
int MuSplitter::getSizeAfter(int index) {
  int sum = 0;
  for (int i = index + 1; i < int(panes_.size()); i++)
    if (paneShown(i)) sum += panes_[i].minSize + getSashWidth();
  return sum;
}

int MuSplitter::previousShownPane(int index) {
  for (int i = index - 1; i >= 0; i--)
    if (paneShown(i)) return i;
  return -1;
}

int MuSplitter::hitTestSash(int pos) {
  int n = int(panes_.size());
  if (n < 2 || orientation_ > Stacked) return -1;
  // Hidden panes keep the place they had when last laid out, so a sash is the gap between
  // a shown pane and the next shown one, never the stale place of a hidden pane.
  for (int i = 0; i + 1 < n; i++) {
    if (!paneShown(i)) continue;
    int next = i + 1;
    while (next < n && !paneShown(next)) next++;
    if (next == n) return -1;
    MuElement* child = panes_[i].child.get();
    int end = along(child->getPosition()) + along(child->getSize());
    // With a pane ending at 100 and the next shown one starting at 105, positions 100 to 104 hit
    // the sash.
    if (end <= pos && pos < along(panes_[next].child->getPosition())) return i;
  }
  return -1;
}

bool MuSplitter::mouseEvent(const ktutil::MouseEvent& event) {
  int pos = orientation_ == Stacked ? event.y : event.x;
  // The sash is looked up afresh until a press fixes it. During a drag the index must hold, since
  // the pointer can leave the gap when a pane stops at its minimum.
  if (!dragging_ && event.type != ktutil::MouseEvent::Exit) sashIndex_ = hitTestSash(pos);
  switch (event.type) {
    case ktutil::MouseEvent::Move: {
      if (sashIndex_ < 0) return false;
      if (!dragging_) {
        hover(rfb::Point(event.x, event.y));
        return true;
      }
      Pane& pane = panes_[sashIndex_];
      // Measured from the press, not from the last move, so clamping adds no drift. A press at 100
      // on a pane of 95 followed by a move to 130 asks for 125.
      int newSize = pos - dragStart_ + dragStartSize_;
      if (newSize == pane.size) return false;
      // Only the lower limit is applied here; layout() may cut the size further to keep the
      // minimums of the panes after it.
      pane.size = std::max(pane.minSize, newSize);
      layout();
      notifyObservers(this, ValueChanged);
      invalidate(rfb::Rect(rfb::Point(0, 0), getSize()));
      return true;
    }
    case ktutil::MouseEvent::Release:
      if (dragging_) {
        endDrag();
        sashIndex_ = -1;
      }
      dragging_ = false;
      return true;
    case ktutil::MouseEvent::Press:
      if (sashIndex_ < 0 || dragging_) return false;
      // The drag state is complete before beginDrag(), so an override can already ask for the sash
      // index.
      dragging_ = true;
      dragStart_ = pos;
      dragStartSize_ = panes_[sashIndex_].size;
      beginDrag();
      return true;
    default:
      return false;
  }
}

}  // namespace mui
