/*
 * Keeps the state of one widget and forwards visible operations to its peer; without a peer they
 * do nothing or give zero values. Size and position queries first settle a layout the dialog has
 * put off. Events go to the element's own observers and then up the parent chain, using records on
 * the stack that let an observer remove others or destroy the element during a pass. Style lookup
 * climbs the same chain.
 */
#include "mui/MuElement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mui/MuContainer.h"
#include "mui/MuDialog.h"
#include "plat/Assert.h"
#include "plat/configFile.h"

namespace mui {

// One running pass of notifyObservers, kept on its stack frame.
struct MuElement::Notification {
  std::vector<MuObserver*> pending;  // observers still to be called in this pass
  // Lets the exception path unlink the record without going through the element.
  Notification** home;               // the element's innermost-notification field
  Notification* hidden;              // the outer pass of the same element
  bool destroyed;
};

MuElement::MuElement(MuContainer* parent, const char* name, const char* label)
    : notifications_(nullptr),
      label_(label),
      name_(name),
      parent_(parent),
      flags_(0),
      mouseDelegate_(nullptr) {}

MuElement::~MuElement() {
  // Passes still running on the stack stop at once and never touch this element again.
  for (Notification* n = notifications_; n; n = n->hidden) {
    // An emptied list ends the loop in notifyObservers, and the flag tells it not to go on to the
    // parent.
    n->pending.clear();
    n->destroyed = true;
  }
  // Being declared first, peer_ would otherwise be destroyed last, after the label, name and
  // style.
  peer_.reset();
}

void MuElement::setPeer(MuCommon* peer) { peer_.reset(peer); }

void MuElement::setShown(bool shown) {
  if (peer_) peer_->setVisible(shown);
}

bool MuElement::isShown() { return peer_ ? peer_->isVisible() : false; }

bool MuElement::isLocked() { return (flags_ & Locked) != 0; }

void MuElement::setFocus() {
  if (peer_) peer_->setFocus();
  // The dialog is told after the peer has been asked to take focus, and also when there is no
  // peer.
  if (MuDialog* dialog = dynamic_cast<MuDialog*>(MuDialog::getDialog(this)))
    dialog->focusChanged(this);
}

bool MuElement::hasFocus() { return peer_ ? peer_->hasFocus() : false; }

MuElement* MuElement::findFocused() { return hasFocus() ? this : nullptr; }

void MuElement::setTooltip(const char* text) {
  if (peer_) peer_->setTooltip(text);
}

void MuElement::setSize(const rfb::Point& size) {
  if (peer_) peer_->setSize(size);
}

rfb::Point MuElement::getSize() {
  MuDialog::settleLayout(this);
  return peer_ ? peer_->getSize() : rfb::Point();
}

void MuElement::setPosition(const rfb::Point& pos) {
  if (peer_) peer_->setPosition(pos);
}

rfb::Point MuElement::getPosition() {
  MuDialog::settleLayout(this);
  return peer_ ? peer_->getPosition() : rfb::Point();
}

rfb::Point MuElement::getAbsolutePosition() {
  MuContainer* parent = parent_;
  // The recursion up the tree has to end in an override: this version cannot serve the root.
  PLAT_ASSERT(parent);
  return parent->getAbsolutePosition().translate(getPosition());
}

int MuElement::getPreferredWidth(int height) {
  return peer_ ? peer_->getPreferredWidth(height) : 0;
}

int MuElement::getPreferredHeight(int width) {
  return peer_ ? peer_->getPreferredHeight(width) : 0;
}

void MuElement::setStyle(const plat::Markup::Style& s) {
  style() = s;
  styleChanged();
}

void MuElement::styleChanged() {
  if (peer_) peer_->styleChanged();
}

void MuElement::scrollToVisible(const rfb::Rect& rect) {
  if (peer_) peer_->scrollToVisible(rect);
}

void MuElement::invalidate(const rfb::Rect& rect) {
  if (peer_) peer_->invalidate(rect);
}

void MuElement::setLabelWidth(int, int) {}

int MuElement::getLabelWidth() { return getPreferredWidth(1); }

const char* MuElement::typeName() { return "element"; }

plat::DString MuElement::describe() {
  plat::DString d;
  d.appendf("shown %d\n", isShownRecursive() ? 1 : 0);
  d.appendf("enabled %d\n", (flags_ & Disabled) ? 0 : 1);
  d.appendf("locked %d\n", (flags_ & Locked) ? 1 : 0);
  char buf[32];
  rfb::Point p = getPosition();
  snprintf(buf, sizeof buf, "%d%s%d", p.x, ",", p.y);
  d.appendf("pos %s\n", buf);
  p = getSize();
  snprintf(buf, sizeof buf, "%d%s%d", p.x, ",", p.y);
  d.appendf("size %s\n", buf);
  if (!label_.isNull()) d.appendf("label %s\n", plat::escapeConfigValue(label_.c_str()).c_str());
  return d;
}

plat::DString MuElement::describeData() { return plat::DString(); }

// A plain element has no children, so no path leads anywhere from it; containers override this.
MuElement* MuElement::find(const char* path) { return path ? nullptr : this; }

void MuElement::relayout() {}

bool MuElement::doAction(const char*, const char*) { return false; }

bool MuElement::handleDialogKey(int, bool) { return false; }

bool MuElement::mouseEvent(const ktutil::MouseEvent& event) {
  return mouseDelegate_ ? mouseDelegate_->mouseEvent(event) : false;
}

void MuElement::checkOverflow(OverflowReporter* reporter) {
  rfb::Point size = getSize();
  // Only the height is checked, at the current width: an element 40 high that prefers 48 is
  // reported with 8.
  int preferred = getPreferredHeight(size.x);
  if (preferred > size.y) {
    plat::DString msg("Overflowing by %d units", preferred - size.y);
    reporter->report(this, msg.c_str());
  }
}

void MuElement::enabledStateChanged() {}

void MuElement::setEnabled(bool enabled) {
  if (enabled)
    flags_ &= ~uint32_t(Disabled);
  else
    flags_ |= Disabled;
  // Disabled and Locked are independent. Unlocking an element that is also disabled leaves its
  // peer off until setEnabled(true), and enabling a locked one waits for the unlock in the same
  // way.
  if (peer_) peer_->setEnabled(enabled && !(flags_ & Locked));
  enabledStateChanged();
}

void MuElement::setLocked(bool locked) {
  if (locked)
    flags_ |= Locked;
  else
    flags_ &= ~uint32_t(Locked);
  if (peer_) peer_->setEnabled(!locked && !(flags_ & Disabled));
  enabledStateChanged();
}

bool MuElement::isShownRecursive() {
  if (parent_ && !parent_->isShownRecursive()) return false;
  return isShown();
}

void MuElement::addObserver(MuObserver* observer, bool add) {
  if (add) {
    // An observer added twice is called twice for each event. Passes already running work on their
    // own copy, so a new observer first hears the next event.
    observers_.push_back(observer);
    return;
  }
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
  // Without this a pass further up the stack could still call an observer that was deleted right
  // after its removal.
  for (Notification* n = notifications_; n; n = n->hidden)
    n->pending.erase(std::remove(n->pending.begin(), n->pending.end(), observer), n->pending.end());
}

void MuElement::notifyObservers(MuElement* source, int event) {
  // The copy lets observers_ change during the calls. An event raised from inside an observer
  // nests a second record, linked through hidden to this one.
  Notification pass{observers_, &notifications_, notifications_, false};
  notifications_ = &pass;
  try {
    while (!pass.pending.empty()) {
      MuObserver* observer = pass.pending.front();
      // Taken out before the call, because the observer may edit or empty pending; erasing
      // afterwards could drop the wrong entry.
      pass.pending.erase(pass.pending.begin());
      observer->notify(source, event);
      if (pass.destroyed) return;  // this element is gone: touch nothing of it
    }
  } catch (...) {
    // The record lives in this stack frame, so it must be unlinked before the exception leaves,
    // unless the element and its field are already gone.
    if (!pass.destroyed) *pass.home = pass.hidden;
    throw;
  }
  notifications_ = pass.hidden;
  // source stays the element that raised the event at every level, so a container's observers can
  // tell its children apart.
  if (MuContainer* parent = parent_) parent->notifyObservers(source, event);
}

// Unnamed elements are skipped: in a dialog holding "audio", which holds an unnamed box with
// "volume" in it, the result is "audio.volume", and the box itself gives "audio". The root's own
// name is never part of a path.
char* MuElement::getPath() const {
  const MuElement* e = this;
  while (e->name_.isNull() && e->parent_) e = e->parent_;
  if (!e->parent_) return nullptr;
  plat::String parentPath;
  // Takes over the buffer made by the recursive call, so it is freed here.
  parentPath.adopt(e->parent_->getPath());
  plat::DString path;
  if (!parentPath.empty()) {
    path.append(parentPath.c_str());
    path.append(".");
  }
  path.append(e->name_.c_str());
  return path.takeBuf();
}

plat::Markup::Style& MuElement::style() {
  // Creating the style ends inheritance for this element, as effectiveStyle then stops here and
  // takes nothing from the ancestors. Use effectiveStyle for mere reading.
  if (!style_) style_.reset(new plat::Markup::Style());
  return *style_;
}

void MuElement::setBackground(const char* colourName) {
  plat::Markup::Style& s = style();
  if (plat::String(colourName) != s.background) s.background = colourName;
  // Sent even when the colour was already set.
  styleChanged();
}

void MuElement::setColor(const char* colourName) {
  plat::Markup::Style& s = style();
  if (plat::String(colourName) != s.color) s.color = colourName;
  styleChanged();
}

void MuElement::setTextSize(int size) {
  style().size = size;
  styleChanged();
}

const plat::Markup::Style& MuElement::effectiveStyle() const {
  const MuElement* e = this;
  while (!e->style_) {
    const MuElement* parent = e->parent_;
    // A dialog creates its style in its constructor, so the search ends there at the latest; a
    // tree without a dialog needs a style somewhere on the way up.
    PLAT_ASSERT(parent);
    e = parent;
  }
  return *e->style_;
}

}  // namespace mui
